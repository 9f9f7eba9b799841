// The threads of the canvases' layers of kept lines. A layer is drawn in bands on a pool of
// threads of the layers' own, never on the toolkit's pool, whose threads draw the bands of the
// canvas's paint and the toolkit's own pieces of large fills: the paint of a drag or a release
// never waits behind a band of a layer. The layer takes only processors that nothing else
// runs on when the button goes down, and none on a busy machine, where the release then draws
// every line as it would without a layer; its bands are small enough that the toolkit draws
// each of their lines on the band's thread alone, and a cancelled layer stops at its bands'
// next line.
//
// Those threads run at the priority of the others: a thread of the lowest priority (SCHED_IDLE)
// that holds a lock of the toolkit (its pool's, its fonts') or of the kernel (the memory map)
// while it waits for a processor holds up the user-interface thread that waits for the lock,
// for a second and more on a busy machine.
//
// The user-interface thread never waits for a band: it hands the bands out, reads the layer's
// bits once the last band said they are ready, and cancels the layer with a flag. A band's
// operations, the layer and the device it is drawn on are given back on the user-interface
// thread once every band of the layer is done.

#include "platform/internal/canvas_layer_p.h"

#include "platform/internal/services_p.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace platform::detail {

struct CanvasLayer::Job {
    std::shared_ptr<KeptLayer> layer;
    std::vector<DrawingOperation> operations;
    PageBytes device;
    size_t bytesPerLine = 0;
    int bands = 0;
    int workers = 0;
    // The next band that a worker takes.
    std::atomic<int> nextBand{0};

    // The workers still at work: once none is, the job is given back. A worker's last use of
    // the job is its count down.
    std::atomic<int> pending{0};

    // Only the workers and await lock it.
    std::mutex mutex;
    std::condition_variable changed;
    int workersDone = 0;
    int bandsDrawn = 0;
};

namespace {

// Processors that the layer leaves to the paint of the drag it is drawn for: the canvas's
// thread and its band on the toolkit's pool, which the X server shares.
constexpr int kLeftForThePaint = 2;

// The layers' threads, and the jobs of canvases that went while their workers were still at
// work. The jobs outlive the threads, which end their workers (each stops at once, cancelled)
// before the program ends.
struct LayerThreads {
    std::vector<std::unique_ptr<CanvasLayer::Job>> orphans;
    QThreadPool pool;

    LayerThreads() { pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount())); }
};

LayerThreads& layerThreads()
{
    static LayerThreads threads;
    return threads;
}

bool isDone(const std::unique_ptr<CanvasLayer::Job>& job)
{
    return job->pending.load(std::memory_order_acquire) == 0;
}

// A worker: draws the job's bands that no other worker took, until none is left or the layer
// is cancelled.
void work(CanvasLayer::Job& job)
{
    int drawn = 0;
    for (int band = job.nextBand.fetch_add(1, std::memory_order_relaxed); band < job.bands;
         band = job.nextBand.fetch_add(1, std::memory_order_relaxed)) {
        const int top = band * kLayerBandRows;
        const int bottom = std::min(job.layer->size.height(), top + kLayerBandRows);
        bool ok = false;
        try {
            ok = drawLayerBand(*job.layer, job.device, job.bytesPerLine, job.operations, top,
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
        job.bandsDrawn += drawn;
        if (++job.workersDone == job.workers) {
            if (job.bandsDrawn == job.bands &&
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
    // The bands still to run stop at once; their jobs go with the layers' threads.
    sweep();
    auto& orphans = layerThreads().orphans;
    std::erase_if(orphans, isDone);
    for (std::unique_ptr<Job>& job : mJobs)
        orphans.push_back(std::move(job));
}

void CanvasLayer::press(const std::vector<DrawingOperation>& drawing, QSize size, QPoint at)
{
    drop();
    sweep();
    mHeld = true;
    if (!services().keepsLineLayers())
        return;
    // On a busy machine the release draws every line sooner than a layer would be drawn.
    const int workers = std::min(services().spareProcessors() - kLeftForThePaint,
                                 layerThreads().pool.maxThreadCount());
    if (workers < 1)
        return;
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
    // Once the layer is cancelled its bands draw nothing more.
    for (DrawingOperation& op : kept)
        op.draw = [draw = std::move(op.draw), cancelled = &layer->cancelled](QPainter& p,
                                                                             TextFonts& fonts) {
            if (!cancelled->load(std::memory_order_relaxed))
                draw(p, fonts);
        };
    job->operations = std::move(kept);
    job->layer = layer;
    job->bands = (h + kLayerBandRows - 1) / kLayerBandRows;
    job->workers = std::min(workers, job->bands);
    job->pending.store(job->workers, std::memory_order_relaxed);
    mLayer = std::move(layer);
    Job* started = job.get();
    mJobs.push_back(std::move(job));
    for (int i = 0; i < started->workers; ++i)
        layerThreads().pool.start([started] { work(*started); });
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

void CanvasLayer::await()
{
    for (const std::unique_ptr<Job>& job : mJobs) {
        std::unique_lock lock(job->mutex);
        job->changed.wait(lock, [&] { return job->workersDone == job->workers; });
    }
}

void CanvasLayer::sweep()
{
    std::erase_if(mJobs, isDone);
}

} // namespace platform::detail
