/*
 * Checks PrinterSetup's setup strings, the page setup and print dialogs, how a print fails, and
 * what ends up on the printed page. Setup strings must round-trip byte for byte, and a damaged
 * string must reset to the defaults. Dialogs are answered by a ModalScript or worked through the
 * real dialogs, and each print goes through OpenPrinterDialog and then PrintedPage::print with a
 * drawing function, which returns a PrintResult. The failure tests show that an unwritable file, a
 * failing write step, a refused queue step or a throwing drawing leaves no partial file and no
 * half-sent job. Page contents are checked by rendering the PDF with pdftoppm and pdfinfo at 144
 * dpi, where a point is two pixels and the printable area starts at the left and top margins.
 */
#include "platform/graphics.h"
#include "platform/picture.h"
#include "platform/printing.h"
#include "platform/testing.h"

#include "tests/support/failing_print.h"
#include "tests/support/image_tools.h"
#include "tests/support/modal_script.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

using namespace platform;
using imagetools::RgbImage;
using platform::testing::FakePrintQueue;
using platform::testing::FileWriteFault;
using testsupport::Kind;
using testsupport::ModalAnswer;
using testsupport::ModalRequest;
using testsupport::ModalScript;
using testsupport::TempDir;

namespace {

// Full A4 paper is 595 x 842 points; with 10-point margins on every side the printable area is 575
// x 822, as the A4 SetupCase expects.
const std::string kA4 = "KestrixPageSetup/1;printer=;page=A4;orientation=portrait;"
                        "margins=10,10,10,10pt";
// Margins run left, top, right, bottom: landscape Letter paper (792 x 612) leaves 792-36-18 = 738
// wide and 612-54-72 = 486 high, the LetterLandscape case's size.
const std::string kLetterLandscape = "KestrixPageSetup/1;printer=;page=Letter;"
                                     "orientation=landscape;margins=36,54,18,72pt";
// A custom size with no margins, so the printable area is the whole 300 x 400 paper.
const std::string kCustom = "KestrixPageSetup/1;printer=;page=custom:300x400pt;"
                            "orientation=portrait;margins=0,0,0,0pt";

// One setup string to round-trip; name becomes the gtest case name through the instantiation's
// name lambda.
struct SetupCase {
    const char* name;
    std::string text;
    int32_t width; ///< the printable area in points; 0 when not checked
    // Expected printable height in points, skipped together with width when width is 0.
    int32_t height;
};

class SetupStringTest : public ::testing::TestWithParam<SetupCase> {};

// The last two cases cover millimetres, inches, landscape custom paper and a percent-encoded
// printer name; only their round trip is checked, not their size.
INSTANTIATE_TEST_SUITE_P(
    Settings, SetupStringTest,
    ::testing::Values(SetupCase{"A4", kA4, 575, 822},
                      SetupCase{"LetterLandscape", kLetterLandscape, 738, 486},
                      SetupCase{"CustomSize", kCustom, 300, 400},
                      SetupCase{"CustomLandscapeInMillimetres",
                                "KestrixPageSetup/1;printer=;page=custom:100.5x200.25mm;"
                                "orientation=landscape;margins=12.7,0,6.35,25.4mm",
                                0, 0},
                      SetupCase{"NamedPrinter",
                                "KestrixPageSetup/1;printer=Office%20Laser%3B%202%3D%C3%A9;page=A5;"
                                "orientation=portrait;margins=0.5,0.25,0.5,0.25in",
                                0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SetupStringTest, RestoresExactlyWhatItGave)
{
    const SetupCase& c = GetParam();
    PrinterSetup setup;
    // The string must be recognised before it is applied, and must then be written back byte for
    // byte, not merely as an equivalent setup.
    EXPECT_TRUE(PrinterSetup::isSetupString(c.text));
    setup.setSetupString(c.text);
    EXPECT_EQ(setup.setupString(), c.text);
    // Width 0 marks a case whose printable size is not checked.
    if (c.width != 0) {
        EXPECT_EQ(setup.width(), c.width);
        EXPECT_EQ(setup.height(), c.height);
    }
    // A byte-order mark and a line end that an editor added do no harm.
    PrinterSetup again;
    EXPECT_TRUE(PrinterSetup::isSetupString("\xEF\xBB\xBF" + setup.setupString() + "\n"));
    again.setSetupString("\xEF\xBB\xBF" + setup.setupString() + "\n");
    // Both additions are dropped on reading, so the string written back is the plain original and
    // the size matches the first setup's.
    EXPECT_EQ(again.setupString(), c.text);
    EXPECT_EQ(again.width(), setup.width());
    EXPECT_EQ(again.height(), setup.height());
}

// The default setup's own string is valid: loading it over a Letter landscape setup restores the
// defaults, and the default printable area is not empty.
TEST(PrinterSetupTest, ANewSetupsStringRestoresTheSameSetup)
{
    const PrinterSetup fresh;
    PrinterSetup setup;
    setup.setSetupString(kLetterLandscape);
    setup.setSetupString(fresh.setupString());
    EXPECT_EQ(setup.setupString(), fresh.setupString());
    EXPECT_EQ(setup.width(), fresh.width());
    EXPECT_GT(fresh.width(), 0);
    EXPECT_GT(fresh.height(), 0);
}

// Each parameter is a text that isSetupString must refuse and setSetupString must treat as the
// defaults.
class DamagedSetupStringTest : public ::testing::TestWithParam<std::string> {};

// Some refused cases: format version 2, page before printer, an extra copies field, three margins,
// the unit km, a negative or nan margin, 10.0 written for 10, a bad percent escape, zero paper
// width, and A4 margins of 300 left and 300 right, which take 600 of the 595 points and leave no
// width.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedSetupStringTest,
    ::testing::Values(
        "", " \n", "garbage", std::string("\0\xff\x01", 3),
        // Another program's or version's settings.
        "<?xml version=\"1.0\"?><dict/>",
        "KestrixPageSetup/2;printer=;page=A4;orientation=portrait;margins=10,10,10,10pt",
        // Cut short, or with a field missing, added or changed.
        kLetterLandscape.substr(0, kLetterLandscape.size() / 2),
        "KestrixPageSetup/1;printer=;page=A4;orientation=portrait", kA4 + ";copies=2",
        "KestrixPageSetup/1;page=A4;printer=;orientation=portrait;margins=10,10,10,10pt",
        "KestrixPageSetup/1;printer=;page=A99;orientation=portrait;margins=10,10,10,10pt",
        "KestrixPageSetup/1;printer=;page=A4;orientation=sideways;margins=10,10,10,10pt",
        "KestrixPageSetup/1;printer=;page=A4;orientation=portrait;margins=10,10,10pt",
        "KestrixPageSetup/1;printer=;page=A4;orientation=portrait;margins=10,10,10,10km",
        "KestrixPageSetup/1;printer=;page=A4;orientation=portrait;margins=-1,10,10,10pt",
        "KestrixPageSetup/1;printer=;page=A4;orientation=portrait;margins=nan,10,10,10pt",
        "KestrixPageSetup/1;printer=;page=A4;orientation=portrait;margins=10.0,10,10,10pt",
        "KestrixPageSetup/1;printer=%ZZ;page=A4;orientation=portrait;margins=10,10,10,10pt",
        "KestrixPageSetup/1;printer=;page=custom:0x400pt;orientation=portrait;"
        "margins=0,0,0,0pt",
        // Margins that leave nothing to print on.
        "KestrixPageSetup/1;printer=;page=A4;orientation=portrait;margins=300,10,300,10pt"));

// Letter landscape is loaded first so a refused string visibly resets to the defaults instead of
// leaving the previous setup in place.
TEST_P(DamagedSetupStringTest, IsNoSetupStringAndGivesTheDefaults)
{
    const PrinterSetup fresh;
    PrinterSetup setup;
    setup.setSetupString(kLetterLandscape);
    EXPECT_FALSE(PrinterSetup::isSetupString(GetParam()));
    setup.setSetupString(GetParam());
    EXPECT_EQ(setup.setupString(), fresh.setupString());
    EXPECT_EQ(setup.width(), fresh.width());
    EXPECT_EQ(setup.height(), fresh.height());
}

// Button 1 confirms and returns true, while button 0 and a cancel return false; the setup string
// stays as loaded through all three scripted dialogs.
TEST(PrinterSetupTest, ThePageSetupDialogIsConfirmedOnlyByChoice1)
{
    PrinterSetup setup;
    setup.setSetupString(kLetterLandscape);
    ModalScript script;
    script.expect(Kind::PageSetup, [](const ModalRequest&) { return ModalAnswer::button(1); })
        .expect(Kind::PageSetup, [](const ModalRequest&) { return ModalAnswer::button(0); })
        .cancel(Kind::PageSetup);
    EXPECT_TRUE(setup.pageSetupDialog());
    EXPECT_FALSE(setup.pageSetupDialog());
    EXPECT_FALSE(setup.pageSetupDialog());
    EXPECT_TRUE(script.done());
    EXPECT_EQ(setup.setupString(), kLetterLandscape);
}

// The print dialog is answered once with a cancel and once with OK, and the test expects no page
// for either answer.
TEST(PrintDialogTest, CancellingGivesNoPage)
{
    PrinterSetup setup;
    ModalScript script;
    script.cancel(Kind::Print).expect(Kind::Print, [](const ModalRequest&) {
        return ModalAnswer::ok();
    });
    EXPECT_EQ(OpenPrinterDialog(setup, "Job"), nullptr);
    EXPECT_EQ(OpenPrinterDialog(setup, "Job"), nullptr);
    EXPECT_TRUE(script.done());
}

// --- A page that cannot be printed is not printed at all ---

class PrintFailureTest : public ::testing::Test {
protected:
    /// Prints one page drawn by `draw` to the PDF file `pdf`, as the print dialog chose it.
    /// The platform shows no message of its own: `script` fails the test on any.
    PrintResult printTo(const std::string& pdf, ModalScript& script,
                        const std::function<void(Graphics&)>& draw)
    {
        // The scripted answer picks the PDF file as the print dialog's destination.
        script.expect(Kind::Print, [pdf](const ModalRequest&) { return ModalAnswer::file(pdf); });
        const auto page = OpenPrinterDialog(setup, "Spider plot - budget.dat");
        // With no page, the failure is recorded and NotStarted returned; no caller expects
        // NotStarted, so its result check fails as well.
        if (!page) {
            ADD_FAILURE() << "the print dialog gave no page";
            return PrintResult::NotStarted;
        }
        return page->print(draw);
    }

    // Any small dark fill will do here: the failure tests check whether the page gets through, not
    // what it shows.
    static void drawSomething(Graphics& g) { g.fillRect(10, 10, 100, 50); }

    /// The page of the real print dialog, worked as a person works it: its file button's dialog
    /// names `pdf`, `choose` makes the person's other choices, then Print.
    std::unique_ptr<platform::PrintedPage>
    printThroughRealDialog(const std::string& pdf,
                           const std::function<void(platform::testing::RealDialog&)>& choose)
    {
        // Handlers are queued in the order the dialogs appear: first the print dialog, then the
        // file dialog its "..." button opens, which the second handler answers with pdf.
        platform::testing::RealDialogs dialogs;
        dialogs.then([&choose](platform::testing::RealDialog& d) {
            EXPECT_TRUE(d.press("..."));
            choose(d);
            EXPECT_TRUE(d.press("Print"));
        });
        dialogs.then([pdf](platform::testing::RealDialog& d) {
            d.typeFileName(pdf);
            EXPECT_TRUE(d.press("Save"));
        });
        auto page = OpenPrinterDialog(setup, "Job");
        // Every queued handler must have run, and no dialog may have appeared without one.
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(dialogs.unanswered(), std::vector<std::string>{});
        return page;
    }

    // Each test gets a fresh default setup and its own temporary directory, whose listing shows
    // that no stray files were made.
    PrinterSetup setup;
    TempDir dir;
};

// Parameterised over the support library's unwritable destinations, each giving its path inside
// the test's directory.
class UnwritableFileTest : public PrintFailureTest,
                           public ::testing::WithParamInterface<testsupport::UnwritableFile> {};

INSTANTIATE_TEST_SUITE_P(Files, UnwritableFileTest,
                         ::testing::ValuesIn(testsupport::UnwritableFiles()),
                         testsupport::UnwritableFileName);

TEST_P(UnwritableFileTest, IsReportedAndLeavesNothingBehind)
{
    const std::string pdf = GetParam().path(dir);
    // The destination's file type is recorded before printing, so it can be shown afterwards that
    // a device or other special file was not replaced.
    const auto type = std::filesystem::status(pdf).type();
    const std::vector<std::string> before = dir.names();
    ModalScript script;
    EXPECT_EQ(printTo(pdf, script, drawSomething), PrintResult::NotDelivered);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(std::filesystem::status(pdf).type(), type) << "a device stays a device";
    EXPECT_EQ(dir.names(), before) << "no file made, not even a temporary one";
}

// The real fault behind a page that the file does not take: each failing step of the write.
class PdfWriteFaultTest : public PrintFailureTest,
                          public ::testing::WithParamInterface<FileWriteFault::Step> {};

// Only ShortWrite, Sync and Rename are instantiated; in the name lambda, Rename and the other
// enumerators it lists break out to the final return of "Rename".
INSTANTIATE_TEST_SUITE_P(Steps, PdfWriteFaultTest,
                         ::testing::Values(FileWriteFault::Step::ShortWrite,
                                           FileWriteFault::Step::Sync,
                                           FileWriteFault::Step::Rename),
                         [](const ::testing::TestParamInfo<FileWriteFault::Step>& info) {
                             switch (info.param) {
                             case FileWriteFault::Step::ShortWrite:
                                 return "ShortWrite";
                             case FileWriteFault::Step::Sync:
                                 return "Sync";
                             case FileWriteFault::Step::Rename:
                             case FileWriteFault::Step::Kill:
                             case FileWriteFault::Step::Stop:
                                 break;
                             }
                             return "Rename";
                         });

// A previous file is put in place so the test can show that no failing step replaces or truncates
// it, and that no temporary file is left beside it.
TEST_P(PdfWriteFaultTest, LeavesTheLastPageAsItWas)
{
    const std::string pdf = dir.file("page.pdf");
    TempDir::write(pdf, "the last page printed");
    ModalScript script;
    {
        // The fault is active only inside this block, so the checks below run with file writes
        // working normally.
        const FileWriteFault fault(GetParam());
        EXPECT_EQ(printTo(pdf, script, drawSomething), PrintResult::NotDelivered);
    }
    EXPECT_TRUE(script.done());
    EXPECT_EQ(TempDir::read(pdf), "the last page printed");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"page.pdf"});
}

