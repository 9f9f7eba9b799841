/*
 * Tests of the player editor, frmDetails, each run the same way. A test loads a document into the
 * main window with LoadDocument and picks the player through Current. It then queues a ModalScript
 * window callback that acts on the editor once it opens, usually ending with OK (PushButton1).
 * Last, it calls EditPlayerModally and checks what the editor left in Player, Links, FileChanged
 * and the swing-o-meter. The callback has to be queued before EditPlayerModally, because that is
 * the call that opens the editor.
 */
#include "app/frmDetails.h"
#include "app/frmLinks.h"
#include "app/frmMain.h"

#include "spider/wSwing.h"

#include "tests/support/app_fixture.h"
#include "tests/support/modal_script.h"

#include "platform/picture.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::AppTest;
using testsupport::LoadDocument;
using testsupport::ModalScript;

// Every script callback gets a plain window. dynamic_cast on a reference throws std::bad_cast when
// that window is not the editor, so the test fails rather than act on the wrong window.
frmDetails& editor(platform::Window& w)
{
    return dynamic_cast<frmDetails&>(w);
}

class frmDetailsTest : public AppTest {
protected:
    // A new player appended as the creation paths do it.
    int32_t appendNewPlayer()
    {
        // Player slots run from 0, the central issue, to NumPlayer, so growing NumPlayer and
        // pointing Current at it takes the next free slot. With a document of the central issue
        // alone, the new player gets index 1.
        frmMain& m = main();
        m.NumPlayer += 1;
        m.Current = m.NumPlayer;
        // Resets the slot to a default Player. The test below then sets one stale field on
        // purpose, to show that the editor ignores it for a new player.
        m.Player[m.Current] = Player{};
        m.Player[m.Current].LinkMain = true;
        // The centre is set and the corner left for the editor to derive. With the default width
        // of 20, CornerFromCentre gives x = 300 - 20/2 = 290.
        m.Player[m.Current].xcentre = 300;
        m.Player[m.Current].ycentre = 200;
        // Marks the edit as a creation, which is why the editor shows the defaults -10 and 40
        // instead of the slot's values.
        m.CurrentIsNew = true;
        return m.Current;
    }
};

TEST_F(frmDetailsTest, OkWithoutChangesStoresTheLayoutValuesForANewPlayer)
{
    LoadDocument(main(), {{"Budget"}});
    const int32_t i = appendNewPlayer();
    main().Player[i].Position = 77; // a stale value the editor must not show
    ModalScript script;
    script.window([](platform::Window& w) {
        frmDetails& d = editor(w);
        EXPECT_EQ(d.title(), "New Player");
        EXPECT_EQ(d.efPosn->text(), "-10");
        EXPECT_EQ(d.efImp->text(), "40");
        // The score is position times importance: -10 * 40 = -400.
        EXPECT_EQ(d.efFFScore->text(), "-400");
        d.PushButton1->push();
    });
    PlayerEditorSetup creation;
    creation.followUp = BoxFollowUp::CornerFromCentre;
    EditPlayerModally(creation);
    const Player& p = main().Player[i];
    EXPECT_EQ(p.Position, -10);
    EXPECT_EQ(p.Importance, 40);
    EXPECT_TRUE(p.LinkMain);
    EXPECT_FALSE(p.Unknown);
    EXPECT_EQ(p.Name, "");
    // An empty name gives the minimum box width. By the formula seen in
    // OkKeepsTextsOfAnyLengthWhole, that is 7 * 0 + 20 = 20.
    EXPECT_EQ(p.Width, 20);
    EXPECT_EQ(p.x, 290) << "corner from the centre after a creation";
    EXPECT_TRUE(main().FileChanged);
    EXPECT_FALSE(frmDetails::exists()) << "OK closes the editor";
}

TEST_F(frmDetailsTest, TheScoreIsTheProductOfTheTwoSliders)
{
    // In these document rows the fields go in this order: name, position, importance, x, y,
    // subtitle, LinkMain, Unknown. So Unions starts at position 0, importance 40.
    LoadDocument(main(), {{"Budget"}, {"Unions", 0, 40}});
    main().Current = 1;
    ModalScript script;
    script.window([](platform::Window& w) {
        frmDetails& d = editor(w);
        d.Slider1->setValue(50);
        EXPECT_EQ(d.efPosn->text(), "50");
        // Importance stays 40 from the document, so the score is 50 * 40 = 2000. After both
        // sliders move, it is -100 * 100 = -10000.
        EXPECT_EQ(d.efFFScore->text(), "2000");
        d.Slider1->setValue(-100);
        d.Slider2->setValue(100);
        EXPECT_EQ(d.efImp->text(), "100");
        EXPECT_EQ(d.efFFScore->text(), "-10000");
        d.PushButton1->push();
    });
    EditPlayerModally({});
    EXPECT_EQ(main().Player[1].Position, -100);
    EXPECT_EQ(main().Player[1].Importance, 100);
}

