// The layer of kept lines: which lines a press will likely change, the layer's pixels as bits,
// how a later drawing takes its lines from it, and the paint that does.

#include "platform/internal/canvas_layer_p.h"

#include "platform/internal/canvas_bands_p.h"

#include <QImage>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

namespace platform::detail {

namespace {

// A band of a drawing whose long run of lines is taken from a layer has at least this many
// operations: the others are short, and each band more draws few of them again.
constexpr size_t kLeastLayerBandOperations = 24;

uint64_t hashOf(const std::string& key)
{
    return std::hash<std::string>{}(key);
}

bool keyBefore(uint64_t aHash, const std::string& a, uint64_t bHash, const std::string& b)
{
    return aHash != bHash ? aHash < bHash : a < b;
}

// The operations of a run, with their keys' hashes, in the order of their keys.
std::vector<std::pair<uint64_t, size_t>> byKey(const std::vector<DrawingOperation>& operations,
                                               SolidRun run)
{
    std::vector<std::pair<uint64_t, size_t>> order;
    order.reserve(run.size());
    for (size_t i = run.begin; i < run.end; ++i)
        order.emplace_back(hashOf(operations[i].key), i);
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        return keyBefore(a.first, operations[a.second].key, b.first, operations[b.second].key);
    });
    return order;
}

// Whether an image of this format takes a solid colour as one 32-bit word a pixel.
bool takesWords(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// Sets the pixels that the layer's operations set, inside the painter's clip: the painter
// draws on an image that takes words.
void drawLayer(QPainter& p, const KeptLayer& layer)
{
    auto* image = static_cast<QImage*>(p.device());
    const QTransform t = p.deviceTransform();
    const QPoint offset(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
    const QRegion clip =
        p.hasClipping() ? p.clipRegion().translated(offset) : QRegion(image->rect());
    const QRect canvas = QRect(offset, layer.size) & image->rect();
    const QRgb colour = layer.colour;
    for (const QRect& piece : clip) {
        const QRect r = piece & canvas;
        const int x0 = r.left() - offset.x();
        const int x1 = x0 + r.width();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const int my = y - offset.y();
            const uchar* bits = layer.bits.data() + static_cast<size_t>(my) * layer.bitsPerLine;
            // The row from the canvas's column 0.
            auto* row =
                reinterpret_cast<QRgb*>(const_cast<uchar*>(image->constScanLine(y))) + offset.x();
            int x = x0;
            for (; x < x1 && (x & 7); ++x)
                if (layer.isSet(x, my))
                    row[x] = colour;
            // Eight pixels a byte: none of them set, all of them, or some.
            for (; x + 8 <= x1; x += 8) {
                const uchar eight = bits[x >> 3];
                if (eight == 0)
                    continue;
                if (eight == 0xff) {
                    std::fill(row + x, row + x + 8, colour);
                    continue;
                }
                // Without a branch a pixel, which the compiler turns into vector code.
                QRgb* eightPixels = row + x;
                for (int k = 0; k < 8; ++k) {
                    const QRgb set = 0u - ((static_cast<QRgb>(eight) >> k) & 1u);
                    eightPixels[k] = (eightPixels[k] & ~set) | (colour & set);
                }
            }
            for (; x < x1; ++x)
                if (layer.isSet(x, my))
                    row[x] = colour;
        }
    }
}

// Whether the point lies on the line's end.
bool endsAt(const std::array<int32_t, 6>& l, QPoint p)
{
    return (l[0] == p.x() && l[1] == p.y()) || (l[2] == p.x() && l[3] == p.y());
}

} // namespace

std::vector<char> likelyToChange(const std::vector<DrawingOperation>& drawing, SolidRun run,
                                 QPoint at, QSize size)
{
    std::vector<char> likely(run.size(), 0);
    const QRect canvas(QPoint(0, 0), size);
    std::vector<QRect> shapes;
    for (size_t i = 0; i < drawing.size(); ++i) {
        const DrawingOperation& op = drawing[i];
        if ((i >= run.begin && i < run.end) || op.line || op.bounds.isEmpty() ||
            op.bounds.contains(canvas) || !op.bounds.contains(at))
            continue;
        shapes.push_back(op.bounds);
    }
    const auto onShape = [&](int32_t x, int32_t y) {
        return std::any_of(shapes.begin(), shapes.end(),
                           [&](const QRect& r) { return r.contains(x, y); });
    };
    std::optional<QPoint> nearest;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = run.begin; i < run.end; ++i) {
        if (!drawing[i].line)
            continue;
        const std::array<int32_t, 6>& l = *drawing[i].line;
        if (!shapes.empty()) {
            likely[i - run.begin] = onShape(l[0], l[1]) || onShape(l[2], l[3]) ? 1 : 0;
            continue;
        }
        for (const QPoint end : {QPoint(l[0], l[1]), QPoint(l[2], l[3])}) {
            const int64_t dx = int64_t{end.x()} - at.x();
            const int64_t dy = int64_t{end.y()} - at.y();
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                nearest = end;
            }
        }
    }
    if (shapes.empty() && nearest)
        for (size_t i = run.begin; i < run.end; ++i)
            likely[i - run.begin] = drawing[i].line && endsAt(*drawing[i].line, *nearest) ? 1 : 0;
    return likely;
}

