// Printing the three diagrams through a real print server: File > Print, the real print dialog
// worked by its own controls as a person works it, and the job as the server's queue prints
// it. Each test starts a cupsd of its own (tests/support/print_server.h).

#include "app/Messages.h"
#include "app/frmMain.h"

#include "forcefield/ffield.h"
#include "graph/graph.h"

#include "tests/support/app_fixture.h"
#include "tests/support/image_tools.h"
#include "tests/support/print_server.h"
#include "tests/support/temp_dir.h"

#include "platform/files.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace pt = platform::testing;
using testsupport::PrintServer;
using testsupport::TempDir;

// The three diagrams the program prints; each is drawn in its own window.
enum class Diagram { SpiderPlot, ForceField, Graph };

// Every enum value returns a name. `SpiderPlot` shares the return after the switch, so the
// function also returns a value if the enum ever holds something else.
const char* nameOf(Diagram diagram)
{
    switch (diagram) {
    case Diagram::SpiderPlot:
        break;
    case Diagram::ForceField:
        return "ForceField";
    case Diagram::Graph:
        return "Graph";
    }
    return "SpiderPlot";
}

// googletest finds this overload through argument-dependent lookup and uses it to print parameters
// in failure messages.
void PrintTo(Diagram diagram, std::ostream* out)
{
    *out << nameOf(diagram);
}

// A page setup the test stores before printing, together with what the printed job must show for
// it.
struct Paper {
    // Written verbatim into the settings file before File > Print, and expected back unchanged
    // afterwards.
    const char* setupString;
    const char* media; ///< the name the job's options give the paper
    // For landscape, the width is the long side: Letter landscape is 792 by 612.
    double width;      ///< points, as the paper lies
    double height;
};

const Paper kA4Portrait{"KestrixPageSetup/1;printer=;page=A4;orientation=portrait;"
                        "margins=10,10,10,10pt",
                        "A4", 595, 842};
const Paper kLetterLandscape{"KestrixPageSetup/1;printer=;page=Letter;orientation=landscape;"
                             "margins=10,10,10,10pt",
                             "Letter", 792, 612};

// Each fixture owns a `PrintServer` member, so every test starts and stops a server of its own.
class ServerPrintTest : public testsupport::AppTest {
protected:
    /// With a server whose queues are the default one and `otherQueues`.
    explicit ServerPrintTest(std::vector<std::string> otherQueues = {})
        : mServer(std::move(otherQueues))
    {
    }

    void SetUp() override
    {
        AppTest::SetUp();
        // Both checks stop the test early; without a server or `pdftotext`, none of the job checks
        // below can be made.
        ASSERT_TRUE(mServer.running())
            << "the print server could not be started: " << mServer.failure();
        ASSERT_TRUE(imagetools::hasTool("pdftotext"))
            << imagetools::missingTool("pdftotext", "poppler-utils");
        // The page-setup settings file that `print` writes; `TearDown` removes it so no test sees
        // another test's setup.
        mSettings = platform::File::preferencesFolder()->child("KestrixPrint.dat").absolutePath();
        // Three items, so each diagram has names to draw on its page.
        testsupport::LoadDocument(main(), {{"Issue", 0, 50, 353, 271},
                                           {"Unions", -40, 70, 100, 100},
                                           {"Press", 60, 80, 500, 400}});
        // The file name that job titles end with, as in " - budget.dat".
        main().InFileName = "budget.dat";
    }
    void TearDown() override
    {
        std::filesystem::remove_all(mSettings);
        AppTest::TearDown();
    }

    /// File > Print of the diagram's window, brought to the front first, with the page setup
    /// `paper` stored; `dialogs` answer what it shows.
    void print(Diagram diagram, const Paper& paper, pt::RealDialogs& dialogs)
    {
        // The setup is stored before the window is activated, so the print uses `paper`.
        TempDir::write(mSettings, paper.setupString);
        pt::activate(window(diagram));
        pt::processEvents();
        // The dialogs are answered while the menu item runs, so by the time it returns every
        // expected step must have been used.
        EXPECT_TRUE(pt::chooseMenuItem("FilePrint"));
        EXPECT_TRUE(dialogs.done()) << "a dialog the test expected was never shown";
        EXPECT_EQ(dialogs.unanswered(), std::vector<std::string>{});
    }

    // The spider plot lives in the main window; the other two diagrams have windows of their own.
    platform::Window& window(Diagram diagram)
    {
        switch (diagram) {
        case Diagram::SpiderPlot:
            break;
        case Diagram::ForceField:
            return ffield::instance();
        case Diagram::Graph:
            return graph::instance();
        }
        return main();
    }

