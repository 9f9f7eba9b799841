#pragma once

// The place of a floating tool window among the program's other windows (floating_place.cpp).

#include "platform/internal/clear_place_p.h"

#include <optional>

namespace platform::detail {

/// Where one floating window belongs, and whose its moves were. Its own place is where the user
/// last put it; else the bottom right of the work area, once the program asked for that; else
/// where the window manager first put it, framed. The placement moves it from there only as
/// far as it must to hide nothing (floating_place.cpp).
class FloatingPlacement {
public:
    /// The bottom right of the work area becomes the window's own place: where the user put it
    /// before is forgotten.
    void keepToBottomRight();
    /// The window's own place, for its frame `frame` inside the work area `area`; nothing while
    /// it has none yet (the window manager has not framed it where it first put it).
    std::optional<Point> ownPlace(const Rect& area, const Rect& frame, bool framed);
    /// Whether the user put the window where it wants to be: it may lie over a drawing there.
    bool isUserPlaced() const { return mUserPlace.has_value(); }
    /// The placement puts the window at `place`.
    void placedAt(Point place);
    /// The window stands at `at` now, `framed` and shown or not. A move to another place than
    /// the placement's last, once the window stood framed there, is the user's: `at` becomes
    /// its own place. Until then the window manager's framing moves it. Returns whether the
    /// move was the user's.
    bool noteMove(Point at, bool framed);

private:
    bool mAtBottomRight = false;
    std::optional<Point> mHome;
    std::optional<Point> mPlacedAt;
    bool mSettled = false;
    std::optional<Point> mUserPlace;
};

/// How long a floating window that the user moves must stand still before it is placed.
inline constexpr int kUserMoveSettleMilliseconds = 250;

/// Watches the program's top-level windows and the work area, so that the floating windows are
/// placed again whenever a window is shown, hidden, moved, resized or maximised, or the work
/// area changes, and every window is kept inside the work area as it opens and as the work area
/// changes (work_area.cpp).
void watchPlacement();

/// Places every shown floating window again, once the event loop gets to it; calls made before
/// then come to one placement.
void placeFloatingWindowsSoon();

} // namespace platform::detail