// A page for a printer goes to its queue as one job; a job the queue does not take whole is
// cancelled, and nothing is said to have printed.
struct QueueCase {
    const char* name;
    // The queue step at which FakePrintQueue fails; None lets every step succeed.
    FakePrintQueue::Step failAt;
    // The calls the queue must see, in order: any failure after the job is created ends with
    // cancel, while a refused create leaves nothing to cancel.
    std::vector<std::string> steps;
};

class PrintQueueTest : public PrintFailureTest, public ::testing::WithParamInterface<QueueCase> {};

INSTANTIATE_TEST_SUITE_P(
    Steps, PrintQueueTest,
    ::testing::Values(
        QueueCase{"Printed", FakePrintQueue::Step::None, {"create", "start", "write", "finish"}},
        QueueCase{"Refused", FakePrintQueue::Step::CreateJob, {"create"}},
        QueueCase{"NotStarted", FakePrintQueue::Step::StartDocument, {"create", "start", "cancel"}},
        QueueCase{
            "NotWritten", FakePrintQueue::Step::WriteData, {"create", "start", "write", "cancel"}},
        QueueCase{"NotFinished",
                  FakePrintQueue::Step::FinishDocument,
                  {"create", "start", "write", "finish", "cancel"}}),
    [](const ::testing::TestParamInfo<QueueCase>& info) { return std::string(info.param.name); });

