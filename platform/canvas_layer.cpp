// The layer of kept lines: its pixels as bits, drawn a slice at a time, and the paint that takes
// a drawing's kept lines from it; which lines it keeps is chosen apart (canvas_layer_choice).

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

// What the choice of a layer's lines knows of the drawing's operations.
std::vector<ChoiceOperation> choiceOf(const std::vector<DrawingOperation>& drawing)
{
    std::vector<ChoiceOperation> operations;
    operations.reserve(drawing.size());
    for (const DrawingOperation& op : drawing)
        operations.push_back({op.bounds.isEmpty()
                                  ? PixelRect{}
                                  : PixelRect{op.bounds.left(), op.bounds.top(), op.bounds.right(),
                                              op.bounds.bottom()},
                              op.line, op.key, op.solid});
    return operations;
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

} // namespace

std::shared_ptr<KeptLayer> layerFor(const std::vector<DrawingOperation>& drawing, QSize size,
                                    QPoint at, std::vector<DrawingOperation>& kept)
{
    const SolidRun run = longestSolidRun(drawing);
    std::optional<LayerChoice> choice = chooseLayer(choiceOf(drawing), run.begin, run.end, at.x(),
                                                    at.y(), size.width(), size.height());
    if (!choice)
        return nullptr;
    auto layer = std::make_shared<KeptLayer>();
    layer->colour = choice->colour;
    layer->size = size;
    layer->keys = std::move(choice->keys);
    kept.clear();
    kept.reserve(choice->kept.size());
    for (const size_t i : choice->kept)
        kept.push_back(drawing[i]);
    return layer;
}

std::optional<LayerUse> layerUse(const std::shared_ptr<const KeptLayer>& layer,
                                 const std::vector<DrawingOperation>& operations)
{
    if (!layer)
        return std::nullopt;
    const SolidRun run = longestSolidRun(operations);
    std::optional<std::vector<char>> kept =
        keptFromLayer(layer->keys, layer->colour, choiceOf(operations), run.begin, run.end);
    if (!kept)
        return std::nullopt;
    LayerUse use;
    use.run = run;
    use.kept = std::move(*kept);
    use.layer = layer;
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