std::shared_ptr<KeptLayer> layerFor(const std::vector<DrawingOperation>& drawing, QSize size,
                                    QPoint at, std::vector<DrawingOperation>& kept)
{
    const SolidRun run = longestSolidRun(drawing);
    if (run.size() < kLeastLayerOperations)
        return nullptr;
    const std::vector<char> likely = likelyToChange(drawing, run, at, size);
    // A press that will likely change none of the lines gains nothing from a layer.
    if (std::none_of(likely.begin(), likely.end(), [](char c) { return c != 0; }))
        return nullptr;
    auto layer = std::make_shared<KeptLayer>();
    layer->colour = *drawing[run.begin].solid;
    layer->size = size;
    kept.clear();
    for (size_t i = run.begin; i < run.end; ++i) {
        const DrawingOperation& op = drawing[i];
        // An operation without a key cannot be matched with a later drawing's.
        if (likely[i - run.begin] || op.key.empty())
            continue;
        kept.push_back(op);
        layer->keys.push_back({hashOf(op.key), op.key});
    }
    if (kept.size() < kLeastLayerOperations)
        return nullptr;
    std::sort(layer->keys.begin(), layer->keys.end(), [](const HashedKey& a, const HashedKey& b) {
        return keyBefore(a.hash, a.key, b.hash, b.key);
    });
    return layer;
}

std::optional<LayerUse> layerUse(const std::shared_ptr<const KeptLayer>& layer,
                                 const std::vector<DrawingOperation>& operations)
{
    const SolidRun run = longestSolidRun(operations);
    if (!layer || run.size() < layer->keys.size() || *operations[run.begin].solid != layer->colour)
        return std::nullopt;
    const std::vector<std::pair<uint64_t, size_t>> order = byKey(operations, run);
    LayerUse use;
    use.run = run;
    use.kept.assign(run.size(), 0);
    use.layer = layer;
    size_t j = 0;
    for (const HashedKey& k : layer->keys) {
        while (j < order.size() &&
               keyBefore(order[j].first, operations[order[j].second].key, k.hash, k.key))
            ++j;
        if (j == order.size() || order[j].first != k.hash ||
            operations[order[j].second].key != k.key)
            return std::nullopt;
        use.kept[order[j].second - run.begin] = 1;
        ++j;
    }
    return use;
}

PageBytes::PageBytes(size_t size)
{
    if (size == 0)
        return;
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return;
    mData = static_cast<unsigned char*>(pages);
    mSize = size;
}

PageBytes::~PageBytes()
{
    if (mData)
        munmap(mData, mSize);
}

PageBytes::PageBytes(PageBytes&& other) noexcept
    : mData(std::exchange(other.mData, nullptr)), mSize(std::exchange(other.mSize, 0))
{
}

PageBytes& PageBytes::operator=(PageBytes&& other) noexcept
{
    if (this != &other) {
        if (mData)
            munmap(mData, mSize);
        mData = std::exchange(other.mData, nullptr);
        mSize = std::exchange(other.mSize, 0);
    }
    return *this;
}

void PageBytes::giveBack(size_t from, size_t to)
{
    static const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(mData + from);
    const auto end = reinterpret_cast<uintptr_t>(mData + std::min(to, mSize));
    const uintptr_t first = (begin + pageSize - 1) / pageSize * pageSize;
    const uintptr_t last = end / pageSize * pageSize;
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

// Draws a slice of the layer on a device of the canvas's size, so that each line shows the
// pixels it shows on the canvas, but one whose pages take memory only once drawn on, and are
// given back once the slice is kept as bits: the layer costs a bit a pixel and, while its
// slices are drawn, a byte a pixel of those slices.
bool drawLayerSlice(KeptLayer& layer, PageBytes& device, size_t bytesPerLine,
                    const std::vector<DrawingOperation>& operations, int top, int bottom)
{
    if (layer.cancelled.load(std::memory_order_relaxed))
        return false;
    const int w = layer.size.width();
    const int h = layer.size.height();
    {
        QImage image(device.data(), w, h, static_cast<qsizetype>(bytesPerLine),
                     QImage::Format_Alpha8);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        // On this thread alone: the slice is one of the layer's several already.
        paintOperations(p, layer.size, QRegion(0, top, w, bottom - top), operations,
                        std::numeric_limits<size_t>::max());
    }
    if (layer.cancelled.load(std::memory_order_relaxed))
        return false;
    for (int y = top; y < bottom; ++y) {
        const uchar* from = device.data() + static_cast<size_t>(y) * bytesPerLine;
        uchar* to = layer.bits.data() + static_cast<size_t>(y) * layer.bitsPerLine;
        for (int x = 0; x < w; ++x)
            if (from[x])
                to[x >> 3] = static_cast<uchar>(to[x >> 3] | (1u << (x & 7)));
    }
    device.giveBack(static_cast<size_t>(top) * bytesPerLine,
                    static_cast<size_t>(bottom) * bytesPerLine);
    return true;
}

int paintDrawing(QPainter& painter, QSize size, const QRegion& area,
                 const std::vector<DrawingOperation>& operations, const LayerUse* use)
{
    const Target target = targetOf(painter);
    if (!use || !target.image || !takesWords(target.image->format()))
        return paintOperations(painter, size, area, operations);
    std::vector<DrawingOperation> drawn;
    drawn.reserve(operations.size() - use->layer->keys.size() + 1);
    drawn.insert(drawn.end(), operations.begin(),
                 operations.begin() + static_cast<std::ptrdiff_t>(use->run.begin));
    DrawingOperation layer;
    layer.top = 0;
    layer.bottom = size.height();
    layer.draw = [kept = use->layer](QPainter& p, TextFonts&) { drawLayer(p, *kept); };
    drawn.push_back(std::move(layer));
    for (size_t i = use->run.begin; i < use->run.end; ++i)
        if (!use->kept[i - use->run.begin])
            drawn.push_back(operations[i]);
    drawn.insert(drawn.end(), operations.begin() + static_cast<std::ptrdiff_t>(use->run.end),
                 operations.end());
    // Without the layer's long lines, each band more costs little.
    return paintOperations(painter, size, area, drawn, kLeastLayerBandOperations);
}

} // namespace platform::detail