TEST_P(PrintQueueTest, SendsOneJobOrCancelsIt)
{
    const QueueCase& c = GetParam();
    FakePrintQueue queue("office/duplex", c.failAt);
    // Letter landscape, so the media and orientation options sent with the job can be checked.
    setup.setSetupString(kLetterLandscape);
    ModalScript script;
    script.expect(Kind::Print, [](const ModalRequest&) { return ModalAnswer::ok(); });
    const auto page = OpenPrinterDialog(setup, "Graph - budget.dat");
    ASSERT_NE(page, nullptr);
    // Only a fully successful queue gives Printed; a failure at any step, even the final finish,
    // gives NotDelivered.
    const PrintResult expected =
        c.failAt == FakePrintQueue::Step::None ? PrintResult::Printed : PrintResult::NotDelivered;
    EXPECT_EQ(page->print(drawSomething), expected);
    EXPECT_TRUE(script.done()) << "the platform shows no message";
    EXPECT_EQ(queue.steps(), c.steps);
    EXPECT_EQ(queue.title(), "Graph - budget.dat");
    const std::vector<std::string>& options = queue.options();
    // The options must include the paper, single-sided printing and the landscape flag, in exactly
    // these spellings.
    for (const char* option : {"media=Letter", "sides=one-sided", "landscape="})
        EXPECT_NE(std::find(options.begin(), options.end(), option), options.end()) << option;
    // The document is complete only when the write step succeeded, which happens with None and
    // with a failure at finish.
    if (c.failAt == FakePrintQueue::Step::None ||
        c.failAt == FakePrintQueue::Step::FinishDocument) {
        EXPECT_EQ(queue.document().rfind("%PDF-", 0), 0u) << "the whole page, as a PDF";
    }
    EXPECT_TRUE(dir.names().empty()) << "nothing goes to a file";
}

