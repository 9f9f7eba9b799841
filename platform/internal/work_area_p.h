#pragma once

// The work area, the screen less its panels, where every window of the program lies whole,
// frame included (work_area.cpp).

#include <QRect>

class QWidget;

namespace platform::detail {

struct WindowImpl;

/// The screen's area that its panels leave the windows.
QRect workArea();

/// Whether the window manager has put its frame around the window by now. Headless no window
/// manager adds one: there a window stands where it was put at once.
bool isFramed(const QWidget* w);

/// Makes the window, frame included, no larger than the work area: where it is larger, it takes
/// the work area's size, and its controls are laid out as for any resizing. With `move` it is
/// also moved inside the work area, as little as that takes; without, the window manager places
/// it (before the window is first shown). A floating window is placed by the floating
/// placement instead (floating_place.cpp). Before the window manager has framed it, its frame is
/// taken to be as thick as that of another window of its kind.
void fitIntoWorkArea(WindowImpl& d, bool move);

/// Fits the window into the work area once the window manager has framed it, when it asked for
/// that as it was shown; returns whether it did.
bool fitOnceFramed(WindowImpl& d);

/// The work area has changed (a panel came, went or changed size): every shown window is kept
/// inside it, and the floating windows are placed again.
void workAreaChanged();

} // namespace platform::detail
