// The canvas's banded painting. Each band paints on the whole image, clipped to its rows, with
// the operations that reach into them; the bands are handed to the toolkit's thread pool and
// joined before the paint returns.

#include "platform/internal/canvas_bands_p.h"

#include <QPaintEngine>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <optional>
#include <utility>

namespace platform::detail {

namespace {

// From about a megapixel on (a 4K window's canvas has eight), filling the thick lines of a
// drawing costs more than a frame; below it one thread is quicker than handing bands out.
constexpr qint64 kBandedArea = 1 << 20;
// A band is at least this many rows high.
constexpr int kLeastBandRows = 128;
constexpr int kMostBands = 8;
// An area of up to this many pieces may be painted piece by piece, each clipped to itself.
constexpr int kMostPieces = 8;

// The fonts of a thread that paints a band: its own, since a font's state is not shared
// between threads.
class BandFonts : public TextFonts {
public:
    const QFont& font(int pixelSize, bool bold) override
    {
        auto it = mFonts.find({pixelSize, bold});
        if (it == mFonts.end())
            it = mFonts.emplace(std::pair{pixelSize, bold}, programFont(pixelSize, bold)).first;
        return it->second;
    }

private:
    std::map<std::pair<int, bool>, QFont> mFonts;
};

} // namespace

Target targetOf(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    const QTransform t = painter.deviceTransform();
    if (!device || device->devType() != QInternal::Image || t.type() > QTransform::TxTranslate ||
        t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
        return {};
    return {static_cast<QImage*>(device),
            QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()))};
}

bool clipLine(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
              double bottom)
{
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = ax;
    y1 = ay;
    return true;
}

bool lineReaches(const std::array<int32_t, 6>& l, const QRect& r)
{
    double x1 = l[0], y1 = l[1], x2 = l[2], y2 = l[3];
    constexpr double kMargin = 3;
    return clipLine(x1, y1, x2, y2, r.left() - std::max(1, l[4]) - kMargin,
                    r.top() - std::max(1, l[5]) - kMargin, r.right() + 1 + kMargin,
                    r.bottom() + 1 + kMargin);
}

namespace {

// Draws the operations that reach into the rows from `top` to `bottom` (device rows, bottom
// not included) of the image, inside `clip`. Each band paints on the whole image, clipped to
// its rows: the toolkit works out a thin line from the size of the device it is drawn on, so
// that it shows the same pixels whatever the clip. A polygon's fill, though, it scans over
// every row of the device and only then clips: those fills go to a device of the band's rows
// alone, where the toolkit gives them the same pixels and scans only the band. Of the
// operations that know their columns, those that lie beside the clip are left out.
void paintBand(const QImage& image, uchar* bits, const QPoint& offset, const QRegion& clip, int top,
               int bottom, const std::vector<DrawingOperation>& operations)
{
    const QRect band(0, top, image.width(), bottom - top);
    const QRegion bandClip = clip & band;
    if (bandClip.isEmpty())
        return;
    QImage device(bits, image.width(), image.height(), image.bytesPerLine(), image.format());
    QPainter p(&device);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setClipRegion(bandClip);
    p.translate(offset);

    QImage rowsDevice(bits + qsizetype{top} * image.bytesPerLine(), image.width(), bottom - top,
                      image.bytesPerLine(), image.format());
    std::optional<QPainter> rows;
    auto rowsPainter = [&]() -> QPainter& {
        if (!rows) {
            rows.emplace(&rowsDevice);
            rows->setRenderHint(QPainter::Antialiasing, false);
            rows->setClipRegion(bandClip.translated(0, -top));
            rows->translate(offset.x(), offset.y() - top);
        }
        return *rows;
    };

    BandFonts fonts;
    // The band's rows and columns in the canvas's own coordinates.
    const QRect reach = bandClip.boundingRect().translated(-offset);
    const int first = top - offset.y();
    const int last = bottom - offset.y();
    for (const DrawingOperation& op : operations)
        if (op.bottom > first && op.top < last &&
            (op.bounds.isEmpty() || op.bounds.intersects(reach)) &&
            (!op.line || lineReaches(*op.line, reach)))
            op.draw(op.polygonFill ? rowsPainter() : p, fonts);
}

// Waits for every band handed to the pool, on every way out of the paint, a throw included:
// the bands draw with the paint's image, clip and operations, which must outlive them.
struct BandJoiner {
    QSemaphore done;
    int started = 0;

