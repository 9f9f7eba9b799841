#pragma once

// The canvas's banded painting: a drawing kept as its operations, painted inside an area of the
// canvas, on one thread or, for a large area, in horizontal bands on several.

#include "platform/internal/graphics_p.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::detail {

/// A band has at least this many drawing operations to draw: each band goes through every
/// operation that reaches into it, and starts every long line and polygon again, so that each
/// band more costs processor time. At this many a band, a spider plot of 50 players at 4K is
/// drawn on two threads in about two thirds of one thread's time, at no more processor time
/// than one thread; on five it took a tenth less time but a fifth more processor time.
inline constexpr size_t kLeastBandOperations = 700;

/// Where a painter puts the canvas: on an image, moved by whole pixels, or nothing (a device of
/// another kind, or a transform that is more than a move by whole pixels).
struct Target {
    QImage* image = nullptr;
    QPoint offset;
};
Target targetOf(QPainter& painter);

/// Cuts the line to the rectangle (Liang and Barsky); false when none of it lies there.
bool clipLine(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
              double bottom);

/// Whether a line (x1, y1, x2, y2, pen width, pen height) may set a pixel of the rectangle: its
/// pen hangs right and below each of its points, give or take the toolkit's rounding.
bool lineReaches(const std::array<int32_t, 6>& line, const QRect& r);

/// The rectangles in which an area is painted, each by itself: the pieces of the area when
/// they are few and leave most of the rectangle about them out, otherwise that rectangle.
std::vector<QRect> piecesToPaint(const QRegion& area);

/// Draws `operations` on the painter's device inside `area` (canvas coordinates) of a canvas of
/// `size`, pixel for pixel as a paint of the whole canvas draws them there. A large area is
/// drawn in horizontal bands on several threads, each with at least `leastPerBand` operations.
/// Returns how many threads drew. An operation that throws, on whichever thread, throws here
/// once no band is drawing any more.
int paintOperations(QPainter& painter, QSize size, const QRegion& area,
                    const std::vector<DrawingOperation>& operations,
                    size_t leastPerBand = kLeastBandOperations);

} // namespace platform::detail
