#pragma once

// Drawing a line of text on any paint device, colour glyphs included.

#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <QString>

namespace platform::detail {

/// Draws `text` in `font` with its baseline's left end at `origin`, as QPainter::drawText
/// does. On a device that keeps outlines rather than pixels (a printed page, a PDF file) the
/// glyphs of colour fonts (emoji), which such a device cannot take, are drawn as pictures of
/// themselves, at their places in the line.
void drawText(QPainter& painter, const QFont& font, QPointF origin, const QString& text);

/// Whether glyphs of `font` are coloured pictures (CBDT, sbix or COLR tables) rather than
/// outlines filled with the pen's colour.
bool isColourFont(const QRawFont& font);

} // namespace platform::detail
