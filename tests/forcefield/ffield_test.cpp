/*
 * Tests the force field window itself: its controls and defaults on opening, how Close, Return and
 * the close box differ, where its controls go when it is resized or the work area is short, which
 * menu items it enables, its contextual menu and the Show menu commands. Each test works on the
 * fixture's window through ff() and the main window through main(), with events sent by the
 * platform's testing helpers. Modal dialogs, the contextual menu included, are answered by a
 * ModalScript set up before the action that opens them. Most checks then read the players'
 * positions and the document's FileChanged flag.
 */
#include "tests/forcefield/forcefield_fixture.h"

#include "app/Companions.h"
#include "app/Menu.h"
#include "app/frmDetails.h"
#include "app/frmMain.h"

#include "spider/wSwing.h"

#include "tests/support/modal_script.h"

#include "platform/menu.h"

#include <string>
#include <vector>

namespace {

namespace pt = platform::testing;
using testsupport::Kind;
using testsupport::ModalAnswer;
using testsupport::ModalRequest;
using testsupport::ModalScript;

using ForceFieldWindowTest = fftest::ForceFieldTest;

// --- Open, hide, close ---

TEST_F(ForceFieldWindowTest, OpensWithItsControlsAndSetsFfing)
{
    ffield& w = ff();
    EXPECT_EQ(w.title(), "Force Field Analysis");
    EXPECT_EQ(w.width(), 674);
    EXPECT_EQ(w.height(), 707);
    EXPECT_EQ(w.cGraph->width(), fftest::kCanvasWidth);
    EXPECT_EQ(w.cGraph->height(), fftest::kCanvasHeight);
    EXPECT_TRUE(w.CheckBox1->value());
    EXPECT_TRUE(w.CheckBox2->value());
    EXPECT_TRUE(w.CaptionsOn);
    EXPECT_TRUE(w.background);
    EXPECT_TRUE(main().ffing);
    EXPECT_EQ(w.ContextualMenu1->rows(),
              (std::vector<std::string>{"Create New Player", "Edit Nearest Player", "Swap Sides"}));
    // The arrow's shape tables; the up arrow's entry at index 2 is the negation of the down
    // arrow's.
    EXPECT_EQ(w.arrow[1], -10);
    EXPECT_EQ(w.arrow[2], -50);
    EXPECT_EQ(w.arrowd[2], 50) << "the up arrow mirrors the down arrow";
}

TEST_F(ForceFieldWindowTest, CloseOnlyHidesAndTheButtonShowsTheSameWindowAgain)
{
    // Unchecking CheckBox1 turns CaptionsOn off, which must survive hiding and showing the window.
    ff().CheckBox1->setValue(false);
    ffield* before = &ff();
    ff().PushButton1->push();
    EXPECT_FALSE(ff().isVisible());
    EXPECT_TRUE(main().ffing);
    // The test enables the main window's button itself, so the push does not depend on its
    // enabling state.
    main().PushButton3->setEnabled(true);
    main().PushButton3->push();
    // The same object comes back, so Close did not destroy the window.
    EXPECT_EQ(&ff(), before);
    EXPECT_TRUE(ff().isVisible());
    EXPECT_FALSE(ff().CaptionsOn) << "the settings stay";
}

TEST_F(ForceFieldWindowTest, ReturnPressesClose)
{
    // Return acts as the Close button: the window is hidden but still exists.
    pt::typeKey(ff(), "Return");
    EXPECT_FALSE(ff().isVisible());
    EXPECT_TRUE(ffield::exists());
}

TEST_F(ForceFieldWindowTest, TheCloseBoxClosesForGoodAndClearsFfing)
{
    ff().CheckBox2->setValue(false);
    pt::clickCloseBox(ff());
    // Events are processed so the close box's close takes effect before the window's existence is
    // checked.
    pt::processEvents();
    EXPECT_FALSE(ffield::exists());
    EXPECT_FALSE(main().ffing);
    // The player editor's OK no longer reaches the force field, and asking builds nothing.
    RefreshCompanionCanvas(DocumentView::ForceField);
    CloseForceField();
    EXPECT_FALSE(ffield::exists());
    ShowForceField();
    ASSERT_TRUE(ffield::exists());
    EXPECT_TRUE(ff().CheckBox2->value()) << "a fresh window";
    EXPECT_TRUE(ff().background);
    EXPECT_TRUE(main().ffing);
}

TEST_F(ForceFieldWindowTest, ResizingMovesTheBottomRowButNotAddPlayer)
{
    // Each side grows by 100 pixels: the canvas grows by the same 100, and Close moves from its
    // design place (579, 677) to (679, 777).
    ff().setSize(774, 807);
    pt::processEvents();
    EXPECT_EQ(ff().cGraph->width(), 746);
    EXPECT_EQ(ff().cGraph->height(), 752);
    EXPECT_EQ(ff().PushButton1->left(), 679);
    EXPECT_EQ(ff().PushButton1->top(), 777);
    EXPECT_EQ(ff().CheckBox2->left(), 393);
    // Add Player keeps its design place, (14, 677).
    EXPECT_EQ(ff().pbAddPlayer->left(), 14);
    EXPECT_EQ(ff().pbAddPlayer->top(), 677);
}

// A work area shorter than the window's design: "Add Player" stays inside the window, as far
// above its bottom edge as "Close", whether the window opens there or a panel appears later.
// Given its design height again, the button is back at its place.
struct ShortDeskCase {
    const char* name;
    int32_t width, height, panel;
    // True closes the window, shrinks the work area and reopens it; false shrinks the work area
    // under the open window.
    bool openedThere; ///< else the panel appears while the window is open
};

class ShortWorkAreaTest : public ForceFieldWindowTest,
                          public ::testing::WithParamInterface<ShortDeskCase> {};

TEST_P(ShortWorkAreaTest, AddPlayerStaysInsideTheWindow)
{
    const ShortDeskCase& c = GetParam();
    if (c.openedThere)
        ff().close();
    pt::setScreenSize(c.width, c.height);
    // The work area starts below a top panel of `panel` pixels and fills the rest of the screen.
    pt::setWorkArea(0, c.panel, c.width, c.height - c.panel);
    if (c.openedThere)
        ShowForceField();
    pt::processEvents();
    ffield& w = ff();
    // The short work area must have made the window shorter, or the checks below would prove
    // nothing.
    ASSERT_LT(w.height(), 707) << "the window was not made shorter";
    // Add Player moves up to Close's row, so it stays as far above the window's bottom as Close
    // is.
    EXPECT_EQ(w.pbAddPlayer->top(), w.PushButton1->top());
    EXPECT_EQ(w.pbAddPlayer->left(), 14);
    EXPECT_LE(w.pbAddPlayer->top() + w.pbAddPlayer->height(), w.height());
    const platform::Rect frame = pt::frameOnScreen(w);
    // Finds Add Player among the controls' screen rectangles; it must lie below the panel, inside
    // the frame and on the screen.
    for (const auto& [control, r] : pt::controlsOnScreen(w))
        if (control == w.pbAddPlayer) {
            EXPECT_GE(r.top, c.panel);
            EXPECT_LE(r.top + r.height, frame.top + frame.height) << "below the window";
            EXPECT_LE(r.top + r.height, c.height) << "below the screen";
        }

    // On a large screen the design size puts the button back at 677, and unlike Close in the
    // resize test, a taller window leaves it there.
    pt::setScreenSize(1920, 1200);
    w.setSize(674, 707);
    pt::processEvents();
    EXPECT_EQ(w.pbAddPlayer->top(), 677);
    w.setSize(674, 807);
    pt::processEvents();
    EXPECT_EQ(w.pbAddPlayer->top(), 677) << "taller than its design, the button keeps its place";
}

INSTANTIATE_TEST_SUITE_P(
    Desks, ShortWorkAreaTest,
    ::testing::Values(ShortDeskCase{"At1024x600WithA24PixelPanel", 1024, 600, 24, true},
                      ShortDeskCase{"At1280x720WithA48PixelPanel", 1280, 720, 48, true},
                      ShortDeskCase{"APanelAppearsAt1280x720", 1280, 720, 48, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ForceFieldWindowTest, EnablesItsSevenMenuItemsAndNoOthers)
{
    pt::activate(ff());
    // Enabling is recomputed for the active window before any item is read.
    Menu::instance().updateEnabling();
    for (const char* name : {"FilePageSetup", "FilePrint", "FileSaveasPicture", "ShowMakeHarder",
                             "ShowMakeEasier", "ShowMorePolarized", "ShowSwingometer"})
        EXPECT_TRUE(Menu::instance().item(name)->isEnabled()) << name;
    for (const char* name : {"FileNew", "FileOpen", "FileSave", "FileSaveSet", "FileExportData"})
        EXPECT_FALSE(Menu::instance().item(name)->isEnabled()) << name;
}

// --- The contextual menu ---

class ContextualMenuTest : public fftest::ForceFieldTest {
protected:
    // The menu's rows; it answers by choosing `row`.
    static void chooseRow(ModalScript& script, int row)
    {
        // The menu must offer exactly these three rows; the answer is a row index, 0 to create, 1
        // to edit and 2 to swap.
        script.expect(Kind::ContextualMenu, [row](const ModalRequest& r) {
            EXPECT_EQ(r.buttons, (std::vector<std::string>{"Create New Player",
                                                           "Edit Nearest Player", "Swap Sides"}));
            return ModalAnswer::button(row);
        });
    }

    // A contextual click in player i's column (107 apart from x = 10 in the fixture).
    void rightClick(int32_t player)
    {
        // Painted first so the columns the click is matched against are the current ones.
        paint();
        // Player 2's column lies at x = 10 + 107 × 2 = 224.
        const int32_t x = 10 + 107 * player;
        pt::mousePress(*ff().cGraph, x, 200, pt::NoModifier, pt::MouseButton::Right);
        // The release is far from the press; the swap test checks it changes no importance.
        pt::mouseRelease(*ff().cGraph, x, 500, pt::NoModifier, pt::MouseButton::Right);
    }

    void choose(int32_t player, int row)
    {
        // The script answers only the menu opened by this one click.
        ModalScript script;
        chooseRow(script, row);
        rightClick(player);
    }
};

TEST_F(ContextualMenuTest, SwapSidesNegatesThePickedPlayerAndTwiceRestoresIt)
{
    // Player 2's position of -10 is negated to 10.
    choose(2, 2);
    EXPECT_EQ(main().Player[2].Position, 10);
    EXPECT_EQ(main().Player[2].Importance, 40) << "the release after the menu changes nothing";
    EXPECT_TRUE(main().FileChanged);
    choose(2, 2);
    EXPECT_EQ(main().Player[2].Position, -10);
}

TEST_F(ContextualMenuTest, SwapSidesLeavesAnUnknownPlayerAndReachesANeutralOne)
{
    // Player 4 has no arrow, so Swap Sides leaves it and does not mark the document changed.
    choose(4, 2);
    EXPECT_EQ(main().Player[4].Position, 30) << "a player without an arrow stays as it was";
    EXPECT_FALSE(main().FileChanged);
    // Negating player 3's 0 leaves it at 0, yet the command reaches the player and marks the
    // change.
    choose(3, 2);
    EXPECT_EQ(main().Player[3].Position, 0);
    EXPECT_TRUE(main().FileChanged);
}

TEST_F(ContextualMenuTest, EditNearestPlayerEditsAndResizesTheBox)
{
    ModalScript script;
    chooseRow(script, 1);
    script.window([](platform::Window& w) {
        frmDetails& d = dynamic_cast<frmDetails&>(w);
        EXPECT_EQ(d.title(), "Edit player information");
        EXPECT_EQ(d.efName->text(), "Alpha");
        d.PushButton1->push();
    });
    Player& p = main().Player[1];
    // Width and xcentre are spoiled first so their recomputation shows: Width 55 gives xcentre = x
    // + 55 / 2 = x + 27 in integer division.
    p.Width = 1;
    p.xcentre = -1;
    rightClick(1);
    EXPECT_EQ(p.Width, 55);
    EXPECT_EQ(p.xcentre, p.x + 27);
    EXPECT_TRUE(main().FileChanged);
}

TEST_F(ContextualMenuTest, WithOnlyTheCentralIssueTheCommandsActOnIt)
{
    // With only the central issue, a click in any column picks Player[0]: its 20 becomes -20.
    testsupport::LoadDocument(main(), {{"Issue", 20, 50}});
    choose(1, 2);
    EXPECT_EQ(main().Player[0].Position, -20);
    ModalScript script;
    chooseRow(script, 1);
    script.window([](platform::Window& w) {
        frmDetails& d = dynamic_cast<frmDetails&>(w);
        EXPECT_EQ(d.title(), "Edit player information");
        EXPECT_EQ(d.efName->text(), "Issue");
        d.PushButton1->push();
    });
    rightClick(1);
    EXPECT_TRUE(script.done());
}

TEST_F(ContextualMenuTest, CreateNewPlayerAtTheLimitChangesNothing)
{
    // Fills the document up to kPlayerLimit players besides the central issue.
    std::vector<testsupport::FixturePlayer> players{{"Issue"}};
    for (int i = 1; i <= kPlayerLimit; ++i)
        players.emplace_back("P" + std::to_string(i), 10, 10);
    testsupport::LoadDocument(main(), players);
    ModalScript script;
    chooseRow(script, 0);
    script.message("You have reached the limit of 50 players");
    rightClick(1);
    // After the message the player count and the change flag are as loaded.
    EXPECT_EQ(main().NumPlayer, kPlayerLimit);
    EXPECT_FALSE(main().FileChanged);
}

TEST_F(ContextualMenuTest, CreateNewPlayerAddsOne)
{
    ModalScript script;
    chooseRow(script, 0);
    script.window([](platform::Window& w) {
        frmDetails& d = dynamic_cast<frmDetails&>(w);
        EXPECT_EQ(d.title(), "New Player");
        d.efName->setText("Echo");
        d.PushButton1->push();
    });
    rightClick(1);
    // The fixture's four players are followed by the new one at index 5.
    ASSERT_EQ(main().NumPlayer, 5);
    EXPECT_EQ(main().Player[5].Name, "Echo");
}

// --- The Show menu ---

struct ShowCase {
    const char* name;
    const char* item;
    std::vector<int32_t> before; ///< positions of players 1..n
    std::vector<int32_t> after;
};

class ShowMenuTest : public fftest::ForceFieldTest,
                     public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowMenuTest, MovesEveryKnownPlayerButTheCentralIssue)
{
    const ShowCase& c = GetParam();
    // The central issue at 7 and an unknown player at 95 follow and precede the case's players;
    // both must keep their positions.
    std::vector<testsupport::FixturePlayer> players{{"Issue", 7, 50}};
    for (int32_t position : c.before)
        players.emplace_back("P", position, 50);
    players.emplace_back("Unknown", 95, 50, 100, 100, "", true, true);
    testsupport::LoadDocument(main(), players);
    pt::activate(ff());
    ASSERT_TRUE(pt::chooseMenuItem(c.item));
    for (size_t i = 0; i < c.after.size(); ++i)
        EXPECT_EQ(main().Player[i + 1].Position, c.after[i]) << "player " << i + 1;
    EXPECT_EQ(main().Player[0].Position, 7);
    // The unknown player comes right after the case's players.
    EXPECT_EQ(main().Player[c.before.size() + 1].Position, 95);
    EXPECT_TRUE(main().FileChanged);
}

// Make Easier adds 10 and caps at 100 (95 → 100, 150 → 100, -150 → -140), Make Harder subtracts 10
// with a floor of -100, and More Polarized moves 10 away from zero within ±100, taking 0 to -10.
INSTANTIATE_TEST_SUITE_P(Commands, ShowMenuTest,
                         ::testing::Values(ShowCase{"MakeEasier",
                                                    "ShowMakeEasier",
                                                    {95, 100, -100, 150, -150, -10},
                                                    {100, 100, -90, 100, -140, 0}},
                                           ShowCase{"MakeHarder",
                                                    "ShowMakeHarder",
                                                    {-95, -100, 100, -150, 150, 10},
                                                    {-100, -100, 90, -100, 140, 0}},
                                           ShowCase{
                                               "MorePolarized",
                                               "ShowMorePolarized",
                                               {0, 1, -1, 95, -95, 100, -100, 150, -150},
                                               {-10, 11, -11, 100, -100, 100, -100, 100, -100}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ForceFieldWindowTest, ShowCommandsMarkTheDocumentChangedAndTheSwitchShowsTheSwingometer)
{
    testsupport::LoadDocument(main(), {{"Issue"}});
    ff()._ShowMakeEasier_Action();
    // The Show commands mark the document changed even when no player moved.
    EXPECT_TRUE(main().FileChanged) << "also when nothing moved";
    ff()._ShowMakeHarder_Action();
    ff()._ShowMorePolarized_Action();
    main().FileChanged = false;
    main().Swinging = false;
    ff()._ShowSwingometer_Action();
    EXPECT_TRUE(main().Swinging);
    EXPECT_TRUE(wSwing::instance().isVisible());
    // Showing the swingometer turns Swinging on without marking the document changed.
    EXPECT_FALSE(main().FileChanged);
}

TEST_F(ForceFieldWindowTest, TheSwingometerSwitchFollowsTheWindow)
{
    // The gauge exists but is hidden while Swinging is already true.
    CreateSwingometerHidden();
    main().Swinging = true; // as the player editor leaves it
    ff()._ShowSwingometer_Action();
    EXPECT_TRUE(main().Swinging);
    EXPECT_TRUE(wSwing::instance().isVisible()) << "one command shows the hidden gauge";
    // A second command turns Swinging off and hides the gauge.
    ff()._ShowSwingometer_Action();
    EXPECT_FALSE(main().Swinging);
    EXPECT_FALSE(wSwing::instance().isVisible());
}

} // namespace
