#pragma once

// A canvas's layer of kept lines. While the button is held, the lines of the drawing's longest
// run of solid lines that the press will likely not change are drawn on a layer of their own,
// in slices by a few workers, on processors that nothing else runs on where it has them. The
// release's repaint takes their pixels from the layer, once it is drawn, so that a change draws
// only the lines that moved; a release that comes first draws every line, and the layer stops.

#include "platform/internal/canvas_layer_choice_p.h"
#include "platform/internal/canvas_recording_p.h"
#include "platform/internal/graphics_p.h"

#include <QPainter>
#include <QPoint>
#include <QRegion>
#include <QSize>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::detail {

/// Zeroed bytes on pages of their own, taken from the system and given back to it without the
/// heap: a layer's bits and the device it is drawn on come zeroed at no cost, and a page of the
/// device goes back as soon as its rows are kept as bits.
class PageBytes {
public:
    PageBytes() = default;
    /// No bytes when the system had no memory.
    explicit PageBytes(size_t size);
    ~PageBytes();
    PageBytes(PageBytes&& other) noexcept;
    PageBytes& operator=(PageBytes&& other) noexcept;

    unsigned char* data() const { return mData; }
    size_t size() const { return mSize; }
    unsigned char operator[](size_t i) const { return mData[i]; }
    /// Gives back the whole pages between the two offsets; they read as zeros again.
    void giveBack(size_t from, size_t to);

private:
    unsigned char* mData = nullptr;
    size_t mSize = 0;
};

/// The pixels that the kept operations of a run of solid operations of one colour set. Drawn
/// on the layers' threads; read on the user-interface thread once `ready`.
struct KeptLayer {
    QRgb colour = 0;
    QSize size;
    /// The keys of the operations drawn on the layer, in the order of keyBefore.
    std::vector<HashedKey> keys;
    /// A bit a pixel, the first pixel of a row in the lowest bit of its first byte: set where
    /// an operation of the layer set the pixel.
    PageBytes bits;
    size_t bitsPerLine = 0;
    std::atomic<bool> ready{false};
    /// Set: nobody waits for the layer any more; its workers stop at their next operation.
    std::atomic<bool> cancelled{false};

    bool isSet(int x, int y) const
    {
        return (bits[static_cast<size_t>(y) * bitsPerLine + static_cast<size_t>(x >> 3)] >>
                (x & 7)) &
               1;
    }
};

/// How a drawing takes the operations of its run that a layer keeps from it.
struct LayerUse : KeptRun {
    std::shared_ptr<const KeptLayer> layer;
};

/// Whether the canvases keep a layer of lines while the button is held. It pays at 4K, on a
/// quiet machine and on a busy one: the spider plot of the benchmark's 50 players maximised at
/// 3840 x 2160, a player whose links cross two thirds of the canvas dragged 40 by 30 model
/// units, 36 drags a figure, median / 90th percentile in ms, on a machine of 8 processors, all
/// in one run of `make bench` (December 2026; quiet: a load average of 0.2, busy: beside 8
/// busy processes of ordinary priority):
/// - in the benchmark's own process, release to the flush: the layer awaited, 11.9 / 13.5
///   quiet and 47.8 / 78.9 busy, against 26.0 / 54.6 and 59.7 / 91.2 without it; the button
///   held 100 ms, ready or not, 13.0 / 28.6 and 53.1 / 88.0, against 27.1 / 34.5 and
///   57.6 / 98.8 without it.
/// - the real program timed from outside (XTEST release to the window's last X damage), beside
///   the build that drew the layer on one thread of the pool, in rounds taken in turn: held
///   100 ms, 9.6 / 14.3 quiet and 20.2 / 51.0 busy, against 9.8 / 15.5 and 21.6 / 60.0; held
///   until drawn, 9.3 / 16.3 and 18.7 / 29.1, against 9.3 / 14.4 and 17.8 / 26.0.
inline constexpr bool kKeepLineLayers = true;

