#pragma once

// A canvas's layer of kept lines. While the button is held, the lines of the drawing's longest
// run of solid lines that the press will likely not change are drawn on a layer of their own:
// the canvas's own thread hands the layer's bands to the pool's threads. The release's repaint
// takes their pixels from it, once it is drawn, so that a change draws only the lines that
// moved; a release that comes first draws every line, and the layer stops.

#include "platform/internal/canvas_recording_p.h"
#include "platform/internal/graphics_p.h"

#include <QPainter>
#include <QPoint>
#include <QRegion>
#include <QSize>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::detail {

/// An operation's key with its hash. Keys are put in order by their hashes first, so that
/// sorting them mostly compares words.
struct HashedKey {
    uint64_t hash;
    std::string key;
    bool operator==(const HashedKey&) const = default;
};

/// The pixels that the kept operations of a run of solid operations of one colour set. Drawn
/// on the canvas's layer thread; read on the user-interface thread once `ready`.
struct KeptLayer {
    QRgb colour = 0;
    QSize size;
    /// The keys of the operations drawn on the layer, in the order of keyBefore.
    std::vector<HashedKey> keys;
    /// A bit a pixel, the first pixel of a row in the lowest bit of its first byte: set where
    /// an operation of the layer set the pixel.
    std::vector<unsigned char> bits;
    size_t bitsPerLine = 0;
    std::atomic<bool> ready{false};
    /// Set: nobody waits for the layer any more; its drawing stops at the next slice.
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

/// Whether the canvases keep a layer of lines while the button is held. It pays at 4K: the
/// spider plot of the benchmark's 50 players maximised at 3840 x 2160, a player whose links
/// cross two thirds of the canvas dragged 40 by 30 model units, release to what the user sees,
/// median / 90th percentile in ms, on a machine of 8 processors (December 2026):
/// - the real program timed from outside (XTEST release to the window's last X damage, the
///   button held about 150 ms), 40 drags a round, with and without the layer in turn, two
///   rounds each: at a load average of 3 to 11, 20.7 / 34.6 and 21.9 / 29.7 with it, 62.2 /
///   73.0 and 59.7 / 71.3 without; at 30 to 37 from other builds, 19.1 / 31.1 and 20.6 / 28.0
///   with it, 51.9 / 108.5 and 68.6 / 132.4 without. A layer that one thread draws was never
///   ready by such a release at the higher load (35.9 / 66.1): it is drawn in bands.
/// - in the benchmark's own process (release to the flush), 30 drags, at a load of about 1:
///   24.7 / 29.7 with the layer awaited, 54.1 / 61.4 without; the button held 100 ms, ready or
///   not, 23.3 / 27.3 (every release took the layer), 59.6 / 66.0 without. Beside 8 busy
///   processes: 38.6 / 65.2 against 95.0 / 165.6, and held 100 ms 84.8 / 171.8 (2 of 30 took
///   the layer) against 96.8 / 120.0.
inline constexpr bool kKeepLineLayers = true;

/// The operations that a layer keeps are those of a long run of solid lines; below this many,
/// drawing them again costs little.
inline constexpr size_t kLeastLayerOperations = 64;

/// For each operation of the drawing's `run`, whether a press at `at` will likely change it:
/// the lines with an end on a shape that the press lies on (a box that the user holds, whose
/// lines follow it), or, where the press lies on no shape, the lines that end nearest to it.
/// Shapes that cover the whole canvas of `size` do not count.
std::vector<char> likelyToChange(const std::vector<DrawingOperation>& drawing, SolidRun run,
                                 QPoint at, QSize size);

/// The layer for a press at `at` on a canvas of `size` that shows `drawing`: the lines of its
/// longest run that the press will likely not change, handed out in `kept` to be drawn; none
/// when the run is short or the press will likely change none of its lines.
std::shared_ptr<KeptLayer> layerFor(const std::vector<DrawingOperation>& drawing, QSize size,
                                    QPoint at, std::vector<DrawingOperation>& kept);

/// How the drawing's longest run takes its pixels from the layer, each of the layer's
/// operations matched with one of the run's by its key; none when the run lacks one of them.
std::optional<LayerUse> layerUse(const std::shared_ptr<const KeptLayer>& layer,
                                 const std::vector<DrawingOperation>& drawing);

/// Draws the layer's operations as bits, a slice of rows at a time; false when no memory was
/// had or the layer was cancelled meanwhile.
bool drawLayerBits(KeptLayer& layer, const std::vector<DrawingOperation>& operations);

/// Draws the drawing inside `area` as paintOperations does, its run's kept operations taken
/// from the layer when the painter draws on an image that takes a 32-bit word a pixel.
/// Returns how many threads drew.
int paintDrawing(QPainter& painter, QSize size, const QRegion& area,
                 const std::vector<DrawingOperation>& drawing, const LayerUse* use);

/// A canvas's layer and the thread that draws it. Lives and dies with the canvas's widget:
/// its destructor stops the thread, after the slice that it is drawing.
class CanvasLayer {
public:
    CanvasLayer() = default;
    ~CanvasLayer();
    CanvasLayer(const CanvasLayer&) = delete;
    CanvasLayer& operator=(const CanvasLayer&) = delete;

    /// The button went down at `at` over the canvas that shows `drawing`: starts drawing the
    /// layer of the lines that the press will likely not change, when the drawing has a long
    /// run of lines and the press will likely change some of them.
    void press(const std::vector<DrawingOperation>& drawing, QSize size, QPoint at);
    /// The button went up: the next drawing is the gesture's last to take from the layer.
    void release() { mHeld = false; }
    bool isHeld() const { return mHeld; }
    /// How `drawing` takes pixels from the layer, once it is drawn; none before.
    std::optional<LayerUse> use(const std::vector<DrawingOperation>& drawing, QSize size) const;
    /// Lets the layer go; a layer still being drawn stops at its next slice.
    void drop();
    /// Returns once no layer of this canvas is waiting or being drawn. The program never waits
    /// for its layers: this is the test seam's, which has it (platform/testing/windows.cpp).
    void await();

private:
    struct Job {
        std::shared_ptr<KeptLayer> layer;
        std::vector<DrawingOperation> operations;
    };
    void run();

    std::shared_ptr<KeptLayer> mLayer; // the press's layer, drawn or being drawn
    bool mHeld = false;

    // Shared with the thread.
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::optional<Job> mJob; // waiting to be drawn
    bool mDrawing = false;   // the thread draws a job
    bool mStop = false;
    std::thread mThread;
};

} // namespace platform::detail