// What the user types into the box beside a slider: the slider moves to it, within its range,
// and OK stores it. The score box only follows the sliders.
struct TypedCase {
    // shown and shownThen differ only where the typed text is not the number stored. "7.5" stays
    // as typed while the box has focus and reads "7" once focus leaves it.
    const char* name;
    bool position; ///< else importance
    const char* typed;
    int32_t stored;
    const char* shown;     ///< while the box has the keyboard
    const char* shownThen; ///< once the user has left it: the number stored
};

class TypedNumberTest : public frmDetailsTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedNumberTest, MovesItsSliderAndIsStored)
{
    const TypedCase& c = GetParam();
    LoadDocument(main(), {{"Budget"}, {"Unions", 80, 60}});
    main().Current = 1;
    ModalScript script;
    script.window([&c](platform::Window& w) {
        frmDetails& d = editor(w);
        // The window is activated first, so that moving the focus to the score box counts as
        // leaving the typed box.
        platform::testing::activate(w); // so that leaving a box is seen
        platform::EditField* box = c.position ? d.efPosn : d.efImp;
        box->setFocus();
        // Ctrl+A selects the current text, so what is typed replaces it. For the empty case,
        // Backspace then deletes the selection.
        platform::testing::typeKey(w, "Ctrl+A");
        if (!*c.typed)
            platform::testing::typeKey(w, "Backspace");
        for (const char* k = c.typed; *k; ++k)
            platform::testing::typeKey(w, std::string(1, *k));
        EXPECT_EQ((c.position ? d.Slider1 : d.Slider2)->value(), c.stored);
        EXPECT_EQ(box->text(), c.shown);
        // The slider that was not typed into keeps the document's value: 80 for position and 60
        // for importance. The expected score uses those numbers.
        const int32_t position = c.position ? c.stored : 80;
        const int32_t importance = c.position ? 60 : c.stored;
        EXPECT_EQ(d.efFFScore->text(), std::to_string(position * importance));

        // Moving the focus to the score box is how the test leaves the typed box. It also puts the
        // keyboard on the score box, so the next keys check that typing there changes nothing.
        d.efFFScore->setFocus();
        EXPECT_EQ(box->text(), c.shownThen);
        platform::testing::typeKey(w, "Ctrl+A");
        platform::testing::typeKey(w, "9");
        EXPECT_EQ(d.efFFScore->text(), std::to_string(position * importance))
            << "the score takes no typing";
        d.PushButton1->push();
    });
    EditPlayerModally({});
    EXPECT_EQ(c.position ? main().Player[1].Position : main().Player[1].Importance, c.stored);
}

// Position is clamped to at most 100, so 150 becomes 100. Importance is clamped to at least 0, so
// -5 becomes 0. A fraction is cut to its whole part, and an emptied box counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedNumberTest,
    ::testing::Values(TypedCase{"Position", true, "75", 75, "75", "75"},
                      TypedCase{"NegativePosition", true, "-40", -40, "-40", "-40"},
                      TypedCase{"PositionAboveTheRange", true, "150", 100, "100", "100"},
                      TypedCase{"Importance", false, "7", 7, "7", "7"},
                      TypedCase{"ImportanceBelowTheRange", false, "-5", 0, "0", "0"},
                      TypedCase{"NotAWholeNumber", false, "7.5", 7, "7.5", "7"},
                      TypedCase{"Emptied", true, "", 0, "", "0"}),
    [](const auto& info) { return info.param.name; });

