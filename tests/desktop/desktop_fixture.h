#pragma once

// The program as it is shipped, on an X server of a given size with a window manager and a
// panel, a small document opened at start-up; and what a person sees of its windows there.

#include "platform/bench/x_driver.h"
#include "platform/bench/x_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

using platform::bench::ScreenPoint;
using platform::bench::ScreenRect;
using platform::bench::XDriver;

/// How long a step may take before the test gives up on it; every wait ends on what it waits
/// for, this only guards against a hang.
constexpr double kLimit = 20;
/// How long the screen must be quiet before a step that waits for the drawing to end goes on.
constexpr double kQuiet = 0.4;

struct Desk {
    int32_t width;
    int32_t height;
    XDriver::Edge panelEdge;
    int32_t panel;
};

std::string str(const ScreenRect& r);
bool overlap(const ScreenRect& a, const ScreenRect& b);
bool inside(const ScreenRect& r, const ScreenRect& area);
/// The point in the middle of a rectangle.
ScreenPoint middle(const ScreenRect& r);

class DesktopTest : public ::testing::Test {
protected:
    /// Starts the server, the panel and the program, and opens the document at start-up.
    void start(const Desk& desk);
    void TearDown() override;

    /// Waits until `done` holds, as the program's windows move; false when it did not within
    /// the limit.
    bool await(const std::function<bool()>& done) { return x->await(done, kLimit); }

    /// A control of a window, from where its layout puts it in the window's inside (below its
    /// menu bar: the inside less the layout's height).
    ScreenRect control(uint32_t window, int32_t layoutHeight, ScreenRect place);
    /// A control that keeps its distance to the right and bottom edges of the window's inside,
    /// from where the layout of `layoutWidth` by `layoutHeight` puts it.
    ScreenRect cornerControl(uint32_t window, int32_t layoutWidth, int32_t layoutHeight,
                             ScreenRect place);
    /// The title bar of a window: its frame above its inside.
    std::optional<ScreenRect> titleBar(uint32_t window);
    /// What hides the toolbar now: the title bars of the program's other windows and the
    /// controls given; and whether it leaves the work area. Empty when nothing.
    std::string toolbarHides(const std::vector<ScreenRect>& controls);
    /// Drags the window so that the point `at` of its frame comes to lie at `to`.
    void dragSoThat(uint32_t window, ScreenPoint at, ScreenPoint to);
    /// Clicks the view button of the main window with this caption and waits for its window.
    uint32_t openView(const char* caption, const char* title);
    /// Clicks an item of the toolbar (kForceFieldItem, ...).
    void clickToolbarItem(ScreenPoint item);

    std::optional<platform::bench::VirtualXServer> server;
    std::filesystem::path home;
    std::optional<XDriver> x;
    std::optional<platform::bench::StartedProgram> program;
    uint32_t main = 0;
    uint32_t toolbar = 0;
};

/// The main window's layout: 772 by 624, the view buttons along its bottom right.
constexpr int32_t kMainWidth = 772;
constexpr int32_t kMainHeight = 624;
struct ViewButton {
    const char* caption;
    ScreenRect place;
};
constexpr ViewButton kViewButtons[] = {{"Force Field", {422, 597, 87, 20}},
                                       {"Sliders", {521, 597, 69, 20}},
                                       {"Table", {603, 597, 69, 20}},
                                       {"Graph", {683, 597, 69, 20}}};

/// The toolbar's items stand in a row from its left, each as wide as its caption: the middle
/// of each item's picture, from the top-left of the toolbar's inside.
constexpr ScreenPoint kForceFieldItem{97, 20};
constexpr ScreenPoint kGraphItem{163, 20};
constexpr ScreenPoint kSwingItem{217, 20};

} // namespace desktop
