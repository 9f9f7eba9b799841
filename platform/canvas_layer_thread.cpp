// The thread of a canvas's layer of kept lines. Each canvas that ever keeps a layer has one,
// which draws the layer of the latest press (in bands on the pool's threads) and waits; the
// canvas's widget owns it, and its mutex and condition are the canvas's alone.

#include "platform/internal/canvas_layer_p.h"

#include "platform/internal/services_p.h"

#include <utility>

namespace platform::detail {

CanvasLayer::~CanvasLayer()
{
    {
        const std::lock_guard lock(mMutex);
        mStop = true;
        mJob.reset();
        if (mLayer)
            mLayer->cancelled.store(true, std::memory_order_relaxed);
    }
    mChanged.notify_all();
    if (mThread.joinable())
        mThread.join();
}

void CanvasLayer::press(const std::vector<DrawingOperation>& drawing, QSize size, QPoint at)
{
    drop();
    mHeld = true;
    if (!services().keepsLineLayers())
        return;
    std::vector<DrawingOperation> kept;
    std::shared_ptr<KeptLayer> layer = layerFor(drawing, size, at, kept);
    if (!layer)
        return;
    mLayer = layer;
    {
        const std::lock_guard lock(mMutex);
        mJob = Job{std::move(layer), std::move(kept)};
        if (!mThread.joinable())
            mThread = std::thread([this] { run(); });
    }
    mChanged.notify_all();
}

std::optional<LayerUse> CanvasLayer::use(const std::vector<DrawingOperation>& drawing,
                                         QSize size) const
{
    if (!mLayer || mLayer->size != size || !mLayer->ready.load(std::memory_order_acquire))
        return std::nullopt;
    return layerUse(mLayer, drawing);
}

void CanvasLayer::drop()
{
    if (!mLayer)
        return;
    mLayer->cancelled.store(true, std::memory_order_relaxed);
    std::optional<Job> waiting;
    {
        const std::lock_guard lock(mMutex);
        if (mJob && mJob->layer == mLayer)
            waiting = std::exchange(mJob, std::nullopt);
    }
    mLayer.reset();
}

void CanvasLayer::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mMutex);
            mChanged.wait(lock, [this] { return mStop || mJob; });
            if (mStop)
                return;
            job = std::move(*mJob);
            mJob.reset();
            mDrawing = true;
        }
        bool drawn = false;
        try {
            drawn = drawLayerBits(*job.layer, job.operations);
        } catch (...) {
            // A layer that could not be drawn is not used: its lines are drawn as they are.
        }
        if (drawn && !job.layer->cancelled.load(std::memory_order_relaxed))
            job.layer->ready.store(true, std::memory_order_release);
        job = {};
        {
            const std::lock_guard lock(mMutex);
            mDrawing = false;
        }
        mChanged.notify_all();
    }
}

} // namespace platform::detail
