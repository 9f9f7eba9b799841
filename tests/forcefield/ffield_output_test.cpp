/*
 * Tests the force field window's Page Setup, Print and Save as Picture commands by answering their
 * dialogs with scripted replies, writing output into a temporary folder and probing the rendered
 * PDF or PICT image for dark and white pixels at computed points. The fixture deletes the print
 * settings file before and after each test, so each test starts either with no stored page setup
 * or with one it writes itself. It paints once and records the screen's xstep and ymax, so each
 * test can check that printing or saving left those shared values as they were. The helpers turn
 * pixel probes into checks of an arrow's outline, and the parameterised suites repeat Print over
 * unwritable files and standard page sizes.
 */
#include "tests/forcefield/forcefield_fixture.h"

#include "app/frmMain.h"

#include "tests/support/failing_print.h"
#include "tests/support/image_tools.h"
#include "tests/support/modal_script.h"
#include "tests/support/printed_page.h"
#include "tests/support/temp_dir.h"

#include "platform/files.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using fftest::isDark;
using imagetools::RgbImage;
using platform::Color;
using testsupport::Kind;
using testsupport::ModalAnswer;
using testsupport::ModalRequest;
using testsupport::ModalScript;
using testsupport::TempDir;

// A page of 300 by 400 points without margins.
const std::string kSmallPage = "KestrixPageSetup/1;printer=;page=custom:300x400pt;"
                               "orientation=portrait;margins=0,0,0,0pt";

// Scans the square of side 2r + 1 around (x, y) and returns at the first dark pixel; probes that
// fall outside the image are skipped, so near an edge only the part inside is searched. With r = 2
// it tests 25 pixels, which tolerates a line drawn a pixel or two off.
bool anyDarkNear(const RgbImage& image, int x, int y, int r)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (x + dx >= 0 && y + dy >= 0 && x + dx < image.width && y + dy < image.height &&
                isDark(image.at(x + dx, y + dy)))
                return true;
    return false;
}

bool isPlainWhite(Color c)
{
    // Each channel must exceed 230, so any gray or tinted pixel counts as not plain white.
    return c.r > 230 && c.g > 230 && c.b > 230;
}

// The outline of an arrow with its tip at (x, y) in drawing units, in an image of `scale`
// pixels to the unit.
void expectArrow(const RgbImage& image, int x, int y, bool down, int scale)
{
    // The sign of the step from the tip back along the shaft: a down arrow has its tip at the
    // bottom and its shaft above, at smaller y, hence -1.
    const int tail = down ? -1 : 1;
    // The search radius is one drawing unit in pixels, so the probes tolerate an offset of up to
    // one unit.
    const int r = scale;
    auto at = [scale](int v) { return v * scale; };
    // For the down arrow with its tip at (70, 129) at scale 2, the tip is probed at pixel (140,
    // 258), the shaft's sides at (120, 198) and (160, 198), and the tail at (140, 158).
    EXPECT_TRUE(anyDarkNear(image, at(x), at(y), r)) << "tip " << x << "," << y;
    EXPECT_TRUE(anyDarkNear(image, at(x - 10), at(y + tail * 30), r)) << "shaft's left side";
    EXPECT_TRUE(anyDarkNear(image, at(x + 10), at(y + tail * 30), r)) << "shaft's right side";
    EXPECT_TRUE(anyDarkNear(image, at(x), at(y + tail * 50), r)) << "tail";
    // The axis point 30 units back must be white, so the arrow is an outline; the point 6 units
    // past the tip must be white too.
    EXPECT_TRUE(isPlainWhite(image.at(at(x), at(y + tail * 30)))) << "not filled";
    EXPECT_TRUE(isPlainWhite(image.at(at(x), at(y - tail * 6)))) << "nothing beyond the tip";
}

// Each test needs its output settings file removed and the screen's layout values recorded before
// it runs.
class ForceFieldOutputTest : public fftest::ForceFieldTest {
protected:
    void SetUp() override
    {
        ForceFieldTest::SetUp();
        // The print settings file in the preferences folder; remove_all returns without error when
        // it is absent.
        mSettings = platform::File::preferencesFolder()->child("KestrixPrint.dat").absolutePath();
        std::filesystem::remove_all(mSettings);
        // xstep and ymax are read only after painting, so they hold the painted screen's values as
        // the baseline.
        paint();
        mXstep = ff().xstep;
        mYmax = ff().ymax;
    }
    void TearDown() override
    {
        // Removed again so a settings file written by this test cannot reach the next one.
        std::filesystem::remove_all(mSettings);
        ForceFieldTest::TearDown();
    }

