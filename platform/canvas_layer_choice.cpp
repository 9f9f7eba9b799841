// The choice of the lines of a canvas's layer of kept lines: which lines a press will likely
// change, which the layer keeps, and which operations of a later drawing it holds.

#include "platform/internal/canvas_layer_choice_p.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace platform::detail {

namespace {

// Chooses which lines of a drawing's longest solid run a layer may keep, then matches them against
// a later drawing. likelyToChange marks the run's lines a press will likely change; chooseLayer
// keeps the other lines that have keys and sorts those keys; keptFromLayer finds each kept key
// among a later run's operations. Keys are ordered everywhere by hash, then by text, so one merged
// pass can match them.
uint64_t hashOf(std::string_view key)
{
    return std::hash<std::string_view>{}(key);
}

bool keyBefore(uint64_t aHash, std::string_view a, uint64_t bHash, std::string_view b)
{
    // The hash decides most comparisons with one integer compare; the text breaks ties between
    // colliding hashes, so equal hashes alone never make keys equal.
    return aHash != bHash ? aHash < bHash : a < b;
}

// The operations of a run, with their keys' hashes, in the order of their keys.
std::vector<std::pair<uint64_t, size_t>> byKey(const std::vector<ChoiceOperation>& operations,
                                               size_t begin, size_t end)
{
    std::vector<std::pair<uint64_t, size_t>> order;
    order.reserve(end - begin);
    for (size_t i = begin; i < end; ++i)
        order.emplace_back(hashOf(operations[i].key), i);
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        return keyBefore(a.first, operations[a.second].key, b.first, operations[b.second].key);
    });
    return order;
}

// Whether the point lies on the line's end.
bool endsAt(const std::array<int32_t, 6>& l, int32_t x, int32_t y)
{
    return (l[0] == x && l[1] == y) || (l[2] == x && l[3] == y);
}

} // namespace

std::vector<char> likelyToChange(const std::vector<ChoiceOperation>& drawing, size_t begin,
                                 size_t end, int32_t x, int32_t y, int32_t width, int32_t height)
{
    std::vector<char> likely(end - begin, 0);
    const PixelRect canvas{0, 0, width - 1, height - 1};
    std::vector<PixelRect> shapes;
    for (size_t i = 0; i < drawing.size(); ++i) {
        const ChoiceOperation& op = drawing[i];
        // A shape counts only if it lies outside the run, is not a line, is not empty, does not
        // cover the whole canvas and holds the press point, so a full-canvas background never
        // counts.
        if ((i >= begin && i < end) || op.line || op.bounds.isEmpty() ||
            op.bounds.contains(canvas) || !op.bounds.contains(x, y))
            continue;
        shapes.push_back(op.bounds);
    }
    const auto onShape = [&](int32_t px, int32_t py) {
        return std::any_of(shapes.begin(), shapes.end(),
                           [&](const PixelRect& r) { return r.contains(px, py); });
    };
    std::optional<std::pair<int32_t, int32_t>> nearest;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = begin; i < end; ++i) {
        if (!drawing[i].line)
            continue;
        const std::array<int32_t, 6>& l = *drawing[i].line;
        // With shapes under the press, a line is likely when either of its ends lies in any of
        // them.
        if (!shapes.empty()) {
            likely[i - begin] = onShape(l[0], l[1]) || onShape(l[2], l[3]) ? 1 : 0;
            continue;
        }
        for (const auto& [ex, ey] : {std::pair{l[0], l[1]}, std::pair{l[2], l[3]}}) {
            const int64_t dx = int64_t{ex} - x;
            const int64_t dy = int64_t{ey} - y;
            // The strict comparison keeps the first of equally near ends.
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                nearest = std::pair{ex, ey};
            }
        }
    }
    // With no shape, every line ending exactly at the nearest end is likely: for a press at
    // (10,10) with ends at (12,10) and (30,30), the lines ending at (12,10) are marked; a run
    // without lines marks none.
    if (shapes.empty() && nearest)
        for (size_t i = begin; i < end; ++i)
            likely[i - begin] =
                drawing[i].line && endsAt(*drawing[i].line, nearest->first, nearest->second) ? 1
                                                                                             : 0;
    return likely;
}

std::optional<LayerChoice> chooseLayer(const std::vector<ChoiceOperation>& drawing, size_t begin,
                                       size_t end, int32_t x, int32_t y, int32_t width,
                                       int32_t height)
{
    // A run shorter than kLeastLayerOperations, or one whose first operation has no solid colour,
    // gets no layer.
    if (end - begin < kLeastLayerOperations || !drawing[begin].solid)
        return std::nullopt;
    const std::vector<char> likely = likelyToChange(drawing, begin, end, x, y, width, height);
    // A press that will likely change none of the lines gains nothing from a layer.
    if (std::none_of(likely.begin(), likely.end(), [](char c) { return c != 0; }))
        return std::nullopt;
    LayerChoice choice;
    // longestSolidRun makes every operation of the run share the first one's colour.
    choice.colour = *drawing[begin].solid;
    for (size_t i = begin; i < end; ++i) {
        const ChoiceOperation& op = drawing[i];
        // An operation without a key cannot be matched with a later drawing's.
        if (likely[i - begin] || op.key.empty())
            continue;
        // kept stays in drawing order while keys is sorted below, so the two do not line up.
        choice.kept.push_back(i);
        choice.keys.push_back({hashOf(op.key), std::string(op.key)});
    }
    if (choice.kept.size() < kLeastLayerOperations)
        return std::nullopt;
    std::sort(choice.keys.begin(), choice.keys.end(), [](const HashedKey& a, const HashedKey& b) {
        return keyBefore(a.hash, a.key, b.hash, b.key);
    });
    return choice;
}

std::optional<std::vector<char>> keptFromLayer(const std::vector<HashedKey>& keys, uint32_t colour,
                                               const std::vector<ChoiceOperation>& drawing,
                                               size_t begin, size_t end)
{
    // The run must be non-empty, hold at least as many operations as the layer has keys, and start
    // with the layer's colour.
    if (end - begin < keys.size() || begin >= end || drawing[begin].solid != colour)
        return std::nullopt;
    const std::vector<std::pair<uint64_t, size_t>> order = byKey(drawing, begin, end);
    std::vector<char> kept(end - begin, 0);
    size_t j = 0;
    for (const HashedKey& k : keys) {
        // Both sides are in keyBefore order, so j only moves forward; run operations that the
        // layer lacks are skipped and stay unkept.
        while (j < order.size() &&
               keyBefore(order[j].first, drawing[order[j].second].key, k.hash, k.key))
            ++j;
        // A key missing from this run means the layer holds a line the drawing no longer has, so
        // the layer cannot be used.
        if (j == order.size() || order[j].first != k.hash || drawing[order[j].second].key != k.key)
            return std::nullopt;
        kept[order[j].second - begin] = 1;
        // Stepping past the match means a key kept twice needs two operations with that key.
        ++j;
    }
    return kept;
}

} // namespace platform::detail
