#pragma once

// What differs between two drawings of a canvas: the area that a repaint must paint again so
// that the canvas shows the second drawing where it showed the first.

#include "platform/internal/canvas_recording_p.h"
#include "platform/internal/graphics_p.h"

#include <QRegion>
#include <QSize>

#include <vector>

namespace platform::detail {

/// What differs between two drawings of a canvas of `size`, operation by operation in their
/// order: every pixel that an operation of either may touch that has no like at the same place
/// of the other, as at most a few dozen rectangles of whole 16-pixel cells.
QRegion changedArea(const std::vector<DrawingOperation>& before,
                    const std::vector<DrawingOperation>& after, QSize size);

/// The same for two drawings whose runs take some of their operations' pixels from the same
/// layer: the operations before and after the runs in their order, and the runs' operations
/// that the layer does not hold as sets, which in a run of one solid colour they are.
QRegion changedArea(const std::vector<DrawingOperation>& before, const KeptRun& beforeRun,
                    const std::vector<DrawingOperation>& after, const KeptRun& afterRun,
                    QSize size);

} // namespace platform::detail