// Both a std::exception and a thrown int are caught and reported as DrawingThrew; the earlier file
// stays unchanged and no temporary file is left in the directory.
TEST_F(PrintFailureTest, ADrawingThatThrowsIsAbortedAndTheFileKeptAsItWas)
{
    const std::string pdf = dir.file("page.pdf");
    TempDir::write(pdf, "the last page printed");
    ModalScript script;
    EXPECT_EQ(printTo(pdf, script,
                      [](Graphics& g) {
                          drawSomething(g);
                          throw std::runtime_error("out of something");
                      }),
              PrintResult::DrawingThrew);
    EXPECT_EQ(printTo(pdf, script, [](Graphics&) { throw 42; }), PrintResult::DrawingThrew);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(TempDir::read(pdf), "the last page printed");
    EXPECT_EQ(testsupport::TempDir::names(dir.path()), std::vector<std::string>{"page.pdf"});

    // A whole page then takes the file's place.
    EXPECT_EQ(printTo(pdf, script, drawSomething), PrintResult::Printed);
    // The replacement file holds exactly one page, with nothing from the two aborted prints.
    EXPECT_EQ(imagetools::pdfPageCount(pdf), 1);
}

// Opening the dialog and dropping the page without printing must not create the chosen file.
TEST_F(PrintFailureTest, APageNeverPrintedLeavesNoFile)
{
    const std::string pdf = dir.file("page.pdf");
    ModalScript script;
    script.expect(Kind::Print, [pdf](const ModalRequest&) { return ModalAnswer::file(pdf); });
    OpenPrinterDialog(setup, "Job").reset();
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintFailureTest, TheJobIsNamedInTheDialogAndInThePdf)
{
    const std::string pdf = dir.file("page.pdf");
    ModalScript script;
    script.expect(Kind::Print, [pdf](const ModalRequest& r) {
        EXPECT_EQ(r.title, "Position vs. Importance - budget.dat");
        return ModalAnswer::file(pdf);
    });
    const auto page = OpenPrinterDialog(setup, "Position vs. Importance - budget.dat");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->print(drawSomething), PrintResult::Printed);
    EXPECT_EQ(page->print(drawSomething), PrintResult::NotStarted) << "a page prints once";
    // The title must follow pdfinfo's "Title:" label after a space.
    const auto info = imagetools::run("pdfinfo " + imagetools::quote(pdf));
    ASSERT_TRUE(info);
    const size_t title = info->find("Title:");
    ASSERT_NE(title, std::string::npos) << *info;
    // If Title is the last line, end is npos and substr takes the rest of the output.
    const size_t end = info->find('\n', title);
    EXPECT_NE(info->substr(title, end - title).find(" Position vs. Importance - budget.dat"),
              std::string::npos)
        << *info;
}

