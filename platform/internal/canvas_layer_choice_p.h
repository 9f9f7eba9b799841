#pragma once

// The choice of the lines of a canvas's layer of kept lines, apart from their pixels: which
// lines of a run a press will likely change, which lines the layer then keeps, and which
// operations of a later drawing take their pixels from it. It knows of a drawing's operations
// only where they lie, their lines, their keys and their colours.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

/// A rectangle of pixels from (left, top) to (right, bottom), both included; empty when it has
/// no pixel.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;

    bool isEmpty() const { return right < left || bottom < top; }
    bool contains(int32_t x, int32_t y) const
    {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
    bool contains(const PixelRect& r) const
    {
        return !isEmpty() && !r.isEmpty() && contains(r.left, r.top) && contains(r.right, r.bottom);
    }
};

/// What the choice knows of an operation of a drawing.
struct ChoiceOperation {
    /// The pixels it may touch; empty: any column of its rows.
    PixelRect bounds;
    /// A line's ends and pen (x1, y1, x2, y2, pen width, pen height).
    std::optional<std::array<int32_t, 6>> line;
    /// What decides its pixels (the drawing's own key, which outlives this); empty: it is never
    /// taken for one drawn before.
    std::string_view key;
    /// Set: it sets each pixel it touches to this colour.
    std::optional<uint32_t> solid;
};

/// An operation's key with its hash. Keys are put in order by their hashes first, so that
/// sorting them mostly compares words.
struct HashedKey {
    uint64_t hash;
    std::string key;
    bool operator==(const HashedKey&) const = default;
};

/// The operations that a layer keeps are those of a long run of solid lines; below this many,
/// drawing them again costs little.
inline constexpr size_t kLeastLayerOperations = 64;

/// For each operation of the drawing's run from `begin` to `end` (not included), whether a
/// press at (`x`, `y`) will likely change it: the lines with an end on a shape that the press
/// lies on (a box that the user holds, whose lines follow it), or, where the press lies on no
/// shape, the lines that end nearest to it. Shapes that cover the whole canvas of `width` by
/// `height` do not count.
std::vector<char> likelyToChange(const std::vector<ChoiceOperation>& drawing, size_t begin,
                                 size_t end, int32_t x, int32_t y, int32_t width, int32_t height);

/// The lines that a layer keeps for a press: its colour, its operations' keys in order, and
/// where those operations lie in the drawing.
struct LayerChoice {
    uint32_t colour = 0;
    std::vector<HashedKey> keys;
    std::vector<size_t> kept;
};

/// The layer for a press at (`x`, `y`) on a canvas of `width` by `height` that shows `drawing`,
/// whose longest run of solid operations goes from `begin` to `end`: the lines of the run that
/// the press will likely not change and that have a key; none when the run is short, when the
/// press will likely change none of its lines, or when few lines are left.
std::optional<LayerChoice> chooseLayer(const std::vector<ChoiceOperation>& drawing, size_t begin,
                                       size_t end, int32_t x, int32_t y, int32_t width,
                                       int32_t height);

/// For each operation of a later drawing's run from `begin` to `end`, whether it takes its
/// pixels from a layer of `colour` that keeps the operations of `keys` (in the order of
/// chooseLayer), each of those matched with one of the run's by its key; none when the run is
/// of another colour or lacks one of them.
std::optional<std::vector<char>> keptFromLayer(const std::vector<HashedKey>& keys, uint32_t colour,
                                               const std::vector<ChoiceOperation>& drawing,
                                               size_t begin, size_t end);

} // namespace platform::detail