    // Print and Save as Picture must not leave their own scale in the fields the screen uses.
    void expectScreenValuesKept()
    {
        EXPECT_EQ(ff().xstep, mXstep);
        EXPECT_EQ(ff().ymax, mYmax);
    }

    std::string mSettings;
    TempDir mDir;
    int32_t mXstep = 0;
    float mYmax = 0;
};

// --- Page Setup and Print ---

TEST_F(ForceFieldOutputTest, PageSetupKeepsTheConfirmedSettingsInTheFile)
{
    // The page setup dialog is answered with its button 1, and the file must then hold exactly the
    // main window's setup string.
    ModalScript script;
    script.expect(Kind::PageSetup, [](const ModalRequest&) { return ModalAnswer::button(1); });
    ff()._FilePageSetup_Action();
    EXPECT_EQ(TempDir::read(mSettings), main().p.setupString());
}

TEST_F(ForceFieldOutputTest, PrintDrawsOnePageScaledToItWithoutTheScreensBackground)
{
    // A missing tool fails the test with the package to install instead of skipping it.
    ASSERT_TRUE(imagetools::hasTool("pdftoppm"))
        << imagetools::missingTool("pdftoppm", "poppler-utils");
    // Columns 300 / 5 = 60 apart; the largest score, 400, lies 400 / 3.2 = 125 points from its
    // base line, so the scores of +-200 lie 62.5 from theirs (66.7 and 333.3).
    testsupport::LoadDocument(main(), {{"Issue"}, {"A", 10, 20}, {"B", -10, 20}, {"C", 40, 10}});
    // A stored page means no Page Setup dialog comes before Print, as the test at the end of this
    // group shows happens without a settings file.
    TempDir::write(mSettings, kSmallPage);
    const std::string pdf = mDir.file("page.pdf");
    ModalScript script;
    script.expect(Kind::Print, [&](const ModalRequest&) { return ModalAnswer::file(pdf); });
    ff()._FilePrint_Action();
    // Every expected dialog must have appeared, or the PDF checks below would run on a file that
    // does not exist.
    ASSERT_TRUE(script.done());
    EXPECT_EQ(imagetools::pdfPageCount(pdf), 1);
    // Rendered at 144 pixels per inch, twice the PDF's 72 points per inch, hence scale 2 in the
    // probes below.
    const auto page = imagetools::renderPdf(pdf, 144);
    ASSERT_TRUE(page);
    // A's score 10 × 20 = 200 puts its tip 62.5 below the upper base line, 66.7 + 62.5 ≈ 129, in
    // the column at x 70; B's score of -200 puts its tip 62.5 above the lower one, 333.3 - 62.5 ≈
    // 270, at x 130.
    expectArrow(*page, 70, 129, true, 2);
    expectArrow(*page, 130, 270, false, 2);
    EXPECT_TRUE(isPlainWhite(page->at(10, 100))) << "no gradient on paper";
    EXPECT_TRUE(anyDarkNear(*page, 2 * 100, 2 * 190, 2)) << "the band's outline";
    EXPECT_TRUE(isPlainWhite(page->at(2 * 30, 2 * 195))) << "the band is not filled";
    // Player 3's value is C's 40 × 10, the largest score the page is scaled to.
    EXPECT_FLOAT_EQ(ff().posn[3], 400);
    expectScreenValuesKept();
}