TEST_F(frmDetailsTest, EditingAnExistingPlayerRoundTripsEveryField)
{
    LoadDocument(main(), {{"Budget"}, {"Unions", -40, 70, 120, 80, "Staff side", false, true}});
    // The carriage return checks that a message with more than one line comes back from its field
    // unchanged.
    main().Player[1].KeyMsg = "Meet them first\rbefore May";
    main().Current = 1;
    ModalScript script;
    script.window([](platform::Window& w) {
        frmDetails& d = editor(w);
        EXPECT_EQ(d.efName->text(), "Unions");
        EXPECT_EQ(d.efSub->text(), "Staff side");
        EXPECT_EQ(d.efKeyMsg->text(), "Meet them first\rbefore May");
        EXPECT_EQ(d.Slider1->value(), -40);
        EXPECT_EQ(d.Slider2->value(), 70);
        EXPECT_FALSE(d.cbMain->value());
        EXPECT_TRUE(d.cbUnknown->value());
        EXPECT_TRUE(d.PushButton2->isVisible()) << "Delete shows for a player";
        EXPECT_FALSE(d.cbAveColour->isVisible());
        d.PushButton1->push();
    });
    EditPlayerModally(
        PlayerEditorSetup::titled("Edit player information", BoxFollowUp::CentreFromCorner));
    const Player& p = main().Player[1];
    EXPECT_EQ(p.Name, "Unions");
    EXPECT_EQ(p.Subtitle, "Staff side");
    EXPECT_EQ(p.KeyMsg, "Meet them first\rbefore May");
    EXPECT_EQ(p.Position, -40);
    EXPECT_EQ(p.Importance, 70);
    EXPECT_FALSE(p.LinkMain);
    EXPECT_TRUE(p.Unknown);
    // Height is checked only against the fixed value 45. With a name of six letters, Width is 7 *
    // 6 + 20 = 62, so CentreFromCorner gives xcentre = 120 + 62/2 = 151.
    EXPECT_EQ(p.Height, 45);
    EXPECT_EQ(p.xcentre, 120 + 31);
}

// Names and subtitles in a script the program's font lacks show in the fields with their own
// glyphs: two that differ only in their Chinese characters look different, where empty boxes
// would look alike.
TEST_F(frmDetailsTest, TheFieldsShowEachScriptsOwnGlyphs)
{
    // shown[i][field] holds the pixels of the name field (0) and the subtitle field (1) for
    // document i. The 1x1 pictures are only placeholders, overwritten in the callback.
    platform::Picture shown[2][2] = {{platform::Picture(1, 1), platform::Picture(1, 1)},
                                     {platform::Picture(1, 1), platform::Picture(1, 1)}};
    const char* names[2] = {"北京上海广州", "南京天津重庆"};
    const char* subtitles[2] = {"서울특별시", "부산광역시"};
    for (int i = 0; i < 2; ++i) {
        // The two documents differ only in the text of their name and subtitle, so any pixel
        // difference between the fields comes from the glyphs drawn.
        LoadDocument(main(), {{"Budget"}, {names[i], 10, 20, 120, 80, subtitles[i]}});
        main().Current = 1;
        ModalScript script;
        script.window([&](platform::Window& w) {
            frmDetails& d = editor(w);
            // The window is shown before its fields are captured, so shownPixels reads what is
            // actually on screen.
            w.show();
            shown[i][0] = platform::testing::shownPixels(*d.efName);
            shown[i][1] = platform::testing::shownPixels(*d.efSub);
            d.PushButton1->push();
        });
        EditPlayerModally({});
        EXPECT_EQ(main().Player[1].Name, names[i]) << "the name round-trips through the field";
        EXPECT_EQ(main().Player[1].Subtitle, subtitles[i]);
    }
    for (int field = 0; field < 2; ++field) {
        const platform::Picture& a = shown[0][field];
        const platform::Picture& b = shown[1][field];
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        int differing = 0;
        // This counts the pixels that differ between the two captures of one field. More than 40
        // is required, so a field that draws nothing, or draws the same empty boxes for both
        // texts, fails.
        for (int32_t y = 0; y < a.height(); ++y)
            for (int32_t x = 0; x < a.width(); ++x)
                differing += a.pixel(x, y) != b.pixel(x, y);
        EXPECT_GT(differing, 40) << (field ? "subtitle" : "name");
    }
}