    // The job title the server records for each diagram's print.
    static std::string jobName(Diagram diagram)
    {
        switch (diagram) {
        case Diagram::SpiderPlot:
            break;
        case Diagram::ForceField:
            return "Force Field Analysis - budget.dat";
        case Diagram::Graph:
            return "Position vs. Importance - budget.dat";
        }
        return "Varnholt - budget.dat";
    }

    /// The message each diagram's Print shows when its drawing fails.
    static std::string drawingFailure(Diagram diagram)
    {
        switch (diagram) {
        case Diagram::SpiderPlot:
            break;
        case Diagram::ForceField:
            return Messages::UnableToPrint;
        case Diagram::Graph:
            return Messages::PageNotPrinted;
        }
        return Messages::SomethingReallyBad;
    }

    /// The print dialog's step that prints `copies` copies on the server's queue, the printer
    /// the dialog offers first; `beforePrint` runs just before Print is pressed.
    static std::function<void(pt::RealDialog&)>
    printOnTheQueue(int copies, std::function<void()> beforePrint = {})
    {
        return [copies, beforePrint](pt::RealDialog& d) {
            // With one copy, the dialog's default count is left alone; any other count is typed on
            // the Copies tab behind "Options >>".
            if (copies != 1) {
                EXPECT_TRUE(d.press("Options >>"));
                EXPECT_TRUE(d.chooseTab("Copies"));
                EXPECT_TRUE(d.typeNumber("Copies:", copies));
            }
            // Runs with the dialog still up, so a test can change the server just before Print is
            // pressed.
            if (beforePrint)
                beforePrint();
            EXPECT_TRUE(d.press("Print"));
        };
    }

    /// The step of a message box that must say `text`: its OK is pressed.
    static std::function<void(pt::RealDialog&)> message(std::string text)
    {
        // Fails the test if the box says anything but `text`, then dismisses it with OK.
        return [text](pt::RealDialog& d) {
            EXPECT_EQ(d.text(), text);
            EXPECT_TRUE(d.press("OK"));
        };
    }

    // Declared first so the server is up before the other members are built and goes down after
    // they are gone.
    PrintServer mServer;
    std::string mSettings;
    TempDir mDir;
};

// --- Each diagram arrives whole, on the paper asked for, as often as asked for ---

struct DiagramCase {
    const char* name;
    Diagram diagram;
    const Paper* paper;
    int copies;
    // Each word must be found in the text `pdftotext` takes from every printed copy.
    std::vector<std::string> words; ///< words the diagram puts on the page
};