    void join()
    {
        done.acquire(started);
        started = 0;
    }
    ~BandJoiner() { join(); }
};

} // namespace

// The rectangles in which an area is painted, each by itself: the pieces of the area when
// they are few and leave most of the rectangle about them out, otherwise that rectangle. Each
// piece goes through every operation that reaches into it, and a long line that runs through
// many pieces costs about as much in each of them as in the whole.
std::vector<QRect> piecesToPaint(const QRegion& area)
{
    const QRect about = area.boundingRect();
    if (area.rectCount() > kMostPieces)
        return {about};
    qint64 pixels = 0;
    for (const QRect& r : area)
        pixels += qint64{r.width()} * r.height();
    if (pixels * 2 > qint64{about.width()} * about.height())
        return {about};
    return {area.begin(), area.end()};
}

namespace {

// Draws the operations inside one rectangle of the image (device pixels), in bands on
// several threads when it is large; returns how many threads drew.
int paintPiece(const QImage& image, uchar* bits, const QPoint& offset, const QRegion& clip,
               const std::vector<DrawingOperation>& operations, int threads, size_t leastPerBand)
{
    const QRect rows = clip.boundingRect();
    qint64 pixels = 0;
    for (const QRect& r : clip)
        pixels += qint64{r.width()} * r.height();
    const bool banded = threads > 1 && pixels >= kBandedArea;
    const int bands =
        banded ? std::clamp(
                     std::min(rows.height() / kLeastBandRows,
                              static_cast<int>(std::min<size_t>(operations.size() / leastPerBand,
                                                                static_cast<size_t>(threads)))),
                     1, threads)
               : 1;
    if (bands == 1) {
        paintBand(image, bits, offset, clip, rows.top(), rows.bottom() + 1, operations);
        return 1;
    }
    auto bandTop = [&](int i) {
        return rows.top() + static_cast<int>(qint64{rows.height()} * i / bands);
    };
    // A band that throws keeps its exception here; the first is thrown again once every band
    // is done. Declared before the joiner, so that it outlives the workers.
    std::vector<std::exception_ptr> failures(static_cast<size_t>(bands));
    auto drawBand = [&](int i) {
        try {
            paintBand(image, bits, offset, clip, bandTop(i), bandTop(i + 1), operations);
        } catch (...) {
            failures[static_cast<size_t>(i)] = std::current_exception();
        }
    };
    BandJoiner joiner;
    for (int i = 0; i + 1 < bands; ++i) {
        QThreadPool::globalInstance()->start([&joiner, &drawBand, i] {
            drawBand(i);
            joiner.done.release();
        });
        ++joiner.started;
    }
    drawBand(bands - 1);
    joiner.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return bands;
}

} // namespace

int paintOperations(QPainter& painter, QSize size, const QRegion& area,
                    const std::vector<DrawingOperation>& operations, size_t leastPerBand)
{
    const int threads = std::min(kMostBands, QThread::idealThreadCount());
    const Target target = targetOf(painter);
    const QRect canvasRect(QPoint(0, 0), size);
    if (!target.image) {
        // A device of another kind: drawn through the painter, each operation that reaches
        // into the area.
        painter.save();
        painter.setClipRegion(area & canvasRect, Qt::IntersectClip);
        const QRect reach = (area & canvasRect).boundingRect();
        BandFonts fonts;
        for (const DrawingOperation& op : operations)
            if (op.bottom > reach.top() && op.top <= reach.bottom() &&
                (op.bounds.isEmpty() || op.bounds.intersects(reach)))
                op.draw(painter, fonts);
        painter.restore();
        return 1;
    }

    // The area in device pixels, within the image.
    const QRect canvas = QRect(target.offset, size) & target.image->rect();
    QRegion clip = area.translated(target.offset) & canvas;
    const QRect rows = clip.boundingRect();
    if (rows.isEmpty())
        return 1;
    // The bands write into the image's pixels beside the painter that holds it, which must
    // not make a copy of them.
    auto* bits = const_cast<uchar*>(target.image->constBits());

    // Each piece of the area is cut into as many bands as threads draw it.
    int drawn = 1;
    // Within the area alone: what lies beside it may be another control's.
    for (const QRect& piece : piecesToPaint(clip))
        drawn = std::max(drawn, paintPiece(*target.image, bits, target.offset, clip & piece,
                                           operations, threads, leastPerBand));
    return drawn;
}

} // namespace platform::detail