// An emoji in a name shows in its colours in the field, and the word after it starts beyond
// it: the text's dark pixels right of the emoji's colours all lie further right than they.
TEST_F(frmDetailsTest, AnEmojiInTheNameShowsWholeBeforeTheNextWord)
{
    LoadDocument(main(), {{"Budget"}, {"\U0001F30D ok", 10, 20, 120, 80, "y"}});
    main().Current = 1;
    platform::Picture shown(1, 1);
    ModalScript script;
    script.window([&](platform::Window& w) {
        frmDetails& d = editor(w);
        w.show();
        shown = platform::testing::shownPixels(*d.efName);
        d.PushButton1->push();
    });
    EditPlayerModally({});
    int colourful = 0, colourRight = -1, wordLeft = 1 << 30;
    // The loops skip a margin of 2 pixels on each side, which leaves out the field's frame. A
    // pixel counts as colourful when its strongest and weakest channels are at least 60 apart.
    // colourRight ends at the rightmost such pixel, which marks the emoji's right edge.
    for (int32_t y = 2; y < shown.height() - 2; ++y)
        for (int32_t x = 2; x < shown.width() - 2; ++x) {
            const platform::Color c = shown.pixel(x, y);
            if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) >= 60) {
                ++colourful;
                colourRight = std::max(colourRight, x);
            }
        }
    // This scans only to the right of the emoji for dark pixels, whose channels sum to less than
    // 300, and keeps the leftmost one as the start of the next word.
    for (int32_t y = 2; y < shown.height() - 2; ++y)
        for (int32_t x = colourRight + 1; x < shown.width() - 4; ++x) {
            const platform::Color c = shown.pixel(x, y);
            if (c.r + c.g + c.b < 3 * 100)
                wordLeft = std::min(wordLeft, x);
        }
    EXPECT_GT(colourful, 40);
    // wordLeft starts at 1 << 30, so it stays past the field's width when no dark pixel is found.
    EXPECT_LT(wordLeft, shown.width()) << "the word after the emoji shows";
    // A gap of more than two pixels is required between the emoji's last coloured column and the
    // first dark pixel of the word.
    EXPECT_GT(wordLeft, colourRight + 2) << "the emoji runs into the next word";
}

