// The floating "View" toolbar and the swing-o-meter on a real desktop: the program as it is
// shipped, its windows moved by their title bars as a person moves them. Wherever the windows
// go, the floating windows hide none of their controls or title bars, nor each other, and stay
// inside the work area.

#include "tests/desktop/desktop_fixture.h"

#include <cmath>

namespace desktop {
namespace {

// The sliders window: 491 by 634, "Close" at its bottom right, a row for each of the three
// players besides the central issue at the top: name, slider and number.
constexpr int32_t kSlidersHeight = 634;
constexpr ScreenRect kSlidersClose{409, 604, 69, 20};
const ScreenRect kSlidersRows{10, 13, 460, 3 * 23};

class FloatingPlaceTest : public DesktopTest {
protected:
    void SetUp() override { start({1600, 1000, XDriver::Edge::Bottom, 40}); }

    // Waits until the toolbar hides none of the controls, then says what it hides.
    void expectToolbarClear(const std::vector<ScreenRect>& controls, const char* when)
    {
        await([&] { return toolbarHides(controls).empty(); });
        EXPECT_EQ(toolbarHides(controls), "") << when;
    }

    std::vector<ScreenRect> viewButtons()
    {
        std::vector<ScreenRect> buttons;
        for (const ViewButton& b : kViewButtons)
            buttons.push_back(control(main, kMainHeight, b.place));
        return buttons;
    }
};

TEST_F(FloatingPlaceTest, TheToolbarStepsAsideFromEveryWindowMovedUnderIt)
{
    // Placed by the program before the window manager framed it, at the bottom right of the
    // work area, not where the framing first put it.
    const std::optional<ScreenRect> area = x->workArea();
    ASSERT_TRUE(area);
    const auto atBottomRight = [&] {
        const std::optional<ScreenRect> t = x->frame(toolbar);
        return t && t->x + t->width == area->x + area->width &&
               t->y + t->height == area->y + area->height;
    };
    EXPECT_TRUE(await(atBottomRight))
        << "at start-up the toolbar stands at " << str(*x->frame(toolbar))
        << ", not at the bottom right of the work area " << str(*area);
    expectToolbarClear(viewButtons(), "at start-up");

    // The sliders window, moved so that its "Close" lies under the toolbar.
    const uint32_t sliders = openView("Sliders", "Sliders");
    ASSERT_NE(sliders, 0u) << "its button opened no sliders window";
    ASSERT_TRUE(x->awaitQuiet(kQuiet, kLimit));
    const ScreenRect close = control(sliders, kSlidersHeight, kSlidersClose);
    dragSoThat(sliders, middle(close), middle(*x->frame(toolbar)));
    const ScreenRect closeNow = control(sliders, kSlidersHeight, kSlidersClose);
    ASSERT_TRUE(overlap(closeNow, ScreenRect{0, 0, 1600, 960})) << "the sliders' Close is shown";
    expectToolbarClear({closeNow, control(sliders, kSlidersHeight, kSlidersRows)},
                       "the sliders window moved under it");

    // The main window, moved to the right so that its title bar's buttons come under it.
    ASSERT_TRUE(x->dragTitleBar(main, {967, 414}, kQuiet, kLimit));
    std::vector<ScreenRect> controls = viewButtons();
    controls.push_back(control(sliders, kSlidersHeight, kSlidersClose));
    controls.push_back(control(sliders, kSlidersHeight, kSlidersRows));
    expectToolbarClear(controls, "the main window moved to (967, 414)");

    // The toolbar put somewhere by the user stays there while that hides nothing...
    ASSERT_TRUE(x->dragTitleBar(toolbar, {60, 60}, kQuiet, kLimit));
    const std::optional<ScreenRect> put = x->frame(toolbar);
    ASSERT_TRUE(put);
    ASSERT_TRUE(x->awaitQuiet(kQuiet, kLimit));
    EXPECT_EQ(x->frame(toolbar)->x, put->x) << "the toolbar stays where it was put";
    EXPECT_EQ(x->frame(toolbar)->y, put->y);
    // ... until a window comes under it: the sliders window, its rows under the toolbar.
    ASSERT_TRUE(x->dragTitleBar(toolbar, {800, 300}, kQuiet, kLimit));
    const std::optional<ScreenRect> putAgain = x->frame(toolbar);
    dragSoThat(sliders, middle(control(sliders, kSlidersHeight, kSlidersRows)), middle(*putAgain));
    ASSERT_TRUE(overlap(control(sliders, kSlidersHeight, kSlidersRows), *putAgain))
        << "the sliders' rows came where the toolbar was put";
    expectToolbarClear({control(sliders, kSlidersHeight, kSlidersRows),
                        control(sliders, kSlidersHeight, kSlidersClose)},
                       "the sliders window moved under the toolbar the user put there");
}

// A window across the whole screen below its middle: the nearest place clear of its canvas lies
// above it, and there the toolbar must keep off its title bar, and so off the buttons there.
TEST_F(FloatingPlaceTest, TheToolbarKeepsOffTheTitleBarOfAWindowBelowIt)
{
    const std::optional<ScreenRect> f = x->frame(main);
    ASSERT_TRUE(f);
    ASSERT_TRUE(x->resize(main, 1600 - (f->width - x->geometry(main)->width),
                          x->geometry(main)->height, kLimit));
    ASSERT_TRUE(x->dragTitleBar(main, {0, 500}, kQuiet, kLimit));
    ASSERT_LE(x->frame(main)->x, 0) << "the window lies across the screen";
    expectToolbarClear({}, "a window across the screen below its middle");
    const std::optional<ScreenRect> t = x->frame(toolbar);
    EXPECT_LE(t->y + t->height, x->frame(main)->y) << "above the window";
}

// A panel that appears along the screen's bottom, where the toolbar and the swing-o-meter stand
// and no other window: no other window moves, so the work area's change alone moves the two
// out from under it, each to the nearest place inside what is left. The swing-o-meter, which the
// placement never moved from where the window manager first put it, stays where the user then
// drops it.
class AppearingPanelTest : public DesktopTest {
protected:
    void SetUp() override { start({1600, 1000, XDriver::Edge::Top, 32}); }
};

TEST_F(AppearingPanelTest, MovesTheFloatingWindowsOutFromUnderIt)
{
    clickToolbarItem(kSwingItem);
    const uint32_t swing = x->awaitWindow(program->pid(), "Swing-o-meter", kLimit);
    ASSERT_NE(swing, 0u) << "the toolbar's item opened no swing-o-meter";
    ASSERT_TRUE(x->awaitQuiet(kQuiet, kLimit));
    // The swing-o-meter put by the user at the bottom of the work area, left of the toolbar.
    const std::optional<ScreenRect> area = x->workArea();
    const std::optional<ScreenRect> s = x->frame(swing);
    const std::optional<ScreenRect> t0 = x->frame(toolbar);
    ASSERT_TRUE(area && s && t0);
    const ScreenPoint drop{t0->x - s->width - 40, area->y + area->height - s->height};
    ASSERT_TRUE(x->dragTitleBar(swing, drop, kQuiet, kLimit));
    // It hides nothing there: it stays where it was put.
    const ScreenRect swingBefore = *x->frame(swing);
    ASSERT_EQ(str(swingBefore), str({drop.x, drop.y, s->width, s->height}))
        << "the swing-o-meter did not stay where the user put it";

    constexpr int32_t kPanel = 100;
    const ScreenRect panel{0, 1000 - kPanel, 1600, kPanel};
    for (const uint32_t w : x->windowsOf(program->pid())) {
        const std::optional<ScreenRect> f = x->frame(w);
        ASSERT_TRUE(f);
        if (w == toolbar || w == swing)
            ASSERT_TRUE(overlap(*f, panel)) << "\"" << x->title(w) << "\" at " << str(*f);
        else
            ASSERT_FALSE(overlap(*f, panel)) << "\"" << x->title(w) << "\" at " << str(*f);
    }

    ASSERT_TRUE(x->reservePanel(XDriver::Edge::Bottom, kPanel, kLimit));
    const ScreenRect left = *x->workArea();
    const auto outside = [&] {
        std::string out;
        for (const uint32_t w : {toolbar, swing})
            if (const std::optional<ScreenRect> f = x->frame(w); !f || !inside(*f, left))
                out += "\"" + x->title(w) + "\" at " + (f ? str(*f) : "no frame") +
                       " leaves the work area " + str(left) + "; ";
        return out;
    };
    await([&] { return outside().empty(); });
    EXPECT_EQ(outside(), "");
    await([&] { return toolbarHides({}).empty(); });
    EXPECT_EQ(toolbarHides({}), "") << "the toolbar hides the swing-o-meter's title bar";
    const std::optional<ScreenRect> t = x->frame(toolbar);
    const std::optional<ScreenRect> moved = x->frame(swing);
    ASSERT_TRUE(t && moved);
    EXPECT_FALSE(overlap(*t, *moved)) << str(*t) << " and " << str(*moved);
    EXPECT_EQ(t->x + t->width, left.x + left.width) << "the toolbar keeps to the bottom right";
    EXPECT_EQ(t->y + t->height, left.y + left.height) << "the toolbar keeps to the bottom right";
    EXPECT_EQ(moved->x, swingBefore.x) << "the swing-o-meter moves straight up";
    EXPECT_EQ(moved->y + moved->height, left.y + left.height);
}

// The graph's layout: 725 by 411, its check boxes and "Close" along its bottom right.
constexpr int32_t kGraphWidth = 725;
constexpr int32_t kGraphHeight = 411;
constexpr ScreenRect kGraphCheckBoxes{326, 382, 276, 21};
constexpr ScreenRect kGraphClose{636, 383, 69, 20};
constexpr ScreenRect kGraphLabel{28, 383, 204, 20};

// A small laptop's desk, crowded: the force field, the graph, the table and the swing-o-meter
// open on a 1024 by 768 screen.
class CrowdedDeskTest : public DesktopTest {
protected:
    void SetUp() override
    {
        start({1024, 768, XDriver::Edge::Bottom, 40});
        if (HasFatalFailure())
            return;
        // The table from the main window's button before the other windows cover it; the
        // others from the toolbar, which floats above them all.
        ASSERT_NE(openView("Table", "Data Table"), 0u);
        clickToolbarItem(kForceFieldItem);
        ASSERT_NE(x->awaitWindow(program->pid(), "Force Field Analysis", kLimit), 0u);
        clickToolbarItem(kGraphItem);
        ASSERT_NE(graph = x->awaitWindow(program->pid(), "Position vs. Importance", kLimit), 0u);
        clickToolbarItem(kSwingItem);
        ASSERT_NE(swing = x->awaitWindow(program->pid(), "Swing-o-meter", kLimit), 0u);
        ASSERT_TRUE(x->awaitQuiet(kQuiet, kLimit));
    }

