#pragma once

// A canvas's drawing kept as its operations, between paints: recorded by running the program's
// paint on a surface that keeps what it is asked to draw instead of drawing it.

#include "platform/internal/graphics_p.h"

#include <QSize>

#include <cstddef>
#include <functional>
#include <vector>

namespace platform {
class Graphics;
}

namespace platform::detail {

/// The drawing of a canvas of `size` by `paint`, kept as its operations: erased to white first
/// when `erase`.
std::vector<DrawingOperation> recordDrawing(QSize size, bool erase,
                                            const std::function<void(Graphics&)>& paint);

/// Whether two operations draw the same pixels: both have the same key.
bool sameOperation(const DrawingOperation& a, const DrawingOperation& b);

/// A run of solid operations of one colour in a drawing, from `begin` to `end` (not included).
/// Its operations show the same pixels in any order.
struct SolidRun {
    size_t begin = 0;
    size_t end = 0;
    size_t size() const { return end - begin; }
};

/// The longest run of solid operations of one colour; the first of the longest.
SolidRun longestSolidRun(const std::vector<DrawingOperation>& operations);

/// A run of a drawing, and for each of its operations whether a layer holds its pixels.
struct KeptRun {
    SolidRun run;
    std::vector<char> kept;
};

} // namespace platform::detail
