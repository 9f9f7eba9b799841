// Backing out of the player editor (Escape, its close box) from every window that opens it:
// a new player is not made, an edit writes nothing, and the document's changed state stays as
// it was.

#include "app/Companions.h"
#include "app/frmDetails.h"
#include "app/frmLinks.h"
#include "app/frmMain.h"
#include "forcefield/ffield.h"
#include "graph/graph.h"
#include "spider/frmTable.h"

#include "tests/support/app_fixture.h"
#include "tests/support/modal_script.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"

#include "platform/controls.h"
#include "platform/files.h"
#include "platform/picture.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

namespace {

namespace pt = platform::testing;
using testsupport::Kind;
using testsupport::ModalAnswer;
using testsupport::ModalRequest;
using testsupport::ModalScript;

enum class Way { Escape, CloseBox };

// A path that opens the editor, and the modals that come before it.
struct EditorPath {
    const char* name;
    const char* title;                      ///< the editor's title on this path
    std::function<void(ModalScript&)> menu; ///< answers a contextual menu, when one comes first
    std::function<void(frmMain&)> run;
};

void PrintTo(const EditorPath& path, std::ostream* os)
{
    *os << path.name;
}
void PrintTo(Way way, std::ostream* os)
{
    *os << (way == Way::Escape ? "Escape" : "the close box");
}

void chooseRow(ModalScript& script, int row)
{
    script.expect(Kind::ContextualMenu,
                  [row](const ModalRequest&) { return ModalAnswer::button(row); });
}

// A point in player i's column of the force field, and its dot on the graph.
int32_t forceFieldColumn(const frmMain& m, int32_t i)
{
    return ForceFieldColumnWidth(ffield::instance().cGraph->width(), m.NumPlayer) * i + 10;
}
std::pair<int32_t, int32_t> graphDot(const frmMain& m, int32_t i)
{
    const platform::Canvas& c = *graph::instance().cGraph;
    const GraphMapping map = GraphMapping::screen(c.width(), c.height());
    return {map.plotx(m.Player[i].Position), map.ploty(m.Player[i].Importance)};
}

void rightClick(platform::Canvas& canvas, int32_t x, int32_t y)
{
    pt::mousePress(canvas, x, y, pt::NoModifier, pt::MouseButton::Right);
    pt::mouseRelease(canvas, x, y, pt::NoModifier, pt::MouseButton::Right);
}

void stillClick(platform::Canvas& canvas, int32_t x, int32_t y)
{
    pt::mousePress(canvas, x, y);
    pt::mouseRelease(canvas, x, y);
}

// Every way to create a player.
const EditorPath kCreations[] = {
    {"SpiderPlotCommandClick", "New Player", nullptr,
     [](frmMain& m) {
         pt::mousePress(*m.Canvas1, 600, 80, pt::Command);
         pt::mouseRelease(*m.Canvas1, 600, 80, pt::Command);
     }},
    {"SpiderPlotContextualMenu", "New Player", [](ModalScript& s) { chooseRow(s, 0); },
     [](frmMain& m) { rightClick(*m.Canvas1, 600, 80); }},
    {"ForceFieldAddPlayer", "New Player", nullptr,
     [](frmMain&) { ffield::instance().pbAddPlayer->push(); }},
    {"ForceFieldContextualMenu", "New Player", [](ModalScript& s) { chooseRow(s, 0); },
     [](frmMain& m) { rightClick(*ffield::instance().cGraph, forceFieldColumn(m, 1), 100); }},
    {"GraphContextualMenu", "New Player", [](ModalScript& s) { chooseRow(s, 0); },
     [](frmMain&) { rightClick(*graph::instance().cGraph, 40, 40); }},
};

// Every way to edit player 2, "Bravo".
const EditorPath kEdits[] = {
    {"SpiderPlotClick", "Edit player information", nullptr,
     [](frmMain& m) {
         const platform::Rect box = m.BoxOnCanvas(m.Player[2]);
         stillClick(*m.Canvas1, box.left + 3, box.top + 3);
     }},
    {"SpiderPlotContextualMenu", "Edit player information", [](ModalScript& s) { chooseRow(s, 1); },
     [](frmMain& m) {
         const platform::Rect box = m.BoxOnCanvas(m.Player[2]);
         rightClick(*m.Canvas1, box.left + 3, box.top + 3);
     }},
    // The table keeps the editor's own title.
    {"TableDoubleClick", "New Player", nullptr,
     [](frmMain&) { pt::doubleClickRow(*frmTable::instance().lbTable, 2); }},
    {"ForceFieldClick", "Edit player information", nullptr,
     [](frmMain& m) { stillClick(*ffield::instance().cGraph, forceFieldColumn(m, 2), 100); }},
    {"GraphClick", "Edit player information", nullptr,
     [](frmMain& m) {
         const auto [x, y] = graphDot(m, 2);
         stillClick(*graph::instance().cGraph, x, y);
     }},
};

class BackOutTest : public testsupport::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        frmMain& m = main();
        // Opened from its file: nothing unsaved.
        testsupport::OpenDocumentFile(m,
                                      {{"Issue", 0, 50, 353, 271},
                                       {"Alpha", 40, 60, 100, 100},
                                       {"Bravo", -30, 70, 420, 320},
                                       {"Charlie", 60, 30, 150, 400}},
                                      mDir.file("map.kxd"));
        m.Links[1][2] = m.Links[2][1] = 70;
        m.DocumentChanged();
        m.FileChanged = false;
        // Every view that opens the editor is open, the table with its rows.
        ShowForceField();
        ShowGraph();
        frmTable::instance();
        pt::activate(m);
        pt::finishPaints();
    }

    // The document as Save writes it now.
    std::string written(const std::string& name)
    {
        const std::string path = mDir.file(name);
        const platform::File file(path);
        EXPECT_TRUE(main().WriteTheLot(file, file.stamp()));
        return testsupport::TempDir::read(path);
    }

    // Answers the editor: types a name, then backs out the given way.
    static void backOut(ModalScript& script, Way way, std::string title)
    {
        script.window([way, title](platform::Window& w) {
            pt::activate(w);
            frmDetails& d = dynamic_cast<frmDetails&>(w);
            EXPECT_EQ(d.title(), title);
            d.efName->setText("Typed, then backed out of");
            d.Slider1->setValue(-90);
            if (way == Way::Escape)
                pt::typeKey(w, "Escape");
            else
                pt::clickCloseBox(w);
            EXPECT_TRUE(w.isClosed());
        });
    }

    testsupport::TempDir mDir;
};