TEST_F(frmDetailsTest, OkKeepsTextsOfAnyLengthWhole)
{
    // Far beyond the 32,767 characters at which a one-line field would cut them.
    const std::string name = std::string(2'000'000, 'n') + "end";
    const std::string subtitle = "é" + std::string(40'000, 's') + "end";
    LoadDocument(main(), {{"Budget"}, {"x", 10, 20, 120, 80, "y"}});
    main().Player[1].Name = name;
    main().Player[1].Subtitle = subtitle;
    main().Current = 1;
    ModalScript script;
    script.window([](platform::Window& w) { editor(w).PushButton1->push(); });
    EditPlayerModally({});
    EXPECT_TRUE(main().Player[1].Name == name) << "name cut to " << main().Player[1].Name.size();
    EXPECT_TRUE(main().Player[1].Subtitle == subtitle)
        << "subtitle cut to " << main().Player[1].Subtitle.size();
    // The box width is 7 pixels per character plus 20. For 2,000,003 characters that is
    // 14,000,041, which fits in int32_t.
    EXPECT_EQ(main().Player[1].Width, 7 * 2'000'003 + 20);
}

TEST_F(frmDetailsTest, APlayerWhoseNameWasClearedKeepsItsOtherFields)
{
    // The name is empty, so the test shows that the other fields are loaded and kept even without
    // a name.
    LoadDocument(main(), {{"Budget"}, {"", 60, 90, 120, 80, "Sub"}});
    main().Current = 1;
    ModalScript script;
    script.window([](platform::Window& w) {
        EXPECT_EQ(editor(w).Slider1->value(), 60);
        editor(w).PushButton1->push();
    });
    EditPlayerModally({});
    EXPECT_EQ(main().Player[1].Position, 60);
    EXPECT_EQ(main().Player[1].Importance, 90);
    EXPECT_EQ(main().Player[1].Subtitle, "Sub");
}

TEST_F(frmDetailsTest, TheCallerSetsTheTitleAndTheMainCheckBox)
{
    LoadDocument(main(), {{"Budget"}});
    // Index 0 is the central issue. The caller's setup, not the player, decides the title and
    // whether cbMain shows.
    main().Current = 0;
    main().AveColour = true;
    // The swing-o-meter is on and shown, as the Show menu leaves it.
    platform::testing::activate(main());
    // The swing-o-meter is turned on through its menu item, as a user would do it. That way the
    // test can show that unticking Average Colour in the editor hides it again.
    ASSERT_TRUE(platform::testing::chooseMenuItem("ShowSwingometer"));
    platform::testing::processEvents();
    ASSERT_TRUE(wSwing::exists() && wSwing::instance().isVisible());
    ASSERT_TRUE(main().Swinging);
    ModalScript script;
    script.window([](platform::Window& w) {
        frmDetails& d = editor(w);
        EXPECT_EQ(d.title(), "Define central issue");
        EXPECT_FALSE(d.cbMain->isVisible());
        EXPECT_TRUE(d.cbAveColour->isVisible()) << "the central issue's own check box";
        EXPECT_TRUE(d.cbAveColour->value());
        EXPECT_FALSE(d.PushButton2->isVisible()) << "the central issue cannot be deleted";
        d.cbAveColour->setValue(false);
        d.PushButton1->push();
    });
    PlayerEditorSetup startUp =
        PlayerEditorSetup::titled("Define central issue", BoxFollowUp::CentreFromCorner);
    startUp.mainVisible = false;
    EditPlayerModally(startUp);
    // Pending events are processed so that the swing-o-meter window's hiding is done before it is
    // checked.
    platform::testing::processEvents();
    EXPECT_FALSE(main().AveColour);
    EXPECT_FALSE(main().Swinging);
    EXPECT_FALSE(wSwing::exists() && wSwing::instance().isVisible())
        << "unticking Average Colour hides the swing-o-meter the user sees";

    // The same script object is reused for a second run with the default setup. That setup gives
    // the title "New Player" and shows cbMain, and ticking the box turns Swinging back on.
    script.window([](platform::Window& w) {
        EXPECT_EQ(editor(w).title(), "New Player");
        EXPECT_TRUE(editor(w).cbMain->isVisible());
        editor(w).cbAveColour->setValue(true);
        editor(w).PushButton1->push();
    });
    EditPlayerModally({});
    EXPECT_TRUE(main().AveColour);
    EXPECT_TRUE(main().Swinging);
}

TEST_F(frmDetailsTest, OpensCentredOverTheWindowItBelongsTo)
{
    LoadDocument(main(), {{"Budget"}, {"Unions"}});
    main().setLeft(150);
    main().setTop(100);
    main().Current = 1;
    ModalScript script;
    script.window([this](platform::Window& w) {
        EXPECT_TRUE(testsupport::IsCentredOver(w, main()));
        editor(w).PushButton1->push();
    });
    EditPlayerModally({});
    EXPECT_TRUE(script.done());
}

TEST_F(frmDetailsTest, TabGoesThroughTheControlsAsTheWindowShowsThem)
{
    LoadDocument(main(), {{"Budget"}, {"Unions"}});
    main().Current = 0; // the central issue: "Average Colour" shows, "Delete" does not
    ModalScript script;
    script.window([](platform::Window& w) {
        platform::testing::activate(w);
        frmDetails& d = editor(w);
        // Row by row from the top, left to right within a row.
        const std::vector<platform::Control*> order{
            d.efName,      d.efSub,       d.Slider1,  d.efPosn,    d.cbUnknown,
            d.cbAveColour, d.Slider2,     d.efImp,    d.efFFScore, d.cbMain,
            d.PushButton3, d.PushButton1, d.efKeyMsg, d.efName};
        EXPECT_TRUE(order[0]->hasFocus()) << "the name has the focus first";
        for (size_t i = 1; i < order.size(); ++i) {
            platform::testing::typeKey(w, "Tab");
            EXPECT_TRUE(order[i]->hasFocus())
                << order[i]->name() << " after " << order[i - 1]->name();
        }
        d.PushButton1->push();
    });
    EditPlayerModally({});
    EXPECT_TRUE(script.done());
}

// Escape and the close box back out of the editor: nothing typed is written, and the caller
// goes on as after any close.
class EditorBackOutTest : public frmDetailsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EditorBackOutTest, WritesNothing)
{
    // true backs out with Escape, false with the close box.
    const bool escape = GetParam();
    LoadDocument(main(), {{"Budget"}, {"Unions", 30, 60}});
    main().Current = 1;
    main().FileChanged = false;
    // Only Unknown is compared with the copy taken before. The other fields are checked against
    // the values loaded.
    const Player before = main().Player[1];
    ModalScript script;
    script.window([escape](platform::Window& w) {
        platform::testing::activate(w);
        frmDetails& d = editor(w);
        d.efName->setText("Employers");
        d.Slider1->setValue(-80);
        d.cbUnknown->setValue(true);
        if (escape)
            platform::testing::typeKey(w, "Escape");
        else
            platform::testing::clickCloseBox(w);
        EXPECT_TRUE(w.isClosed());
    });
    EditPlayerModally({});
    EXPECT_TRUE(script.done());
    const Player& p = main().Player[1];
    EXPECT_EQ(p.Name, "Unions");
    EXPECT_EQ(p.Position, 30);
    EXPECT_EQ(p.Importance, 60);
    EXPECT_EQ(p.Unknown, before.Unknown);
    EXPECT_EQ(main().NumPlayer, 1);
    EXPECT_FALSE(frmDetails::exists());
}