// The real print dialog, worked by its own controls: the page turned in its properties is the
// page that the diagram fills, and the settings file keeps what it held.
TEST_F(ForceFieldOutputTest, ThePageTurnedInTheRealPrintDialogIsThePageTheDiagramFills)
{
    ASSERT_TRUE(imagetools::hasTool("pdftoppm"))
        << imagetools::missingTool("pdftoppm", "poppler-utils");
    // A portrait A4 page; the test turns it in the dialog and then checks the stored setting kept
    // it upright.
    const std::string upright =
        "KestrixPageSetup/1;printer=;page=A4;orientation=portrait;margins=0,0,0,0pt";
    TempDir::write(mSettings, upright);
    const std::string pdf = mDir.file("turned.pdf");
    {
        // Each handler answers the next real dialog that appears: the print dialog's "..." and
        // "Properties" open the file chooser and the properties dialog, answered by the second and
        // third handlers, before its "Print".
        platform::testing::RealDialogs dialogs;
        dialogs
            .then([](platform::testing::RealDialog& d) {
                EXPECT_TRUE(d.press("..."));
                EXPECT_TRUE(d.press("Properties"));
                EXPECT_TRUE(d.press("Print"));
            })
            .then([&pdf](platform::testing::RealDialog& d) {
                d.typeFileName(pdf);
                EXPECT_TRUE(d.press("Save"));
            })
            .then([](platform::testing::RealDialog& d) {
                EXPECT_TRUE(d.press("Landscape"));
                EXPECT_TRUE(d.press("OK"));
            });
        // The window is activated so the menu item acts on the force field, as a user's choice
        // would.
        platform::testing::activate(ff());
        EXPECT_TRUE(platform::testing::chooseMenuItem("FilePrint"));
        EXPECT_TRUE(dialogs.done());
        // No dialog appeared that the handlers did not answer.
        EXPECT_EQ(dialogs.unanswered(), std::vector<std::string>{});
    }
    // At 72 pixels per inch one pixel is one point, so a landscape A4 page is 842 by 595.
    const auto page = imagetools::renderPdf(pdf, 72);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->width, 842);
    ASSERT_EQ(page->height, 595);
    // The frame runs along the page's edges, the band across its middle (rows 287 and 306).
    EXPECT_TRUE(anyDarkNear(*page, 841, 100, 1)) << "the frame's right side";
    EXPECT_TRUE(anyDarkNear(*page, 30, 593, 1)) << "the frame's bottom";
    EXPECT_TRUE(anyDarkNear(*page, 800, 287, 1)) << "the band's top";
    EXPECT_TRUE(anyDarkNear(*page, 800, 306, 1)) << "the band's bottom";
    EXPECT_TRUE(isPlainWhite(page->at(800, 397)));
    // The landscape turn applies to this print only; the settings file keeps the upright page.
    EXPECT_EQ(TempDir::read(mSettings), upright);
    expectScreenValuesKept();
}

class ForceFieldFailingPrintTest
    : public ForceFieldOutputTest,
      public ::testing::WithParamInterface<testsupport::UnwritableFile> {};

INSTANTIATE_TEST_SUITE_P(Files, ForceFieldFailingPrintTest,
                         ::testing::ValuesIn(testsupport::UnwritableFiles()),
                         testsupport::UnwritableFileName);

TEST_P(ForceFieldFailingPrintTest, IsReportedAndLeavesTheDocumentAndTheScreenAsTheyWere)
{
    TempDir::write(mSettings, kSmallPage);
    // The file name goes into the window title that the failure report must show.
    main().InFileName = "budget.dat";
    testsupport::ExpectFailedPrint([this] { ff()._FilePrint_Action(); },
                                   "Force Field Analysis - budget.dat", GetParam().path(mDir),
                                   mDir);
    // The player and the change flag keep the values loaded by the fixture.
    EXPECT_EQ(main().Player[1].Position, 10);
    EXPECT_FALSE(main().FileChanged);
    expectScreenValuesKept();

    // The program goes on: the next print is whole.
    const std::string pdf = mDir.file("page.pdf");
    // A second print to a writable file checks that the failure left nothing that stops printing.
    ModalScript script;
    script.expect(Kind::Print, [&](const ModalRequest&) { return ModalAnswer::file(pdf); });
    ff()._FilePrint_Action();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(imagetools::pdfPageCount(pdf), 1);
}

TEST_F(ForceFieldOutputTest, WithoutASettingsFilePageSetupComesFirstAndACancelStoresNothing)
{
    ModalScript script;
    // Both dialogs are cancelled; done() confirms every dialog the script expects appeared.
    script.cancel(Kind::PageSetup).cancel(Kind::Print);
    ff()._FilePrint_Action();
    EXPECT_TRUE(script.done());
    // No settings file is written when Page Setup is cancelled.
    EXPECT_FALSE(std::filesystem::exists(mSettings));
    expectScreenValuesKept();
}

class ForceFieldWholePageTest : public ForceFieldOutputTest,
                                public ::testing::WithParamInterface<testsupport::StandardPage> {};

INSTANTIATE_TEST_SUITE_P(Pages, ForceFieldWholePageTest,
                         ::testing::ValuesIn(testsupport::StandardPages()),
                         testsupport::StandardPageName);