    // The floating windows lie apart.
    std::string floatingOverlap()
    {
        const std::optional<ScreenRect> a = x->frame(toolbar);
        const std::optional<ScreenRect> b = x->frame(swing);
        if (a && b && overlap(*a, *b))
            return "the toolbar at " + str(*a) + " and the swing-o-meter at " + str(*b) +
                   " overlap";
        return "";
    }

    uint32_t graph = 0;
    uint32_t swing = 0;
};

// Dropped over the graph's check boxes, the toolbar steps aside to the clear place nearest to
// the drop (the clear-place search's own tests say which that is), not back to where it came
// from.
TEST_F(CrowdedDeskTest, TheToolbarDroppedOverCheckBoxesStepsAsideNearby)
{
    EXPECT_EQ(floatingOverlap(), "") << "both placed at once";
    ASSERT_TRUE(x->activate(graph, kLimit));
    const ScreenRect boxes = cornerControl(graph, kGraphWidth, kGraphHeight, kGraphCheckBoxes);
    const std::optional<ScreenRect> before = x->frame(toolbar);
    ASSERT_TRUE(before);
    // Its middle over the check boxes, its bottom on the work area's.
    const std::optional<ScreenRect> area = x->workArea();
    ASSERT_TRUE(area);
    const ScreenPoint drop{middle(boxes).x - before->width / 2,
                           area->y + area->height - before->height};
    ASSERT_TRUE(overlap({drop.x, drop.y, before->width, before->height}, boxes));
    ASSERT_TRUE(x->dragTitleBar(toolbar, drop, kQuiet, kLimit));
    const std::vector<ScreenRect> controls{
        boxes, cornerControl(graph, kGraphWidth, kGraphHeight, kGraphClose),
        control(graph, kGraphHeight, kGraphLabel)};
    await([&] { return toolbarHides(controls).empty(); });
    EXPECT_EQ(toolbarHides(controls), "");
    const std::optional<ScreenRect> after = x->frame(toolbar);
    ASSERT_TRUE(after);
    const double moved = std::hypot(after->x - drop.x, after->y - drop.y);
    const double back = std::hypot(before->x - drop.x, before->y - drop.y);
    EXPECT_LT(moved, back) << "dropped at (" << drop.x << ", " << drop.y << "), it went to "
                           << str(*after) << " from " << str(*before);
    EXPECT_EQ(floatingOverlap(), "");
}

} // namespace
} // namespace desktop
