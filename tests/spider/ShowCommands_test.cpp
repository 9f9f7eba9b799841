/*
 * Checks the Show menu's position transforms, first as a pure function on single positions and
 * then as menu commands on a loaded document. Further tests cover the swingometer switch and the
 * order in which the spider plot and its two companion diagrams repaint after a command. Each app
 * test works on the main window from the shared fixture and lets queued events run before it
 * checks what is shown.
 */
#include "spider/ShowCommands.h"
#include "spider/wSwing.h"

#include "app/frmMain.h"

#include "forcefield/ffield.h"
#include "graph/graph.h"

#include "tests/support/app_fixture.h"
#include "tests/support/paint_counter.h"

#include "platform/testing.h"

#include <gtest/gtest.h>

namespace {

// One starting position and what each of the three transforms should make of it.
struct TransformCase {
    int32_t before, easier, harder, polarized;
};

class TransformTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TransformTest, MovesTenPointsNeverPastTheEndItMovesTowards)
{
    const TransformCase& t = GetParam();
    EXPECT_EQ(TransformedPosition(ShowTransform::MakeEasier, t.before), t.easier);
    EXPECT_EQ(TransformedPosition(ShowTransform::MakeHarder, t.before), t.harder);
    EXPECT_EQ(TransformedPosition(ShowTransform::MorePolarized, t.before), t.polarized);
}

// The cases show the clamping: 95 made easier stops at 100, and 150 made harder goes only to 140
// because the cap applies on the side it moves towards. 0 made more polarized goes to -10, and the
// largest int32 made harder gives 2147483637 with no overflow.
INSTANTIATE_TEST_SUITE_P(
    Positions, TransformTest,
    ::testing::Values(TransformCase{0, 10, -10, -10}, TransformCase{1, 11, -9, 11},
                      TransformCase{-1, 9, -11, -11}, TransformCase{95, 100, 85, 100},
                      TransformCase{100, 100, 90, 100}, TransformCase{-95, -85, -100, -100},
                      TransformCase{-100, -90, -100, -100}, TransformCase{150, 100, 140, 100},
                      TransformCase{-150, -140, -100, -100},
                      TransformCase{2147483647, 100, 2147483637, 100}));

class ShowCommandsTest : public testsupport::AppTest {};

TEST_F(ShowCommandsTest, UnknownPlayersAndTheCentralIssueKeepTheirPositions)
{
    frmMain& m = main();
    // A moves from 20 to 30. The issue at 50 and B at 30, which is loaded with the trailing flags
    // set, keep their positions.
    testsupport::LoadDocument(m, {{"Issue", 50}, {"A", 20}, {"B", 30, 50, 0, 0, "", true, true}});
    EXPECT_TRUE(platform::testing::chooseMenuItem("ShowMakeEasier"));
    EXPECT_EQ(m.Player[0].Position, 50);
    EXPECT_EQ(m.Player[1].Position, 30);
    EXPECT_EQ(m.Player[2].Position, 30);
    EXPECT_TRUE(m.FileChanged);
}

TEST_F(ShowCommandsTest, ATransformMarksTheDocumentChangedEvenWhenNothingMoved)
{
    frmMain& m = main();
    // A lone issue has nothing that can move, so only the changed flag is left to show that the
    // command ran.
    testsupport::LoadDocument(m, {{"Issue"}});
    m._ShowMorePolarized_Action();
    EXPECT_TRUE(m.FileChanged);
}

TEST_F(ShowCommandsTest, TheSwingometerSwitchFollowsTheFlag)
{
    frmMain& m = main();
    m._ShowSwingometer_Action();
    // Events are processed first, so the swingometer window has had the chance to show or hide
    // before it is checked.
    platform::testing::processEvents();
    EXPECT_TRUE(m.Swinging);
    EXPECT_TRUE(wSwing::exists() && wSwing::instance().isVisible()) << "the user sees it";
    m._ShowSwingometer_Action();
    platform::testing::processEvents();
    EXPECT_FALSE(m.Swinging);
    EXPECT_FALSE(wSwing::instance().isVisible());
}

// Given in the force field or the graph, a whole-map command shows the new positions in that
// window first, then on the spider plot, and the other companion diagram follows them too.
enum class Companion { ForceField, Graph };

class CompanionShowCommandsTest : public testsupport::AppTest,
                                  public ::testing::WithParamInterface<Companion> {};

TEST_P(CompanionShowCommandsTest, PaintTheirOwnDiagramFirstAndEveryOtherView)
{
    frmMain& m = main();
    testsupport::LoadDocument(m, {{"Issue"}, {"A", 20, 50}});
    const bool fromForceField = GetParam() == Companion::ForceField;
    ffield& ff = ffield::instance();
    graph& gr = graph::instance();
    ff.show();
    gr.show();
    // The cast gives both branches of the conditional one common type.
    platform::Window& own = fromForceField ? static_cast<platform::Window&>(ff) : gr;
    platform::testing::activate(own);
    platform::testing::processEvents();
    testsupport::PaintOrder order({{fromForceField ? ff.cGraph : gr.cGraph, "own"},
                                   {m.Canvas1, "spider plot"},
                                   {fromForceField ? gr.cGraph : ff.cGraph, "other"}});
    // A starts at 20. Easier gives 30, harder gives 20, and more polarized moves it away from zero
    // to 30 again.
    int32_t expected = 20;
    for (const auto& [item, step] :
         {std::pair{"ShowMakeEasier", 10}, {"ShowMakeHarder", -10}, {"ShowMorePolarized", 10}}) {
        order.clear();
        // The flag is cleared before each command, so each of the three must set it by itself.
        m.FileChanged = false;
        ASSERT_TRUE(platform::testing::chooseMenuItem(item));
        platform::testing::processEvents();
        expected += step;
        EXPECT_EQ(m.Player[1].Position, expected) << item;
        EXPECT_TRUE(m.FileChanged) << item;
        EXPECT_EQ(order.first(), "own") << item;
        EXPECT_TRUE(order.painted("spider plot")) << item;
        EXPECT_TRUE(order.painted("other")) << item;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, CompanionShowCommandsTest,
                         ::testing::Values(Companion::ForceField, Companion::Graph),
                         [](const auto& info) {
                             return std::string(info.param == Companion::ForceField ? "ForceField"
                                                                                    : "Graph");
                         });

} // namespace