TEST_P(ForceFieldWholePageTest, EveryCaptionAndTheCentralIssueLieOnThePage)
{
    ASSERT_TRUE(imagetools::hasTool("pdftotext"))
        << imagetools::missingTool("pdftotext", "poppler-utils");
    // Long names by the first and the last column, above and below the band.
    testsupport::LoadDocument(main(), {{"Local transport and planning issue"},
                                       {"Chamber of Commerce", 100, 100},
                                       {"Unions", -50, 30},
                                       {"Residents of the old town", -100, 90}});
    // Captions are switched on so the long names are drawn and their words reach the PDF's text.
    ff().CaptionsOn = true;
    TempDir::write(mSettings, GetParam().setupString);
    const std::string pdf = mDir.file("page.pdf");
    ModalScript script;
    script.expect(Kind::Print, [&](const ModalRequest&) { return ModalAnswer::file(pdf); });
    ff()._FilePrint_Action();
    const auto printed = testsupport::ReadPrintedPdf(pdf, GetParam().setupString);
    ASSERT_TRUE(printed);
    // No word of the printed text lies outside the page's printable area for this page setup.
    EXPECT_EQ(printed->wordsOffTheArea(), std::vector<std::string>{});
    for (const char* word :
         {"Local", "issue", "Chamber", "Commerce", "Unions", "Residents", "town"})
        EXPECT_TRUE(printed->page.find(word)) << word;
}

// --- Save as Picture ---

TEST_F(ForceFieldOutputTest, ThePictureIsThePrintedDrawingAtTheCanvasSize)
{
    ASSERT_TRUE(imagetools::hasTool("convert"))
        << imagetools::missingTool("convert", "imagemagick");
    // Columns 129 apart; the largest score, 400, is drawn H / 3.2 = 203.75 from its base line
    // (the screen would use 5 units to the pixel); a supporter of importance 0 goes below.
    testsupport::LoadDocument(main(), {{"Issue"}, {"A", 10, 40}, {"B", -10, 40}, {"Z", 30, 0}});
    // The new players change the screen's layout, so the canvas is painted again and the baseline
    // values are taken afresh.
    paint();
    mXstep = ff().xstep;
    mYmax = ff().ymax;
    const std::string path = mDir.file("ff.pict");
    ModalScript script;
    script.expect(Kind::SaveFile, [&](const ModalRequest& r) {
        // The save dialog must offer the picture type and the default file name.
        EXPECT_EQ(r.filter, "image/pict");
        EXPECT_EQ(r.defaultName, "Kestrix.pict");
        return ModalAnswer::file(path);
    });
    ff()._FileSaveasPicture_Action();
    const auto picture = imagetools::decodePict(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, fftest::kCanvasWidth);
    EXPECT_EQ(picture->height, fftest::kCanvasHeight);
    // Columns lie 129 apart from x 10, at 139, 268 and 397; Z, with importance 0, is drawn below
    // as the up arrow at (397, 543).
    expectArrow(*picture, 139, 312, true, 1);
    expectArrow(*picture, 268, 339, false, 1);
    expectArrow(*picture, 397, 543, false, 1);
    // Nothing is drawn where the screen's own layout would put Z, so the picture uses the printed
    // drawing's layout.
    EXPECT_FALSE(anyDarkNear(*picture, 397, 108, 3)) << "where the screen puts it";
    EXPECT_TRUE(isPlainWhite(picture->at(5, 50))) << "no gradient";
    expectScreenValuesKept();
}

TEST_F(ForceFieldOutputTest, CancellingTheSaveDialogWritesNothing)
{
    ModalScript script;
    script.cancel(Kind::SaveFile);
    ff()._FileSaveasPicture_Action();
    EXPECT_TRUE(script.done());
    // Cancelling leaves the temporary folder with no file at all.
    EXPECT_TRUE(std::filesystem::is_empty(mDir.path()));
}

TEST_F(ForceFieldOutputTest, AFileThatCannotBeWrittenIsReportedAndLeavesNone)
{
    // A path inside a folder that does not exist, so creating the file fails.
    const std::string path = mDir.file("no such folder") + "/Kestrix.pict";
    ModalScript script;
    // The save dialog is answered with that path, and the script then expects the error message.
    script.saveFile(path).message("Problem creating file ...");
    ff()._FileSaveasPicture_Action();
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