INSTANTIATE_TEST_SUITE_P(Ways, EditorBackOutTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Escape" : "CloseBox"; });

// Links(i, j) of a fixture of four players and the central issue, all distinct.
int32_t strength(int32_t i, int32_t j)
{
    // Each unordered pair gets its own value: 10 times the smaller index plus the larger, so (1,3)
    // and (3,1) both give 13. That way, after a deletion, each value still tells which original
    // pair it belonged to.
    return i == j ? 0 : 10 * std::min(i, j) + std::max(i, j);
}

class DeleteTest : public frmDetailsTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DeleteTest, KeepsEveryRemainingLinkWithItsStrength)
{
    frmMain& m = main();
    LoadDocument(m, {{"Issue"}, {"A"}, {"B"}, {"C"}, {"D"}});
    for (int32_t i = 0; i <= 4; ++i)
        for (int32_t j = 0; j <= 4; ++j)
            m.Links[i][j] = strength(i, j);
    const int32_t c = GetParam();
    m.Current = c;
    ModalScript script;
    script.window([](platform::Window& w) { editor(w).PushButton2->push(); });
    EditPlayerModally({});

    ASSERT_EQ(m.NumPlayer, 3);
    const std::vector<std::string> names{"Issue", "A", "B", "C", "D"};
    // The indexes left in place shift down over the deleted one. For c = 2, old is {0, 1, 3, 4},
    // so Links[2][3] must be strength(3, 4) = 34.
    std::vector<int32_t> old; // old index of each remaining player
    for (int32_t i = 0; i <= 4; ++i)
        if (i != c)
            old.push_back(i);
    for (int32_t i = 0; i <= 3; ++i) {
        EXPECT_EQ(m.Player[i].Name, names[old[i]]);
        for (int32_t j = 0; j <= 3; ++j) {
            EXPECT_EQ(m.Links[i][j], strength(old[i], old[j])) << i << "," << j;
            EXPECT_EQ(m.Links[i][j], m.Links[j][i]);
        }
    }
    // The last slot, now unused, must have its whole row and column cleared up to kPlayerLimit.
    for (int32_t k = 0; k <= kPlayerLimit; ++k)
        EXPECT_TRUE(m.Links[4][k] == 0 && m.Links[k][4] == 0)
            << "the index out of use has no links";
}

INSTANTIATE_TEST_SUITE_P(EachPlayer, DeleteTest, ::testing::Values(1, 2, 3, 4));

TEST_F(frmDetailsTest, LinksWalksTheLinksOfThePlayerBeingEdited)
{
    frmMain& m = main();
    LoadDocument(m, {{"Issue"}, {"A"}, {"B"}, {"C"}});
    m.Links[2][1] = m.Links[1][2] = 30;
    m.Links[2][3] = m.Links[3][2] = -5;
    // An earlier value is set, so the test can show that closest is changed during the walk and
    // restored afterwards.
    m.closest = 1; // left by an earlier press elsewhere
    m.Current = 2;
    std::vector<int32_t> visited;
    ModalScript script;
    script.window([&](platform::Window& w) {
        // These are queued inside the editor's callback, before Links is pushed. In queue order,
        // they answer the link editors opened for player 1 and then for player 3. Those are the
        // two players linked to player 2.
        script.window([&](platform::Window& links) {
            visited.push_back(m.Linker);
            EXPECT_EQ(m.closest, 2);
            dynamic_cast<frmLinks&>(links).PushButton1->push();
        });
        script.window([&](platform::Window& links) {
            visited.push_back(m.Linker);
            // This second link editor is closed instead of confirmed, so Links[2][3] must keep -5.
            links.close(); // the close box
        });
        editor(w).PushButton3->push();
        editor(w).PushButton1->push();
    });
    EditPlayerModally({});
    EXPECT_EQ(visited, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(m.closest, 1) << "the pointer state is given back";
    EXPECT_EQ(m.Links[2][3], -5);
}

} // namespace
