// The print-settings file when it holds no page setup (damaged, or of another version), when
// what stands at its place cannot be a page setup's file (a folder, a file too large, one whose
// read fails, a pipe, a device, a link that leads nowhere), and when a page setup cannot be
// saved there (a real file-size limit stops the write, a folder this user may not write).

#include "spider/PrintSettings.h"

#include "app/Messages.h"
#include "app/frmMain.h"

#include "forcefield/ffield.h"

#include "graph/graph.h"

#include "tests/support/app_fixture.h"
#include "tests/support/cpu_time.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/image_tools.h"
#include "tests/support/modal_script.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unreadable_file.h"

#include "platform/testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using testsupport::FileSizeLimit;
using testsupport::Kind;
using testsupport::ModalAnswer;
using testsupport::ModalRequest;
using testsupport::ModalScript;
using testsupport::TempDir;

constexpr const char* kA4 =
    "KestrixPageSetup/1;printer=;page=A4;orientation=landscape;margins=0,0,0,0pt";
// Less than any setup string.
constexpr uint64_t kLimit = 16;

class PrintSettingsTest : public testsupport::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        std::filesystem::remove_all(settingsPath());
        mNamesBefore = TempDir::names(folder());
    }
    void TearDown() override
    {
        std::filesystem::remove_all(settingsPath());
        AppTest::TearDown();
    }

    static std::string folder() { return std::getenv("XDG_CONFIG_HOME"); }
    static std::string settingsPath() { return folder() + "/KestrixPrint.dat"; }
    // The names in the preferences folder that the test's commands left there.
    std::vector<std::string> settingsFiles() const
    {
        std::vector<std::string> names = TempDir::names(folder());
        std::erase_if(names, [this](const std::string& name) {
            return std::find(mNamesBefore.begin(), mNamesBefore.end(), name) != mNamesBefore.end();
        });
        return names;
    }
    static std::string defaults() { return platform::PrinterSetup().setupString(); }

    static void confirmPageSetup(ModalScript& script)
    {
        script.expect(Kind::PageSetup, [](const ModalRequest&) { return ModalAnswer::button(1); });
    }
    // A page setup that must start from `expected`, confirmed.
    static void confirmPageSetupFrom(ModalScript& script, const platform::PrinterSetup& setup,
                                     std::string expected)
    {
        script.expect(Kind::PageSetup, [&setup, expected](const ModalRequest&) {
            EXPECT_EQ(setup.setupString(), expected) << "the settings the dialog starts from";
            return ModalAnswer::button(1);
        });
    }
    static void printTo(ModalScript& script, const std::string& pdf)
    {
        script.expect(Kind::Print, [pdf](const ModalRequest&) { return ModalAnswer::file(pdf); });
    }

    TempDir dir;

private:
    std::vector<std::string> mNamesBefore;
};

// What stands at a path, as far as a write, a removal or a replacement would change it: the
// item itself (a link is not followed), a small file's bytes and a folder's names.
struct Item {
    bool exists = false;
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    int64_t modified = 0;
    std::string bytes;
    std::vector<std::string> names;

    friend bool operator==(const Item&, const Item&) = default;
};

Item itemAt(const std::string& path)
{
    Item item;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return item;
    item.exists = true;
    item.inode = st.st_ino;
    item.mode = st.st_mode;
    item.size = st.st_size;
    item.modified = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    if (S_ISREG(st.st_mode) && st.st_size <= 4096)
        item.bytes = TempDir::read(path);
    if (S_ISDIR(st.st_mode))
        item.names = TempDir::names(path);
    return item;
}

// --- What is not a page setup of the program's ---

struct Damage {
    const char* name;
    void (*make)(const std::string& path);
};

const Damage kDamages[] = {
    {"Folder",
     [](const std::string& path) {
         std::filesystem::create_directory(path);
         TempDir::write(path + "/notes.txt", "the user's own\n");
     }},
    // A setup string with a gigabyte of zeros after it, which take no room on disk.
    {"TooLarge",
     [](const std::string& path) { TempDir::writeSparse(path, kA4, uint64_t{1} << 30); }},
    {"ReadFails", [](const std::string& path) { (void)testsupport::MakeFileWhoseReadFails(path); }},
    // A link to a file that is not there: a write through it would make that file.
    {"BrokenLink",
     [](const std::string& path) {
         std::filesystem::create_symlink(std::filesystem::path(path).parent_path() / "elsewhere",
                                         path);
     }},
    {"Device", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); }},
    // Nobody writes into it: a read that waited for a writer would never end.
    {"Pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
};

