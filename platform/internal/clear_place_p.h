#pragma once

// The search for a place where a floating tool window hides nothing of the program's other
// windows (clear_place.cpp): rectangles in, a place out. Screen pixels throughout; no toolkit
// types, so that the search stands on its own.

#include "platform/window.h"

#include <cstdint>
#include <vector>

namespace platform::detail {

/// A point on the screen: the top-left corner of a window's frame.
struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

/// What a floating window keeps off, on the screen: the controls of the program's other windows
/// (their title bars, menu bars and buttons, and the whole of a dialog or another floating
/// window), and their drawings, the canvases that fill them.
struct Obstacles {
    std::vector<Rect> controls;
    std::vector<Rect> drawings;
};

/// The top-left corner for a window of `width` by `height` inside `area` (as far as it fits
/// there), as near `wanted` as can be: `wanted` itself, moved inside the area, when the window
/// hides none of the controls there, nor of the drawings unless `drawingsAllowed`; else the
/// place that hides the least of the controls, then (unless `drawingsAllowed`) the least of the
/// drawings, and then lies nearest `wanted`.
Point clearPlace(const Rect& area, int32_t width, int32_t height, Point wanted,
                 const Obstacles& obstacles, bool drawingsAllowed);

} // namespace platform::detail
