// The workers of the canvases' layers of kept lines. A layer is drawn in slices of many rows by
// a few workers on the toolkit's pool of threads, each slice on its worker's thread alone: the
// toolkit hands the pieces of a large fill to that pool, but never from one of its own threads,
// so that a layer's lines never wait there beside the bands of the canvas's paint. A layer has
// as many workers as the machine has processors to spare beyond the two that the drag's paint
// takes (the canvas's thread and its band on the pool), at least one and at most half the
// pool's threads: the rest of the pool is the paint's, whose bands also come before a worker
// that waits for a thread. A release that comes before the layer is drawn cancels it, and each
// worker stops at its next line.
//
// The workers run at the priority of the others: a thread of the lowest priority (SCHED_IDLE)
// that holds a lock of the toolkit (its pool's, its fonts') or of the kernel (the memory map)
// while it waits for a processor holds up the user-interface thread that waits for the lock,
// for a second and more on a busy machine.
//
// The user-interface thread never waits for a worker: it hands the workers out, reads the
// layer's bits once the last worker said they are ready, and cancels the layer with a flag. The
// workers' operations, the layer and the device it is drawn on are given back on the
// user-interface thread once every worker of the layer is done.

#include "platform/internal/canvas_layer_p.h"

#include "platform/internal/services_p.h"

#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace platform::detail {

namespace {

// Processors that the layer leaves to the paint of the drag it is drawn for: the canvas's
// thread and its band on the toolkit's pool, which the X server shares.
constexpr int kLeftForThePaint = 2;
// Behind the bands of the canvas's paint and the toolkit's pieces of fills, which the pool
// starts at priority 0.
constexpr int kWorkerPriority = -1;

// The jobs of canvases that went while their workers were still at work: they stay until the
// program ends, for the toolkit's pool may run a worker (which stops at once, cancelled) up to
// its own end.
std::vector<std::unique_ptr<CanvasLayer::Job>>& orphans()
{
    static auto* jobs = new std::vector<std::unique_ptr<CanvasLayer::Job>>;
    return *jobs;
}

bool isDone(const std::unique_ptr<CanvasLayer::Job>& job)
{
    return job->pending.load(std::memory_order_acquire) == 0;
}

// A worker: draws the job's slices that no other worker took, until none is left or the layer
// is cancelled.
void work(CanvasLayer::Job& job)
{
    int drawn = 0;
    for (int slice = job.nextSlice.fetch_add(1, std::memory_order_relaxed); slice < job.slices;
         slice = job.nextSlice.fetch_add(1, std::memory_order_relaxed)) {
        const int top = slice * kLayerSliceRows;
        const int bottom = std::min(job.layer->size.height(), top + kLayerSliceRows);
        bool ok = false;
        try {
            ok = drawLayerSlice(*job.layer, job.device, job.bytesPerLine, job.operations, top,
                                bottom);
        } catch (...) {
            // A layer that could not be drawn is not used: its lines are drawn as they are.
        }
        if (!ok)
            break;
        ++drawn;
    }
    {
        const std::lock_guard lock(job.mutex);
        job.slicesDrawn += drawn;
        if (++job.workersDone == job.workers) {
            if (job.slicesDrawn == job.slices &&
                !job.layer->cancelled.load(std::memory_order_relaxed))
                job.layer->ready.store(true, std::memory_order_release);
            job.changed.notify_all();
        }
    }
    job.pending.fetch_sub(1, std::memory_order_release);
}

} // namespace

CanvasLayer::CanvasLayer() = default;

CanvasLayer::~CanvasLayer()
{
    drop();
    // The workers still at work stop at once; their jobs stay until they are done.
    sweep();
    std::erase_if(orphans(), isDone);
    for (std::unique_ptr<Job>& job : mJobs)
        orphans().push_back(std::move(job));
}

void CanvasLayer::press(const std::vector<DrawingOperation>& drawing, QSize size, QPoint at)
{
    drop();
    sweep();
    mHeld = true;
    if (!services().keepsLineLayers())
        return;
    QThreadPool* pool = QThreadPool::globalInstance();
    const int workers = std::clamp(services().spareProcessors() - kLeftForThePaint, 1,
                                   std::max(1, pool->maxThreadCount() / 2));
    std::vector<DrawingOperation> kept;
    std::shared_ptr<KeptLayer> layer = layerFor(drawing, size, at, kept);
    if (!layer)
        return;
    auto job = std::make_unique<Job>();
    const int w = size.width();
    const int h = size.height();
    job->bytesPerLine = static_cast<size_t>((w + 3) & ~3);
    job->device = PageBytes(job->bytesPerLine * static_cast<size_t>(h));
    layer->bitsPerLine = static_cast<size_t>((w + 7) / 8);
    layer->bits = PageBytes(layer->bitsPerLine * static_cast<size_t>(h));
    if (!job->device.data() || !layer->bits.data())
        return;
    // Once the layer is cancelled its workers draw nothing more.
    for (DrawingOperation& op : kept)
        op.draw = [draw = std::move(op.draw), cancelled = &layer->cancelled](QPainter& p,
                                                                             TextFonts& fonts) {
            if (!cancelled->load(std::memory_order_relaxed))
                draw(p, fonts);
        };
    job->operations = std::move(kept);
    job->layer = layer;
    job->slices = (h + kLayerSliceRows - 1) / kLayerSliceRows;
    job->workers = std::min(workers, job->slices);
    job->pending.store(job->workers, std::memory_order_relaxed);
    mLayer = std::move(layer);
    Job* started = job.get();
    mJobs.push_back(std::move(job));
    for (int i = 0; i < started->workers; ++i)
        pool->start([started] { work(*started); }, kWorkerPriority);
}

void CanvasLayer::release()
{
    mHeld = false;
    if (mLayer && !mLayer->ready.load(std::memory_order_acquire))
        drop();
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
    mLayer.reset();
}

void CanvasLayer::sweep()
{
    std::erase_if(mJobs, isDone);
}

} // namespace platform::detail