/// The layer for a press at `at` on a canvas of `size` that shows `drawing`: the lines of its
/// longest run that the press will likely not change, handed out in `kept` to be drawn; none
/// when the run is short or the press will likely change none of its lines.
std::shared_ptr<KeptLayer> layerFor(const std::vector<DrawingOperation>& drawing, QSize size,
                                    QPoint at, std::vector<DrawingOperation>& kept);

/// How the drawing's longest run takes its pixels from the layer, each of the layer's
/// operations matched with one of the run's by its key; none when the run lacks one of them.
std::optional<LayerUse> layerUse(const std::shared_ptr<const KeptLayer>& layer,
                                 const std::vector<DrawingOperation>& drawing);

/// The layer is drawn in slices of this many rows, each by itself on one of its workers'
/// threads.
inline constexpr int kLayerSliceRows = 256;

/// Draws the layer's operations inside the rows from `top` to `bottom` (not included) on
/// `device`, a byte a pixel of the layer's size, `bytesPerLine` a row, and keeps them as the
/// layer's bits; gives back the device's pages that lie wholly inside those rows. The slices of
/// one layer may be drawn at once on several threads. False when the layer was cancelled
/// meanwhile.
bool drawLayerSlice(KeptLayer& layer, PageBytes& device, size_t bytesPerLine,
                    const std::vector<DrawingOperation>& operations, int top, int bottom);

/// Draws the drawing inside `area` as paintOperations does, its run's kept operations taken
/// from the layer when the painter draws on an image that takes a 32-bit word a pixel.
/// Returns how many threads drew.
int paintDrawing(QPainter& painter, QSize size, const QRegion& area,
                 const std::vector<DrawingOperation>& drawing, const LayerUse* use);

/// A canvas's layer and the workers that draw it. Lives and dies with the canvas's widget, on
/// the user-interface thread, which never waits for a worker: a layer let go stops at its
/// workers' next operation, and whatever they still use is given back once they are done.
class CanvasLayer {
public:
    CanvasLayer();
    ~CanvasLayer();
    CanvasLayer(const CanvasLayer&) = delete;
    CanvasLayer& operator=(const CanvasLayer&) = delete;

    /// The button went down at `at` over the canvas that shows `drawing`: starts drawing the
    /// layer of the lines that the press will likely not change, when the drawing has a long
    /// run of lines and the press will likely change some of them.
    void press(const std::vector<DrawingOperation>& drawing, QSize size, QPoint at);
    /// The button went up: the next drawing is the gesture's last to take from the layer. A
    /// layer not drawn by now stops, leaving the processors to the release's paint.
    void release();
    bool isHeld() const { return mHeld; }
    /// How `drawing` takes pixels from the layer, once it is drawn; none before.
    std::optional<LayerUse> use(const std::vector<DrawingOperation>& drawing, QSize size) const;
    /// Lets the layer go; a layer still being drawn stops at its workers' next operation.
    void drop();
    /// Returns once no worker of this canvas's layers is waiting or at work. The program never
    /// waits for its layers: this is the test seam's, which has it (platform/testing/windows.cpp).
    void await();

    struct Job;

private:
    // Gives back the jobs whose workers are all done.
    void sweep();

    std::shared_ptr<KeptLayer> mLayer; // the press's layer, drawn or being drawn
    bool mHeld = false;
    // The jobs of this canvas's layers whose workers may not all be done, the latest last.
    std::vector<std::unique_ptr<Job>> mJobs;
};

/// A layer being drawn: what its workers use, which lives until the last of them is done.
struct CanvasLayer::Job {
    std::shared_ptr<KeptLayer> layer;
    std::vector<DrawingOperation> operations;
    PageBytes device;
    size_t bytesPerLine = 0;
    int slices = 0;
    int workers = 0;
    // The next slice that a worker takes.
    std::atomic<int> nextSlice{0};

    // The workers still at work: once none is, the job is given back. A worker's last use of
    // the job is its count down.
    std::atomic<int> pending{0};

    // Only the workers and await lock it.
    std::mutex mutex;
    std::condition_variable changed;
    int workersDone = 0;
    int slicesDrawn = 0;
};

} // namespace platform::detail