class DamagedSettingsTest : public PrintSettingsTest,
                            public ::testing::WithParamInterface<Damage> {};

// Taken as no file: Page Setup starts from the defaults and Print from the page setup, as for
// a new user, and the print reaches its page. The choice cannot be saved over what is there,
// which the user is told once, with the path, and which is left exactly as it was.
TEST_P(DamagedSettingsTest, IsTakenAsNoFileAndLeftAsItIs)
{
    ASSERT_TRUE(imagetools::hasTool("pdfinfo"))
        << imagetools::missingTool("pdfinfo", "poppler-utils");
    GetParam().make(settingsPath());
    const Item before = itemAt(settingsPath());
    ASSERT_TRUE(before.exists);
    frmMain& m = main();
    m.p.setSetupString(kA4);

    ModalScript script;
    confirmPageSetupFrom(script, m.p, defaults());
    script.message(Messages::PageSetupNotSavedOverOther(settingsPath()));
    m._FilePageSetup_Action();
    EXPECT_TRUE(script.done());

    // The page setup comes first, with the settings of this run, and nothing is said again.
    m.p.setSetupString(kA4);
    const std::string pdf = dir.file("page.pdf");
    confirmPageSetupFrom(script, m.p, kA4);
    printTo(script, pdf);
    m._FilePrint_Action();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(imagetools::pdfPageCount(pdf), 1);
    EXPECT_EQ(m.p.setupString(), kA4) << "the print used this run's settings";

    EXPECT_TRUE(itemAt(settingsPath()) == before) << "what stood there was changed";
    EXPECT_EQ(settingsFiles(), std::vector<std::string>{"KestrixPrint.dat"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSettingsTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             return info.param.name;
                         });

// --- A settings file that holds no page setup ---

struct Content {
    const char* name;
    const char* bytes;
};

class DamagedContentTest : public PrintSettingsTest,
                           public ::testing::WithParamInterface<Content> {};

// Taken as no file, as above, but replaced by the first confirmed page setup, Page Setup's or
// Print's: the next Print, and the next start, find the choice. A cancelled one leaves it.
TEST_P(DamagedContentTest, IsReplacedByAConfirmedPageSetup)
{
    const std::string pdf = dir.file("page.pdf");
    for (const bool fromPrint : {false, true}) {
        SCOPED_TRACE(fromPrint ? "Print" : "Page Setup");
        TempDir::write(settingsPath(), GetParam().bytes);
        frmMain& m = main();
        m.p.setSetupString(kA4);
        ModalScript script;
        script.expect(Kind::PageSetup, [](const ModalRequest&) { return ModalAnswer::button(0); });
        if (fromPrint) {
            printTo(script, pdf);
            m._FilePrint_Action();
        } else {
            m._FilePageSetup_Action();
        }
        EXPECT_TRUE(script.done());
        EXPECT_EQ(TempDir::read(settingsPath()), GetParam().bytes) << "cancelled";

        confirmPageSetupFrom(script, m.p, fromPrint ? std::string(kA4) : defaults());
        if (fromPrint) {
            printTo(script, pdf);
            m._FilePrint_Action();
        } else {
            m._FilePageSetup_Action();
        }
        EXPECT_TRUE(script.done()) << "a page setup and no message";
        EXPECT_EQ(TempDir::read(settingsPath()), m.p.setupString());
        EXPECT_EQ(settingsFiles(), std::vector<std::string>{"KestrixPrint.dat"});

        // The next start's setup loads it without a question.
        platform::PrinterSetup next;
        bool told = false;
        LoadPrintSettings(next, told);
        EXPECT_TRUE(script.done()) << "no page setup";
        EXPECT_EQ(next.setupString(), m.p.setupString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedContentTest,
    ::testing::Values(Content{"OtherText", "my shopping list\n"},
                      Content{"OtherVersion",
                              "KestrixPageSetup/2;printer=;page=A4;orientation=portrait;"
                              "margins=1,1,1,1mm;duplex=long"},
                      Content{"CutShort", "KestrixPageSetup/1;printer=;page=A4;orient"}),
    [](const ::testing::TestParamInfo<Content>& info) { return info.param.name; });

// The user is told once in a run, whichever diagram's command meets the fault, and again
// after a page setup was saved and a new fault stands in the way.
TEST_F(PrintSettingsTest, ASettingsFileThatCannotBeSavedIsToldOnceUntilASaveSucceeds)
{
    ASSERT_TRUE(testsupport::MakeFileWhoseReadFails(settingsPath()));
    const std::string told = Messages::PageSetupNotSavedOverOther(settingsPath());
    ModalScript script;
    confirmPageSetup(script);
    script.message(told);
    main()._FilePageSetup_Action();
    confirmPageSetup(script);
    printTo(script, dir.file("forcefield.pdf"));
    ffield::instance()._FilePrint_Action();
    confirmPageSetup(script);
    printTo(script, dir.file("graph.pdf"));
    graph::instance()._FilePrint_Action();
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(testsupport::IsFileWhoseReadFails(settingsPath()));

    std::filesystem::remove(settingsPath());
    confirmPageSetup(script);
    graph::instance()._FilePageSetup_Action();
    EXPECT_EQ(TempDir::read(settingsPath()), graph::instance().p.setupString());

    std::filesystem::remove(settingsPath());
    std::filesystem::create_directory(settingsPath());
    confirmPageSetup(script);
    script.message(told);
    printTo(script, dir.file("spider.pdf"));
    main()._FilePrint_Action();
    EXPECT_TRUE(script.done());
}

// Page Setup and Print of each window reach the one mechanism: with settings whose read
// fails, the page setup comes, the user is told where it could not be saved, and a print
// goes on to its page.
struct WiringCase {
    const char* name;
    const char* item;
    platform::Window& (*window)();
};

platform::Window& mainWindow()
{
    return frmMain::instance();
}
platform::Window& forceField()
{
    return ffield::instance();
}
platform::Window& graphWindow()
{
    return graph::instance();
}

class DamagedSettingsWiringTest : public PrintSettingsTest,
                                  public ::testing::WithParamInterface<WiringCase> {};

TEST_P(DamagedSettingsWiringTest, ReachesThePageSetupAndThePrint)
{
    const WiringCase& c = GetParam();
    testsupport::LoadDocument(main(), {{"Issue", 0, 50, 353, 271}, {"Ally", 60, 70}});
    platform::testing::activate(c.window());
    ASSERT_TRUE(testsupport::MakeFileWhoseReadFails(settingsPath()));
    const bool print = std::string(c.item) == "FilePrint";
    const std::string pdf = dir.file("page.pdf");
    ModalScript script;
    confirmPageSetup(script);
    script.message(Messages::PageSetupNotSavedOverOther(settingsPath()));
    if (print)
        printTo(script, pdf);
    EXPECT_TRUE(platform::testing::chooseMenuItem(c.item));
    EXPECT_TRUE(script.done());
    if (print) {
        EXPECT_TRUE(std::filesystem::is_regular_file(pdf)) << "the page was printed";
    }
    EXPECT_TRUE(testsupport::IsFileWhoseReadFails(settingsPath()));
    EXPECT_EQ(settingsFiles(), std::vector<std::string>{"KestrixPrint.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DamagedSettingsWiringTest,
    ::testing::Values(WiringCase{"SpiderPageSetup", "FilePageSetup", mainWindow},
                      WiringCase{"SpiderPrint", "FilePrint", mainWindow},
                      WiringCase{"ForceFieldPageSetup", "FilePageSetup", forceField},
                      WiringCase{"ForceFieldPrint", "FilePrint", forceField},
                      WiringCase{"GraphPageSetup", "FilePageSetup", graphWindow},
                      WiringCase{"GraphPrint", "FilePrint", graphWindow}),
    [](const ::testing::TestParamInfo<WiringCase>& info) { return info.param.name; });

// A gigabyte in the place of the settings, of zeros alone or after a setup string, is taken as
// no file without reading it: in a child with two seconds of processor time, where reading it
// all takes more.
class LargeSettingsFileTest : public PrintSettingsTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(LargeSettingsFileTest, IsNotRead)
{
    constexpr uint64_t kGigabyte = uint64_t{1} << 30;
    TempDir::writeSparse(settingsPath(), GetParam(), kGigabyte);
    const int result = testsupport::RunWithinCpuTime(2, [] {
        platform::PrinterSetup setup;
        bool told = false;
        ModalScript script;
        confirmPageSetup(script);
        script.message(Messages::PageSetupNotSavedOverOther(settingsPath()));
        RunPageSetup(setup, told);
        confirmPageSetup(script);
        LoadPrintSettings(setup, told);
        // The child's failures, such as another message, show only in its exit code.
        return script.done() && !HasFailure() && setup.setupString() == defaults() ? 0 : 1;
    });
    EXPECT_EQ(result, 0) << "-1: out of time";
    EXPECT_EQ(std::filesystem::file_size(settingsPath()), kGigabyte);
}

INSTANTIATE_TEST_SUITE_P(Starts, LargeSettingsFileTest, ::testing::Values("", kA4));

// --- A page setup that cannot be saved ---

class PageSetupWriteTest : public PrintSettingsTest, public ::testing::WithParamInterface<bool> {};

// With an earlier file, and with none yet: the choice holds for this run, and the file is as
// it was.
TEST_P(PageSetupWriteTest, SettingsThatCannotBeSavedHoldForThisRunAndLeaveTheFile)
{
    const bool hadFile = GetParam();
    if (hadFile)
        TempDir::write(settingsPath(), kA4);
    platform::PrinterSetup setup;
    bool told = false;
    ModalScript script;
    confirmPageSetup(script);
    script.message(Messages::PageSetupNotSaved(settingsPath()));
    {
        FileSizeLimit limit(kLimit);
        RunPageSetup(setup, told);
    }
    EXPECT_TRUE(script.done());
    EXPECT_EQ(setup.setupString(), hadFile ? std::string(kA4) : defaults());
    if (hadFile) {
        EXPECT_EQ(TempDir::read(settingsPath()), kA4);
        EXPECT_EQ(settingsFiles(), std::vector<std::string>{"KestrixPrint.dat"});
    } else {
        EXPECT_TRUE(settingsFiles().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(EarlierFile, PageSetupWriteTest, ::testing::Bool());

TEST_F(PrintSettingsTest, APrintWhoseFirstSettingsCannotBeSavedGoesOnAndSaysSoOnce)
{
    platform::PrinterSetup setup;
    bool told = false;
    ModalScript script;
    confirmPageSetup(script);
    script.message(Messages::PageSetupNotSaved(settingsPath()));
    {
        FileSizeLimit limit(kLimit);
        LoadPrintSettings(setup, told);
        EXPECT_TRUE(script.done());
        confirmPageSetup(script);
        LoadPrintSettings(setup, told);
    }
    EXPECT_TRUE(script.done()) << "the second print asked for its page setup alone";
    EXPECT_TRUE(settingsFiles().empty());
}

// A preferences folder that this user may read and not write: a page setup cannot be made
// there, which the print says and goes on. As "nobody", whom the folder's mode stops.
TEST_F(PrintSettingsTest, InAFolderThisUserCannotWriteThePrintGoesOnAndSaysWhere)
{
    const std::string config = dir.file("config");
    std::filesystem::create_directory(config);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(config.c_str(), 0755), 0);
    const std::string own = folder();
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const int result = testsupport::RunAsNobody([&] {
        platform::PrinterSetup setup;
        bool told = false;
        ModalScript script;
        confirmPageSetup(script);
        script.message(Messages::PageSetupNotSaved(config + "/KestrixPrint.dat"));
        LoadPrintSettings(setup, told);
        return script.done() && !HasFailure() ? 0 : 1;
    });
    setenv("XDG_CONFIG_HOME", own.c_str(), 1);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(TempDir::names(config).empty());
}

// Without a home there is no preferences folder: Page Setup and Print work all the same, for
// this run alone, with no message and nothing made anywhere.
TEST_F(PrintSettingsTest, WithoutAHomePageSetupAndPrintWorkForThisRun)
{
    const std::string config = folder();
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    platform::PrinterSetup setup;
    bool told = false;
    ModalScript script;
    confirmPageSetup(script);
    RunPageSetup(setup, told);
    LoadPrintSettings(setup, told);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (!home.empty())
        setenv("HOME", home.c_str(), 1);
    EXPECT_TRUE(script.done()) << "the page setup dialog came, and no message";
    EXPECT_TRUE(settingsFiles().empty());
}

} // namespace
