#include "platform/internal/text_drawing_p.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace platform::detail {

namespace {

// How many times finer than the page's units a colour glyph is drawn on a page: a page unit is
// a point, and eight pixels to the point (576 dots to the inch) are as fine as a printer shows.
constexpr double kColourGlyphScale = 8;
// A run's picture is no larger than this across or down: a very large text, or a long run of
// emoji, is drawn coarser rather than into an image of gigabytes.
constexpr double kLargestColourPicture = 4096;

// A device that rasterises what it is given draws colour glyphs itself; a vector device (the
// PDF engine, which also drives the print queue) would leave them out.
bool drawsColourGlyphs(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    return !engine || engine->type() == QPaintEngine::Raster;
}

// Draws a run of colour glyphs at `origin` as a picture of them, kColourGlyphScale times finer
// than the device's units where that is not too large.
void drawColourRun(QPainter& painter, QPointF origin, const QGlyphRun& run)
{
    const QRectF bounds = run.boundingRect();
    if (bounds.isEmpty())
        return;
    const double scale = std::min(kColourGlyphScale, kLargestColourPicture /
                                                         std::max(bounds.width(), bounds.height()));
    QRawFont fine = run.rawFont();
    fine.setPixelSize(fine.pixelSize() * scale);
    QList<QPointF> positions = run.positions();
    for (QPointF& at : positions)
        at = (at - bounds.topLeft()) * scale;
    QGlyphRun scaled;
    scaled.setRawFont(fine);
    scaled.setGlyphIndexes(run.glyphIndexes());
    scaled.setPositions(positions);
    QImage image(std::max(1, static_cast<int>(std::ceil(bounds.width() * scale))),
                 std::max(1, static_cast<int>(std::ceil(bounds.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter onImage(&image);
        onImage.drawGlyphRun(QPointF(0, 0), scaled);
    }
    const QSizeF size(image.width() / scale, image.height() / scale);
    painter.drawImage(QRectF(origin + bounds.topLeft(), size), image);
}

} // namespace

bool isColourFont(const QRawFont& font)
{
    // The answer is kept by family and style: reading a font's tables copies them, and an
    // emoji font's glyph table is megabytes long.
    static std::mutex lock;
    static QHash<QString, bool> known;
    const QString key = font.familyName() + QLatin1Char('\n') + font.styleName();
    const std::lock_guard<std::mutex> guard(lock);
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    const bool colour = !font.fontTable("CBLC").isEmpty() || !font.fontTable("COLR").isEmpty() ||
                        !font.fontTable("sbix").isEmpty();
    known.insert(key, colour);
    return colour;
}

void drawText(QPainter& painter, const QFont& font, QPointF origin, const QString& text)
{
    if (drawsColourGlyphs(painter)) {
        painter.drawText(origin, text);
        return;
    }
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) {
        painter.drawText(origin, text);
        return;
    }
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (std::none_of(runs.begin(), runs.end(),
                     [](const QGlyphRun& run) { return isColourFont(run.rawFont()); })) {
        painter.drawText(origin, text);
        return;
    }
    // The runs' places are relative to the top of the line, whose baseline lies its ascent
    // below.
    const QPointF top = origin - QPointF(0, line.ascent());
    for (const QGlyphRun& run : runs) {
        if (isColourFont(run.rawFont()))
            drawColourRun(painter, top, run);
        else
            painter.drawGlyphRun(top, run);
    }
}

} // namespace platform::detail
