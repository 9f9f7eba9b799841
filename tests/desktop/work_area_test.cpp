// Every window of the program lies whole inside the work area, frame included: on a laptop's
// screen with a panel along its top, and after a panel grows while the program runs.

#include "tests/desktop/desktop_fixture.h"

namespace desktop {
namespace {

// The force field's layout: 674 by 707, "Close" at its bottom right.
constexpr int32_t kForceFieldWidth = 674;
constexpr int32_t kForceFieldHeight = 707;
constexpr ScreenRect kForceFieldClose{579, 677, 69, 20};

class WorkAreaTest : public DesktopTest {
protected:
    // A 1366 by 768 screen with a 32 pixel panel along its top.
    void SetUp() override { start({1366, 768, XDriver::Edge::Top, 32}); }

    // The program's windows that stick out of the work area, with where they stand.
    std::string outside()
    {
        const std::optional<ScreenRect> area = x->workArea();
        if (!area)
            return "no work area";
        std::string out;
        for (const uint32_t w : x->windowsOf(program->pid()))
            if (const std::optional<ScreenRect> f = x->frame(w); !f || !inside(*f, *area))
                out += "\"" + x->title(w) + "\" at " + (f ? str(*f) : "no frame") +
                       " leaves the work area " + str(*area) + "; ";
        return out;
    }
};

TEST_F(WorkAreaTest, TheForceFieldOpensWholeInsideTheWorkArea)
{
    const uint32_t forceField = openView("Force Field", "Force Field Analysis");
    ASSERT_NE(forceField, 0u);
    await([&] { return outside().empty(); });
    EXPECT_EQ(outside(), "");
    const std::optional<ScreenRect> area = x->workArea();
    const ScreenRect close =
        cornerControl(forceField, kForceFieldWidth, kForceFieldHeight, kForceFieldClose);
    EXPECT_TRUE(inside(close, *area))
        << "its Close at " << str(close) << " lies out of the work area " << str(*area);
}

// A panel that grows at the screen's bottom while the program runs: the windows it would cover
// move up into the work area that is left, the toolbar with them, clear of every control.
TEST_F(WorkAreaTest, WindowsKeepInsideTheWorkAreaWhenAPanelGrows)
{
    ASSERT_NE(openView("Force Field", "Force Field Analysis"), 0u);
    await([&] { return outside().empty(); });
    ASSERT_EQ(outside(), "");
    ASSERT_TRUE(x->reservePanel(XDriver::Edge::Bottom, 120, kLimit));
    await([&] { return outside().empty(); });
    EXPECT_EQ(outside(), "") << "a panel 120 high along the bottom";
    std::vector<ScreenRect> buttons;
    for (const ViewButton& b : kViewButtons)
        buttons.push_back(cornerControl(main, kMainWidth, kMainHeight, b.place));
    await([&] { return toolbarHides(buttons).empty(); });
    EXPECT_EQ(toolbarHides(buttons), "");
}

// Screens whose work area is shorter than the force field's design: the window opens shorter,
// and its "Add Player", 10 pixels above the bottom of the window's inside as "Close" is, lies
// inside the window and the work area, where a click on it opens the player editor.
class ShortWorkAreaTest : public DesktopTest, public ::testing::WithParamInterface<Desk> {};

TEST_P(ShortWorkAreaTest, TheForceFieldsAddPlayerIsInReach)
{
    start(GetParam());
    const uint32_t forceField = openView("Force Field", "Force Field Analysis");
    ASSERT_NE(forceField, 0u);
    const auto placed = [&] {
        const std::optional<ScreenRect> area = x->workArea();
        const std::optional<ScreenRect> f = x->frame(forceField);
        return area && f && inside(*f, *area);
    };
    await(placed);
    ASSERT_TRUE(placed()) << "the force field does not lie inside the work area";
    const ScreenRect area = *x->workArea();
    const ScreenRect window = *x->geometry(forceField);
    const ScreenRect addPlayer{window.x + 14, window.y + window.height - 30, 97, 20};
    EXPECT_TRUE(inside(addPlayer, window)) << str(addPlayer) << " in " << str(window);
    EXPECT_TRUE(inside(addPlayer, area)) << str(addPlayer) << " in " << str(area);
    ASSERT_TRUE(x->activate(forceField, kLimit));
    x->click(middle(addPlayer));
    EXPECT_NE(x->awaitWindow(program->pid(), "New Player", kLimit), 0u)
        << "a click on " << str(addPlayer) << " opened no player editor";
}

INSTANTIATE_TEST_SUITE_P(Desks, ShortWorkAreaTest,
                         ::testing::Values(Desk{1366, 768, XDriver::Edge::Top, 32},
                                           Desk{1280, 720, XDriver::Edge::Top, 48}),
                         [](const ::testing::TestParamInfo<Desk>& info) {
                             return "At" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + "WithA" +
                                    std::to_string(info.param.panel) + "PixelPanel";
                         });

} // namespace
} // namespace desktop