// --- The printed page, checked through the PDF it makes ---

constexpr int kDpi = 144; // the resolution pages are rendered at: 2 pixels a point
// With kDpi 144, kScale is 2, so a 10-point margin becomes 20 pixels.
constexpr double kScale = kDpi / 72.0;

using imagetools::PdfInfo;
using imagetools::pdfInfo;

// Dark means a channel sum below 384, an average below 128; pure red (255,0,0) sums to 255 and so
// counts as dark.
bool isDark(platform::Color c)
{
    return c.r + c.g + c.b < 3 * 128;
}

/// The first and last dark pixel of a row (or column) of the image, in pixels.
std::pair<int, int> darkSpan(const RgbImage& image, int fixed, bool alongRow, int from, int to)
{
    // With alongRow true, i runs along x on row fixed, otherwise along y in column fixed, over
    // [from, to); both values stay -1 when no pixel in range is dark.
    int first = -1;
    int last = -1;
    for (int i = from; i < to; ++i) {
        const bool dark = alongRow ? isDark(image.at(i, fixed)) : isDark(image.at(fixed, i));
        if (dark) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return {first, last};
}

/// The bounding box of the dark pixels: left, top, width, height.
std::array<int, 4> inkBox(const RgbImage& image)
{
    // The start values make an image with no dark pixel return a width of -image.width and a
    // height of -image.height, so a size check on the result fails rather than passing on a blank
    // image.
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (isDark(image.at(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {left, top, right - left + 1, bottom - top + 1};
}

class PrintedPageTest : public ::testing::Test {
protected:
    // Rendering and page inspection need pdftoppm and pdfinfo; without them each test stops with a
    // hint naming the package to install.
    void SetUp() override
    {
        ASSERT_TRUE(imagetools::hasTool("pdftoppm"))
            << imagetools::missingTool("pdftoppm", "poppler-utils");
        ASSERT_TRUE(imagetools::hasTool("pdfinfo"))
            << imagetools::missingTool("pdfinfo", "poppler-utils");
    }

    /// Prints one page through the print dialog, answered with the PDF file `pdf`.
    template <typename Draw> void print(PrinterSetup& setup, const std::string& pdf, Draw draw)
    {
        ModalScript script;
        script.expect(Kind::Print, [&](const ModalRequest&) { return ModalAnswer::file(pdf); });
        const auto page = OpenPrinterDialog(setup, "Job");
        // An ASSERT in this void helper returns only from the helper; the caller goes on, and its
        // own checks on the missing file fail.
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->print(draw), PrintResult::Printed);
        EXPECT_TRUE(script.done());
    }

    TempDir mDir;
};

struct PageCase {
    const char* name;
    std::string setup;
    // Full paper size as pdfinfo reports it, not the printable area.
    double paperWidth; ///< points
    double paperHeight;
    // Where the printable area begins on the paper; Graphics coordinates are measured from this
    // corner.
    int marginLeft; ///< points
    int marginTop;
};

class PrintedPageLayoutTest : public PrintedPageTest,
                              public ::testing::WithParamInterface<PageCase> {};

INSTANTIATE_TEST_SUITE_P(Pages, PrintedPageLayoutTest,
                         ::testing::Values(PageCase{"A4", kA4, 595, 842, 10, 10},
                                           PageCase{"LetterLandscape", kLetterLandscape, 792, 612,
                                                    36, 54},
                                           PageCase{"CustomSize", kCustom, 300, 400, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(PrintedPageLayoutTest, DrawsOnePageInPointsFromThePrintableAreasCorner)
{
    const PageCase& c = GetParam();
    PrinterSetup setup;
    setup.setSetupString(c.setup);
    const std::string pdf = mDir.file("page.pdf");
    int32_t width = 0;
    int32_t height = 0;
    // The draw function records the Graphics size, which must equal the setup's printable area in
    // points.
    print(setup, pdf, [&](Graphics& g) {
        width = g.width();
        height = g.height();
        g.fillRect(100, 50, 40, 20);
        g.drawLine(100, 100, 200, 100); // a 1-unit pen draws lines 1 point wide
        // Runs off the printable area's right edge, where it is cut off.
        g.fillRect(g.width() - 10, 150, 100, 10);
    });
    EXPECT_EQ(width, setup.width());
    EXPECT_EQ(height, setup.height());
    // The page settings are those of the setup.
    EXPECT_EQ(setup.setupString(), c.setup);

    const auto info = pdfInfo(pdf);
    ASSERT_TRUE(info) << "pdfinfo could not read " << pdf;
    EXPECT_EQ(info->pages, 1);
    EXPECT_NEAR(info->width, c.paperWidth, 0.01);
    EXPECT_NEAR(info->height, c.paperHeight, 0.01);

    const auto image = imagetools::renderPdf(pdf, kDpi);
    ASSERT_TRUE(image) << "pdftoppm could not render " << pdf;
    // At 2 pixels a point, A4 renders as 1190 x 1684 pixels, give or take one.
    EXPECT_NEAR(image->width, c.paperWidth * kScale, 1);
    EXPECT_NEAR(image->height, c.paperHeight * kScale, 1);

    // Converts a position on the paper in points to the nearest pixel, e.g. px(110) = 220.
    auto px = [](double points) { return static_cast<int>(std::lround(points * kScale)); };
    // The rectangle covers x 100 to 140 and y 50 to 70 of the printable area.
    const auto across = darkSpan(*image, px(c.marginTop + 60), true, 0, image->width);
    EXPECT_NEAR(across.first, px(c.marginLeft + 100), 1);
    EXPECT_NEAR(across.second, px(c.marginLeft + 140) - 1, 1);
    // The column at x 120 is searched only down to y 90, so the line at y 100 is not counted.
    const auto down = darkSpan(*image, px(c.marginLeft + 120), false, 0, px(c.marginTop + 90));
    EXPECT_NEAR(down.first, px(c.marginTop + 50), 1);
    EXPECT_NEAR(down.second, px(c.marginTop + 70) - 1, 1);

    // Between y 90 and 110 at x 150 there is only the line, whose thickness should be one point,
    // kScale = 2 pixels.
    const auto line = darkSpan(*image, px(c.marginLeft + 150), false, px(c.marginTop + 90),
                               px(c.marginTop + 110));
    EXPECT_NEAR(line.first, px(c.marginTop + 100), 1);
    EXPECT_NEAR(line.second - line.first + 1, kScale, 1);

    // Row y 155 crosses the strip that starts at width-10, whose ink must stop at the printable
    // edge: on A4 at pixels 1150 to 1169, although the paper runs on to 1190.
    const auto edge = darkSpan(*image, px(c.marginTop + 155), true, 0, image->width);
    EXPECT_NEAR(edge.first, px(c.marginLeft + width - 10), 1);
    EXPECT_NEAR(edge.second, px(c.marginLeft + width) - 1, 1);
}

TEST_F(PrintedPageTest, TextOfSize48Is48PointsOnThePage)
{
    // The same text drawn into a picture (one unit a pixel) and on the page (one unit a
    // point) has the same shape, the page's scaled by the rendering's pixels to the point.
    Picture pic(300, 100);
    pic.graphics().setTextSize(48);
    const double pictureWidth = pic.graphics().stringWidth("HH");
    pic.graphics().drawString("HH", 10, 70);
    RgbImage drawn;
    drawn.width = pic.width();
    drawn.height = pic.height();
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            const platform::Color c = pic.pixel(x, y);
            drawn.rgb.insert(drawn.rgb.end(), {c.r, c.g, c.b});
        }
    // Ink box of the picture's text in pixels: left, top, width, height.
    const auto expected = inkBox(drawn);
    // A width above 20 pixels shows the picture really drew glyphs before the page is compared
    // with it.
    ASSERT_GT(expected[2], 20);

    PrinterSetup setup;
    setup.setSetupString(kA4);
    const std::string pdf = mDir.file("text.pdf");
    double pageWidth = 0;
    print(setup, pdf, [&](Graphics& g) {
        g.setTextSize(48);
        pageWidth = g.stringWidth("HH");
        g.drawString("HH", 100, 200);
    });
    // The measured text width in units is the same on both surfaces.
    EXPECT_DOUBLE_EQ(pageWidth, pictureWidth);

    const auto image = imagetools::renderPdf(pdf, kDpi);
    ASSERT_TRUE(image);
    const auto ink = inkBox(*image);
    // On the page one unit is a point, so the ink box is the picture's box times kScale, within 3
    // pixels.
    EXPECT_NEAR(ink[2], expected[2] * kScale, 3);
    EXPECT_NEAR(ink[3], expected[3] * kScale, 3);
    // The baseline lies where the picture's does, relative to the text's origin.
    EXPECT_NEAR(ink[0], (10 + 100 + expected[0] - 10) * kScale, 3);
    // Bottom edge: margin 10, plus the page baseline 200, plus how far the picture's ink ends
    // below its baseline at 70.
    EXPECT_NEAR(ink[1] + ink[3], (10 + 200 + (expected[1] + expected[3] - 70)) * kScale, 3);
}

// Pixels far from grey, as a colour glyph's are and a black text's are not: how many, and
// their box.
struct Colourful {
    int count = 0;
    // The box starts at sentinels, 1 << 30 and -1, so the first colourful pixel sets all four
    // edges; when none is found count stays 0 and the box has no meaning.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Colourful colourfulPixels(const RgbImage& image)
{
    Colourful found;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const platform::Color c = image.at(x, y);
            // A pixel counts when its channels spread by 60 or more: (255,0,0) counts, while greys
            // such as (120,120,120) and black text do not.
            if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 60)
                continue;
            ++found.count;
            found.left = std::min(found.left, x);
            found.right = std::max(found.right, x);
            found.top = std::min(found.top, y);
            found.bottom = std::max(found.bottom, y);
        }
    return found;
}

// Copies a picture's pixels into an RgbImage in row order, three bytes a pixel, the same way the
// text test builds its image inline.
RgbImage pixelsOf(const Picture& pic)
{
    RgbImage image;
    image.width = pic.width();
    image.height = pic.height();
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            const platform::Color c = pic.pixel(x, y);
            image.rgb.insert(image.rgb.end(), {c.r, c.g, c.b});
        }
    return image;
}

// An emoji between two words prints in its colours where the picture shows it, and the words
// keep their places beside it: the page takes no colour glyph of a font, so it gets its picture.
TEST_F(PrintedPageTest, AnEmojiPrintsInItsColoursBetweenItsWords)
{
    const char* text = "Team \U0001F30D ok";
    Picture pic(300, 100);
    pic.graphics().setTextSize(24);
    const double pictureWidth = pic.graphics().stringWidth(text);
    pic.graphics().drawString(text, 10, 70);
    const RgbImage drawn = pixelsOf(pic);
    const Colourful expected = colourfulPixels(drawn);
    // Without a colour emoji font the picture shows few colourful pixels, so the test stops with
    // an install hint.
    ASSERT_GT(expected.count, 50) << "no colour emoji font: install fonts-noto-color-emoji";
    // Ink box of the words and the emoji together, used for the text's left edge and width on the
    // page.
    const auto words = inkBox(drawn);

    PrinterSetup setup;
    setup.setSetupString(kA4);
    const std::string pdf = mDir.file("emoji.pdf");
    double pageWidth = 0;
    print(setup, pdf, [&](Graphics& g) {
        g.setTextSize(24);
        pageWidth = g.stringWidth(text);
        g.drawString(text, 100, 200);
    });
    EXPECT_DOUBLE_EQ(pageWidth, pictureWidth);

    const auto image = imagetools::renderPdf(pdf, kDpi);
    ASSERT_TRUE(image);
    // The page's point (100, 200) lies where the picture's (10, 70) does, 10 points in.
    auto onPage = [](int pictureX, int shift) { return (pictureX + shift + 10) * kScale; };
    const Colourful printed = colourfulPixels(*image);
    // Area scales by kScale squared (4), so at least half of the picture's colourful count times 4
    // must appear on the page.
    ASSERT_GT(printed.count, expected.count * kScale * kScale / 2) << "the emoji left no colour";
    EXPECT_NEAR(printed.left, onPage(expected.left, 90), 3);
    // Adding 1 turns the picture's last colourful pixel index into its right edge before scaling;
    // the bottom check does the same.
    EXPECT_NEAR(printed.right, onPage(expected.right + 1, 90), 3);
    EXPECT_NEAR(printed.top, onPage(expected.top, 130), 3);
    EXPECT_NEAR(printed.bottom, onPage(expected.bottom + 1, 130), 3);
    const auto ink = inkBox(*image);
    EXPECT_NEAR(ink[0], onPage(words[0], 90), 3);
    // The width of all the ink, words and emoji together, scales like the picture's.
    EXPECT_NEAR(ink[2], words[2] * kScale, 4);
}

TEST_F(PrintedPageTest, RowsOfColoursPrintAsAFillOfEachRow)
{
    // Rows of strongly differing colours, so that a row out of place shows on the page.
    std::vector<platform::Color> colors;
    // Alternating red-to-yellow and blue rows; with 6*i at most 234, every channel stays within 0
    // to 255 and neighbouring rows differ strongly.
    for (int32_t i = 0; i < 40; ++i)
        colors.push_back(i % 2 ? platform::RGB(255, 6 * i, 0) : platform::RGB(0, 0, 255 - 6 * i));
    PrinterSetup setup;
    setup.setSetupString(kA4);
    const std::string rowsPdf = mDir.file("rows.pdf");
    // fillRows at (100, 50), 60 wide with 40 colours, must render exactly like the 40
    // one-unit-high fills drawn below.
    print(setup, rowsPdf, [&](Graphics& g) { g.fillRows(100, 50, 60, colors); });
    const std::string eachPdf = mDir.file("each.pdf");
    print(setup, eachPdf, [&](Graphics& g) {
        for (int32_t i = 0; i < 40; ++i) {
            g.setForeColor(colors[static_cast<size_t>(i)]);
            g.fillRect(100, 50 + i, 60, 1);
        }
    });
    const auto rows = imagetools::renderPdf(rowsPdf, kDpi);
    const auto each = imagetools::renderPdf(eachPdf, kDpi);
    ASSERT_TRUE(rows && each);
    ASSERT_EQ(rows->width, each->width);
    ASSERT_EQ(rows->height, each->height);
    // The two renders must match pixel for pixel.
    EXPECT_TRUE(rows->rgb == each->rgb);
    // The rows are on the page, where they were drawn.
    EXPECT_EQ(
        rows->at(static_cast<int>((10 + 130) * kScale), static_cast<int>((10 + 50.5) * kScale)),
        colors[0]);
}

// A choice made on a tab of the real print dialog's options reaches the page: Grayscale prints
// a red fill grey, Color prints it red.
class RealPrintColourTest : public PrintFailureTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RealPrintColourTest, TheColourModeChosenReachesThePage)
{
    const bool grayscale = GetParam();
    setup.setSetupString(kA4);
    const std::string pdf = dir.file("page.pdf");
    // As a person would: open the options, pick the Options tab, then press the colour mode
    // button.
    const auto page = printThroughRealDialog(pdf, [grayscale](platform::testing::RealDialog& d) {
        EXPECT_TRUE(d.press("Options >>"));
        EXPECT_TRUE(d.chooseTab("Options"));
        EXPECT_TRUE(d.press(grayscale ? "Grayscale" : "Color"));
    });
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->print([](Graphics& g) {
        g.setForeColor(platform::RGB(255, 0, 0));
        g.fillRect(0, 0, 200, 100);
    }),
              PrintResult::Printed);
    // Rendered at 72 dpi one pixel is one point of paper, so (100, 50) is printable (90, 40) under
    // A4's 10-point margins, inside the 200 x 100 fill.
    const auto image = imagetools::renderPdf(pdf, 72);
    ASSERT_TRUE(image);
    const platform::Color c = image->at(100, 50);
    // A pixel is grey when its channels are equal; the red fill must be grey exactly when
    // Grayscale was chosen.
    EXPECT_EQ(c.r == c.g && c.g == c.b, grayscale)
        << "the fill is " << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

// false runs as the Color case and true as the Grayscale case.
INSTANTIATE_TEST_SUITE_P(Modes, RealPrintColourTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Grayscale" : "Color"; });

// The real print dialog keeps the page that Page Setup chose, a custom paper size too, when the
// person prints without opening its properties (where the page is chosen).
TEST_F(PrintFailureTest, TheRealPrintDialogKeepsACustomPaperSize)
{
    // Custom 300 x 400 paper from the setup; the empty choice function prints straight from the
    // dialog without opening its properties.
    setup.setSetupString(kCustom);
    const std::string pdf = dir.file("page.pdf");
    const auto page = printThroughRealDialog(pdf, [](platform::testing::RealDialog&) {});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->print(drawSomething), PrintResult::Printed);
    const std::optional<PdfInfo> info = pdfInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_NEAR(info->width, 300, 0.5);
    EXPECT_NEAR(info->height, 400, 0.5);
    // Printing through the real dialog must leave the setup string as it was.
    EXPECT_EQ(setup.setupString(), kCustom);
}

} // namespace
