// A canvas's drawing kept as its operations.

#include "platform/internal/canvas_recording_p.h"

#include "platform/graphics.h"

#include <memory>

namespace platform::detail {

// Records a paint callback's drawing as operations on a Graphics with no device, compares
// operations by key, and finds the longest run sharing one solid colour.
std::vector<DrawingOperation> recordDrawing(QSize size, bool erase,
                                            const std::function<void(Graphics&)>& paint)
{
    std::vector<DrawingOperation> operations;
    auto impl = std::make_unique<GraphicsImpl>(nullptr, size.width(), size.height());
    GraphicsImpl* d = impl.get();
    Graphics g(std::move(impl));
    d->erasePending = erase;
    d->recording = &operations;
    paint(g);
    d->eraseIfPending();
    return operations;
}

bool sameOperation(const DrawingOperation& a, const DrawingOperation& b)
{
    // An empty key never matches, not even itself.
    return !a.key.empty() && a.key == b.key && a.polygonFill == b.polygonFill;
}

SolidRun longestSolidRun(const std::vector<DrawingOperation>& operations)
{
    SolidRun longest;
    for (size_t i = 0; i < operations.size();) {
        if (!operations[i].solid) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < operations.size() && operations[end].solid == operations[i].solid)
            ++end;
        // The strict comparison keeps the first of equally long runs: solids none, A, A, B, B, B
        // give {3, 6}.
        if (end - i > longest.size())
            longest = {i, end};
        i = end;
    }
    return longest;
}

} // namespace platform::detail