void PrintTo(const DiagramCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiagramOnTheServerTest : public ServerPrintTest,
                               public ::testing::WithParamInterface<DiagramCase> {};

const std::vector<std::string> kSpiderWords{"Issue", "Unions", "Press", "Enemies", "Allies"};
const std::vector<std::string> kForceFieldWords{"Issue", "Unions", "Press"};
const std::vector<std::string> kGraphWords{"Unions", "Press", "Enemies", "Allies"};

INSTANTIATE_TEST_SUITE_P(
    Diagrams, DiagramOnTheServerTest,
    ::testing::Values(
        DiagramCase{"SpiderPlotPortrait", Diagram::SpiderPlot, &kA4Portrait, 1, kSpiderWords},
        DiagramCase{"SpiderPlotLandscape2Copies", Diagram::SpiderPlot, &kLetterLandscape, 2,
                    kSpiderWords},
        DiagramCase{"ForceFieldPortrait3Copies", Diagram::ForceField, &kA4Portrait, 3,
                    kForceFieldWords},
        DiagramCase{"ForceFieldLandscape", Diagram::ForceField, &kLetterLandscape, 1,
                    kForceFieldWords},
        DiagramCase{"GraphPortrait2Copies", Diagram::Graph, &kA4Portrait, 2, kGraphWords},
        DiagramCase{"GraphLandscape3Copies", Diagram::Graph, &kLetterLandscape, 3, kGraphWords}),
    [](const auto& info) { return std::string(info.param.name); });

// Example: GraphLandscape3Copies expects one job titled "Position vs. Importance - budget.dat",
// with three copies and three files, "media=Letter", and three one-page PDFs of 792 by 612 points,
// each holding the graph's four words.
TEST_P(DiagramOnTheServerTest, ArrivesWithItsNameOnePagePerCopyOnThePaperAskedFor)
{
    const DiagramCase& c = GetParam();
    pt::RealDialogs dialogs;
    dialogs.then(printOnTheQueue(c.copies));
    print(c.diagram, *c.paper, dialogs);

    const std::vector<PrintServer::PrintedJob> jobs = mServer.printedJobs();
    ASSERT_EQ(jobs.size(), 1u) << "one job for one Print";
    const PrintServer::PrintedJob& job = jobs[0];
    EXPECT_EQ(job.title, jobName(c.diagram));
    EXPECT_EQ(job.copies, c.copies);
    // The server keeps one file per copy, so the file count must equal the copy count.
    ASSERT_EQ(job.files.size(), static_cast<size_t>(c.copies)) << "copies printed";
    const std::string media = std::string("media=") + c.paper->media;
    EXPECT_NE(std::find(job.options.begin(), job.options.end(), media), job.options.end()) << media;
    for (const std::string& copy : job.files) {
        // An unreadable PDF yields a default `PdfInfo`, so the page and size checks report the
        // failure rather than stopping the test.
        const imagetools::PdfInfo pages = imagetools::pdfInfo(copy).value_or(imagetools::PdfInfo{});
        EXPECT_EQ(pages.pages, 1) << copy;
        // A tolerance of 1 point allows for rounding in the page size the PDF reports.
        EXPECT_NEAR(pages.width, c.paper->width, 1) << copy;
        EXPECT_NEAR(pages.height, c.paper->height, 1) << copy;
        const auto words = imagetools::pdfWords(copy);
        ASSERT_TRUE(words) << "pdftotext could not read " << copy;
        for (const std::string& word : c.words)
            EXPECT_TRUE(words->find(word)) << word << " is missing from " << copy;
    }
    // Copies and printer chosen in the dialog must not be written back into the stored page setup.
    EXPECT_EQ(TempDir::read(mSettings), c.paper->setupString)
        << "the print dialog's choices stay out of the settings file";
}

// --- A printer that does not print the page: the user is told, and nothing printed ---

enum class QueueFault { Stopped, RefusesJobs, ServerGone };

const char* nameOf(QueueFault fault)
{
    switch (fault) {
    case QueueFault::Stopped:
        break;
    case QueueFault::RefusesJobs:
        return "RefusesJobs";
    case QueueFault::ServerGone:
        return "ServerGone";
    }
    return "Stopped";
}

void PrintTo(QueueFault fault, std::ostream* out)
{
    *out << nameOf(fault);
}

class FailingQueueTest : public ServerPrintTest,
                         public ::testing::WithParamInterface<QueueFault> {};

INSTANTIATE_TEST_SUITE_P(Faults, FailingQueueTest,
                         ::testing::Values(QueueFault::Stopped, QueueFault::RefusesJobs,
                                           QueueFault::ServerGone),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST_P(FailingQueueTest, TellsTheUserAndPrintsNothing)
{
    const QueueFault fault = GetParam();
    // Stopped and RefusesJobs are set before printing; ServerGone happens inside the dialog step,
    // just before Print is pressed.
    if (fault == QueueFault::Stopped) {
        ASSERT_TRUE(mServer.stopQueue());
    } else if (fault == QueueFault::RefusesJobs) {
        ASSERT_TRUE(mServer.refuseJobs());
    }
    pt::RealDialogs dialogs;
    // The server goes away while the person looks at the dialog.
    dialogs
        .then(printOnTheQueue(2,
                              [&] {
                                  if (fault == QueueFault::ServerGone)
                                      mServer.stop();
                              }))
        .then(message(Messages::PageNotPrinted));
    // Asks for two copies, so the fault is met through the Options path too.
    print(Diagram::SpiderPlot, kA4Portrait, dialogs);

    EXPECT_EQ(mServer.printedJobs().size(), 0u);
    // The queue is asked about held jobs only when the server is still running.
    if (fault != QueueFault::ServerGone) {
        EXPECT_EQ(mServer.jobsTaken(), std::vector<int>{})
            << "the queue holds no job that would print later";
    }
    // A failed print must not mark the document as changed.
    EXPECT_FALSE(main().FileChanged);
}

// --- The printer chosen in the print dialog is the one whose state counts ---

constexpr const char* kOtherQueue = "Kestrix_Other";

struct ChosenPrinterCase {
    const char* name;
    const char* stopped; ///< the queue stopped before the print
    const char* chosen;  ///< the printer chosen in the print dialog
    bool prints;         ///< whether the chosen queue prints the page
};

void PrintTo(const ChosenPrinterCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChosenPrinterTest : public ServerPrintTest,
                          public ::testing::WithParamInterface<ChosenPrinterCase> {
protected:
    // Adds `kOtherQueue` beside the default queue, so the print dialog offers two printers.
    ChosenPrinterTest() : ServerPrintTest({kOtherQueue}) {}
};

// Stopped/chosen pairs: another queue while the default is stopped prints; the default while
// another is stopped prints; choosing the stopped queue prints nothing and shows `PageNotPrinted`.
INSTANTIATE_TEST_SUITE_P(
    Printers, ChosenPrinterTest,
    ::testing::Values(
        ChosenPrinterCase{"OtherWhileTheDefaultIsStopped", PrintServer::kQueue, kOtherQueue, true},
        ChosenPrinterCase{"DefaultWhileTheOtherIsStopped", kOtherQueue, PrintServer::kQueue, true},
        ChosenPrinterCase{"StoppedOtherWhileTheDefaultPrints", kOtherQueue, kOtherQueue, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ChosenPrinterTest, PrintsThereOrTellsTheUserWhenThatQueueIsStopped)
{
    const ChosenPrinterCase& c = GetParam();
    ASSERT_TRUE(mServer.stopQueue(c.stopped));
    pt::RealDialogs dialogs;
    dialogs.then([&c](pt::RealDialog& d) {
        EXPECT_TRUE(d.chooseItem("Name:", c.chosen)) << c.chosen << " is not offered";
        EXPECT_TRUE(d.press("Print"));
    });
    // The failure message is expected only when the chosen queue is the stopped one.
    if (!c.prints)
        dialogs.then(message(Messages::PageNotPrinted));
    print(Diagram::SpiderPlot, kA4Portrait, dialogs);

    const std::vector<PrintServer::PrintedJob> jobs = mServer.printedJobs();
    if (c.prints) {
        ASSERT_EQ(jobs.size(), 1u) << "one job for one Print";
        EXPECT_EQ(jobs[0].queue, c.chosen);
        // The one job taken must be the one that printed, so no job waits on the other queue.
        EXPECT_EQ(mServer.jobsTaken(), std::vector<int>{jobs[0].id});
    } else {
        EXPECT_EQ(jobs.size(), 0u);
        EXPECT_EQ(mServer.jobsTaken(), std::vector<int>{})
            << "no queue holds a job that would print later";
    }
}

// --- A page whose drawing cannot be finished is not printed ---

class UnfinishedPageTest : public ServerPrintTest, public ::testing::WithParamInterface<Diagram> {};

INSTANTIATE_TEST_SUITE_P(Diagrams, UnfinishedPageTest,
                         ::testing::Values(Diagram::SpiderPlot, Diagram::ForceField,
                                           Diagram::Graph),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST_P(UnfinishedPageTest, SendsNoJobReplacesNoFileAndSaysSo)
{
    const Diagram diagram = GetParam();
    // The file already holds text, so the test can tell whether a failed print replaced it.
    const std::string pdf = mDir.file("page.pdf");
    TempDir::write(pdf, "the last page printed");
    {
        const pt::PageDrawingFault fault("out of room for the last stroke");
        pt::RealDialogs toTheQueue;
        // First to the queue: the drawing fails, the diagram's message appears and no job reaches
        // the server.
        toTheQueue.then(printOnTheQueue(1)).then(message(drawingFailure(diagram)));
        print(diagram, kA4Portrait, toTheQueue);
        EXPECT_EQ(mServer.jobsTaken(), std::vector<int>{}) << "no job was sent";

        pt::RealDialogs toTheFile;
        // Then to a file: "..." opens the file dialog, `pdf` is typed and saved, and a further
        // dialog follows whose Yes goes ahead; its text is reported if Yes cannot be pressed.
        toTheFile
            .then([](pt::RealDialog& d) {
                EXPECT_TRUE(d.press("...")); // the file dialog is the next step
                EXPECT_TRUE(d.press("Print"));
            })
            .then([pdf](pt::RealDialog& d) {
                d.typeFileName(pdf);
                EXPECT_TRUE(d.press("Save"));
            })
            .then([](pt::RealDialog& d) { EXPECT_TRUE(d.press("Yes")) << d.text(); })
            .then(message(drawingFailure(diagram)));
        print(diagram, kA4Portrait, toTheFile);
        EXPECT_EQ(TempDir::read(pdf), "the last page printed");
        // Only page.pdf remains in the folder, so the failed print left no file of its own behind.
        EXPECT_EQ(mDir.names(), std::vector<std::string>{"page.pdf"}) << "no file made";
    }

    // The program goes on: with the drawing whole, the next print arrives.
    pt::RealDialogs again;
    // The same print with the fault gone must produce exactly one job, proving the failure left
    // nothing stuck.
    again.then(printOnTheQueue(1));
    print(diagram, kA4Portrait, again);
    const std::vector<PrintServer::PrintedJob> jobs = mServer.printedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, jobName(diagram));
    EXPECT_EQ(mServer.jobsTaken(), std::vector<int>{jobs[0].id});
}

// A page whose drawing failed without throwing: the painter could not end it.
TEST_F(ServerPrintTest, APageThePainterCannotEndSendsNoJobReplacesNoFileAndSaysSo)
{
    const std::string pdf = mDir.file("page.pdf");
    TempDir::write(pdf, "the last page printed");
    // This fault makes the painter unable to end the page instead of making the drawing throw; the
    // spider plot must still report `PageNotPrinted`.
    const pt::PagePainterFault fault;
    pt::RealDialogs toTheQueue;
    toTheQueue.then(printOnTheQueue(1)).then(message(Messages::PageNotPrinted));
    print(Diagram::SpiderPlot, kA4Portrait, toTheQueue);
    EXPECT_EQ(mServer.jobsTaken(), std::vector<int>{}) << "no job was sent";

    pt::RealDialogs toTheFile;
    toTheFile
        .then([](pt::RealDialog& d) {
            EXPECT_TRUE(d.press("..."));
            EXPECT_TRUE(d.press("Print"));
        })
        .then([pdf](pt::RealDialog& d) {
            d.typeFileName(pdf);
            EXPECT_TRUE(d.press("Save"));
        })
        .then([](pt::RealDialog& d) { EXPECT_TRUE(d.press("Yes")) << d.text(); })
        .then(message(Messages::PageNotPrinted));
    print(Diagram::SpiderPlot, kA4Portrait, toTheFile);
    // The old contents must survive the failed print to file.
    EXPECT_TRUE(TempDir::read(pdf) == "the last page printed") << "the file was replaced";
    EXPECT_EQ(mDir.names(), std::vector<std::string>{"page.pdf"}) << "no file made";
}

// --- The tests' server keeps to its own folder ---

// Every file and folder under the machine's print system's folders, with its mode, its owner
// and when it last changed.
std::vector<std::string> systemPrintFiles()
{
    std::vector<std::string> files;
    for (const char* top : {"/etc/cups", "/var/spool/cups", "/var/cache/cups", "/var/log/cups",
                            "/run/cups", "/var/run/cups"}) {
        std::error_code ec;
        // A folder that does not exist is recorded as absent, so creating it later also changes
        // the list.
        if (!std::filesystem::exists(top, ec)) {
            files.push_back(std::string(top) + " absent");
            continue;
        }
        auto stamp = [&files](const std::filesystem::path& path) {
            // `lstat` describes a symbolic link itself without following it; entries it cannot
            // describe are left out.
            struct stat st {};
            if (lstat(path.c_str(), &st) != 0)
                return;
            files.push_back(path.string() + " mode " + std::to_string(st.st_mode) + " owner " +
                            std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) +
                            " changed " + std::to_string(st.st_mtim.tv_sec) + "." +
                            std::to_string(st.st_mtim.tv_nsec));
        };
        stamp(top);
        // Unreadable folders are skipped; any other error ends the walk of that top folder
        // silently.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 top, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            stamp(it->path());
    }
    // Sorted, so the before and after lists compare equal whatever order the directory walk
    // produced.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(PrintServerTest, LeavesTheMachinesPrintSystemAlone)
{
    ASSERT_TRUE(imagetools::hasTool("lp")) << imagetools::missingTool("lp", "cups-client");
    const std::vector<std::string> before = systemPrintFiles();
    {
        // The server is scoped so it is stopped and cleaned up before the second snapshot is
        // taken.
        PrintServer server;
        ASSERT_TRUE(server.running()) << server.failure();
        const TempDir dir;
        const std::string page = dir.file("page.txt");
        TempDir::write(page, "a job through the queue\n");
        // Sends a text file with `lp` through the test server's socket to its default queue, the
        // way any client would.
        ASSERT_TRUE(imagetools::run("lp -h " + imagetools::quote(server.socket()) + " -d " +
                                    PrintServer::kQueue + " " + imagetools::quote(page)));
        EXPECT_EQ(server.printedJobs().size(), 1u);
        // Stopping the queue and refusing jobs change queue state, which must not reach the
        // machine's folders either.
        ASSERT_TRUE(server.stopQueue());
        ASSERT_TRUE(server.refuseJobs());
    }
    // After a print and two queue changes, the machine's print folders are the same as before,
    // down to their modification times.
    EXPECT_EQ(systemPrintFiles(), before);
}

} // namespace