using PathAndWay = std::tuple<EditorPath, Way>;

std::string caseName(const ::testing::TestParamInfo<PathAndWay>& info)
{
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Way::Escape ? "Escape" : "CloseBox");
}

class NewPlayerBackOutTest : public BackOutTest,
                             public ::testing::WithParamInterface<PathAndWay> {};

TEST_P(NewPlayerBackOutTest, MakesNoPlayer)
{
    const auto& [path, way] = GetParam();
    frmMain& m = main();
    const std::string before = written("before.kxd");
    m.FileChanged = false;
    const int32_t rows = frmTable::instance().lbTable->rowCount();
    const platform::Picture shown = pt::shownPixels(*m.Canvas1);

    ModalScript script;
    if (path.menu)
        path.menu(script);
    backOut(script, way, path.title);
    path.run(m);
    pt::finishPaints();
    ASSERT_TRUE(script.done()) << "the editor did not open";

    EXPECT_EQ(m.NumPlayer, 3);
    EXPECT_FALSE(m.FileChanged) << "quitting would ask to save a change nobody made";
    EXPECT_EQ(frmTable::instance().lbTable->rowCount(), rows) << "the table gained a row";
    EXPECT_EQ(testsupport::differingPixels(pt::shownPixels(*m.Canvas1), shown), 0)
        << "the spider plot shows a new box";
    EXPECT_EQ(written("after.kxd"), before) << "Save writes another player";
}

INSTANTIATE_TEST_SUITE_P(Creations, NewPlayerBackOutTest,
                         ::testing::Combine(::testing::ValuesIn(kCreations),
                                            ::testing::Values(Way::Escape, Way::CloseBox)),
                         caseName);

class EditBackOutTest : public BackOutTest, public ::testing::WithParamInterface<PathAndWay> {};

// Before the edit the document is saved, and then again with a change unsaved: either way
// backing out leaves it so.
TEST_P(EditBackOutTest, LeavesTheChangedStateAsItWas)
{
    const auto& [path, way] = GetParam();
    frmMain& m = main();
    const std::string before = written("before.kxd");
    for (const bool changed : {false, true}) {
        m.FileChanged = changed;
        ModalScript script;
        if (path.menu)
            path.menu(script);
        backOut(script, way, path.title);
        path.run(m);
        pt::finishPaints();
        ASSERT_TRUE(script.done()) << "the editor did not open";
        EXPECT_EQ(m.FileChanged, changed);
        EXPECT_EQ(m.Player[2].Name, "Bravo");
        EXPECT_EQ(written("after.kxd"), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, EditBackOutTest,
                         ::testing::Combine(::testing::ValuesIn(kEdits),
                                            ::testing::Values(Way::Escape, Way::CloseBox)),
                         caseName);

// A link changed through "Links" is written as the link editor closes: backing out of the
// player editor afterwards keeps it, and the document is changed.
TEST_F(BackOutTest, ALinkChangedMeanwhileKeepsTheDocumentChanged)
{
    frmMain& m = main();
    m.Current = 2;
    ModalScript script;
    script.window([](platform::Window& w) {
        dynamic_cast<frmDetails&>(w).PushButton3->push();
        pt::typeKey(w, "Escape");
    });
    script.window([](platform::Window& w) {
        frmLinks& links = dynamic_cast<frmLinks&>(w);
        links.EditField1->setText("35");
        links.PushButton1->push();
    });
    EditPlayerModally({});
    ASSERT_TRUE(script.done());
    EXPECT_EQ(m.Links[2][1], 35);
    EXPECT_TRUE(m.FileChanged);
}

} // namespace
