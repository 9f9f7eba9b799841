#pragma once

// What a widget shows on the screen, as the test seam and the benchmarks' helpers read it
// (platform/testing/windows.cpp); the program never reads its own pixels back.

#include <QImage>
#include <QRect>

class QWidget;

namespace platform::testing {

/// What the widget shows on the screen, all of it or an area in its own coordinates: its
/// pixels as its window last put them there.
QImage shownImage(const QWidget* widget);
QImage shownImage(const QWidget* widget, const QRect& area);

} // namespace platform::testing
