// A save killed while it rewrote its file in place, as the next start and Open meet it: the
// offer of the whole copy of the document as it was, and what each answer does.

#include "app/DataFile.h"
#include "app/frmMain.h"

#include "tests/support/child_process.h"
#include "tests/support/largest_document.h"
#include "tests/support/modal_script.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include "platform/files.h"
#include "platform/testing.h"
#include "platform/unfinished_save.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace pt = platform::testing;
using testsupport::Kind;
using testsupport::ModalAnswer;
using testsupport::ModalRequest;
using testsupport::ModalScript;
using testsupport::TempDir;

std::vector<std::string> namesIn(const std::string& folder)
{
    return std::filesystem::exists(folder) ? TempDir::names(folder) : std::vector<std::string>{};
}

// The largest document as the program writes it, and the same with every player moved to the
// other side.
std::string oldDocument()
{
    static const std::string text =
        WriteDataFile(ReadDataFile(testsupport::largest::text()).value());
    return text;
}

std::string newDocument()
{
    static const std::string text = [] {
        DataFileContents contents = ReadDataFile(oldDocument()).value();
        for (Player& p : contents.players)
            p.Position = -p.Position;
        return WriteDataFile(contents);
    }();
    return text;
}

class UnfinishedSaveOfferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pt::setScreenSize(1280, 1024);
        std::filesystem::remove(std::string(std::getenv("XDG_CONFIG_HOME")) + "/KestrixPrefs");
        TempDir::write(path, oldDocument());
        ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    }
    void TearDown() override
    {
        testsupport::InstallUnexpectedModalHandler();
        pt::destroyAllWindows();
        std::filesystem::remove_all(copies);
    }

    // Saves the moved document over the file in a child process killed half-way through
    // rewriting it, and gives what the file holds then: part new, part old.
    std::string killedSave()
    {
        const bool killed = testsupport::KilledInChild(
            [] { return true; },
            [&] {
                const pt::FileWriteFault fault(pt::FileWriteFault::Step::Kill, path);
                (void)platform::File(path).writeAll(newDocument());
            });
        EXPECT_TRUE(killed);
        const std::string left = TempDir::read(path);
        EXPECT_NE(left, oldDocument());
        EXPECT_NE(left, newDocument());
        return left;
    }

    // The offer, checked and answered with `button`.
    void expectOffer(ModalScript& script, int button)
    {
        script.expect(Kind::Question, [this, button](const ModalRequest& r) {
            EXPECT_NE(r.message.find("\"" + path + "\""), std::string::npos) << r.message;
            EXPECT_NE(r.explanation.find("\"" + copies + "/"), std::string::npos) << r.explanation;
            EXPECT_EQ(r.buttons, (std::vector<std::string>{"Put Back", "Keep File", "Later"}));
            EXPECT_EQ(r.defaultChoice, 0) << "the whole copy is the safe answer";
            return ModalAnswer::button(button);
        });
    }

    // Starts the program, answering the start-up question with "New diagram" and closing the
    // central issue's editor; `offers` come first.
    void start(ModalScript& script)
    {
        script.question(1).window([](platform::Window& editor) { editor.close(); });
        frmMain::instance();
        EXPECT_TRUE(script.done());
    }

    TempDir dir;
    const std::string path = dir.file("budget.dat");
    const std::string other = dir.file("shared copy.dat"); ///< a second hard link
    const std::string copies = platform::UnfinishedSave::copiesFolder()->absolutePath();
};

struct AnswerCase {
    const char* what;
    int button;
    bool putBack;  ///< the file holds the old document again
    bool copyKept; ///< and the next start offers it again
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.what;
}

class OfferAnswerTest : public UnfinishedSaveOfferTest,
                        public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(OfferAnswerTest, DoesWhatItSays)
{
    const AnswerCase& c = GetParam();
    const std::string left = killedSave();
    {
        ModalScript script;
        expectOffer(script, c.button);
        start(script);
    }
    EXPECT_TRUE(TempDir::read(path) == (c.putBack ? oldDocument() : left))
        << (c.putBack ? "not the old document" : "not the file as the kill left it");
    EXPECT_EQ(namesIn(copies).size(), c.copyKept ? 2u : 0u) << "a copy and its record";
    pt::destroyAllWindows();

    // The next start offers only what was left for it.
    ModalScript script;
    if (c.copyKept)
        expectOffer(script, 0);
    start(script);
    EXPECT_TRUE(TempDir::read(path) == (c.putBack || c.copyKept ? oldDocument() : left));
    EXPECT_EQ(namesIn(copies), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Answers, OfferAnswerTest,
                         ::testing::Values(AnswerCase{"Put Back", 0, true, false},
                                           AnswerCase{"Keep File", 1, false, false},
                                           AnswerCase{"Later", 2, false, true},
                                           AnswerCase{"Escape", -1, false, true}));

// A save that finished before the program was killed (only its copy was still there) is not
// offered, and its copy goes.
TEST_F(UnfinishedSaveOfferTest, ASaveThatFinishedIsNotOffered)
{
    killedSave();
    TempDir::write(path, newDocument());
    ModalScript script;
    start(script);
    EXPECT_TRUE(TempDir::read(path) == newDocument()) << "not the saved document";
    EXPECT_EQ(namesIn(copies), std::vector<std::string>{});
}

// A running program meets the copy when it opens the file, under either of its names: the
// copy put back, Open reads the old document exactly, and says nothing of damage.
TEST_F(UnfinishedSaveOfferTest, OpenOffersTheCopyOfTheFileItReads)
{
    ModalScript started;
    start(started);
    frmMain& m = frmMain::instance();
    m.FileChanged = false;
    pt::activate(m);
    killedSave();

    ModalScript script;
    script.openFile(other);
    expectOffer(script, 0);
    ASSERT_TRUE(pt::chooseMenuItem("FileOpen"));
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.messages(), std::vector<std::string>{});
    EXPECT_TRUE(TempDir::read(other) == oldDocument()) << "not the old document";
    // The document as the old file holds it, written again, is that file byte for byte.
    EXPECT_TRUE(WriteDataFile(MakeDataFileContents(m.HasDB, m.NumPlayer, m.Player, m.Links,
                                                   m.AveColour)) == oldDocument())
        << "Open read another document";
    EXPECT_EQ(namesIn(copies), std::vector<std::string>{});
}

// Left for later at Open, the file is not read: a document saved from the file as the kill
// left it would finish a save that the copy, still kept, would then be offered over.
TEST_F(UnfinishedSaveOfferTest, LaterAtOpenReadsNothingAndKeepsTheCopy)
{
    ModalScript started;
    start(started);
    frmMain& m = frmMain::instance();
    m.FileChanged = false;
    pt::activate(m);
    const int32_t players = m.NumPlayer;
    const std::string left = killedSave();

    ModalScript script;
    script.openFile(path);
    expectOffer(script, 2);
    ASSERT_TRUE(pt::chooseMenuItem("FileOpen"));
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.messages(), std::vector<std::string>{});
    EXPECT_EQ(m.NumPlayer, players) << "Open read the file as the kill left it";
    EXPECT_EQ(m.InFileName, "");
    EXPECT_TRUE(TempDir::read(path) == left);
    EXPECT_EQ(namesIn(copies).size(), 2u) << "a copy and its record";
}

} // namespace

namespace {

// A save cut off, its offer left for later, and then another document saved over the file
// with Save As: the next start offers nothing, and the file keeps the document saved last.
TEST_F(UnfinishedSaveOfferTest, ASaveAsOverTheFileRetiresTheOfferLeftForLater)
{
    killedSave();
    {
        ModalScript script;
        expectOffer(script, 2);
        start(script);
    }
    frmMain& m = frmMain::instance();
    pt::activate(m);
    ModalScript script;
    script.saveFile(path);
    ASSERT_TRUE(pt::chooseMenuItem("FileSaveSet"));
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.messages(), std::vector<std::string>{});
    const std::string saved =
        WriteDataFile(MakeDataFileContents(m.HasDB, m.NumPlayer, m.Player, m.Links, m.AveColour));
    EXPECT_TRUE(TempDir::read(path) == saved);
    pt::destroyAllWindows();

    ModalScript next;
    start(next);
    EXPECT_TRUE(TempDir::read(path) == saved) << "the document saved last was undone";
    EXPECT_EQ(namesIn(copies), std::vector<std::string>{});
}

// While another window of the program holds the copy (its offer shown, or its Put Back
// running), Open reads nothing of the part-written file and says why.
TEST_F(UnfinishedSaveOfferTest, OpenLeavesAFileAnotherWindowIsPuttingBackUnread)
{
    ModalScript started;
    start(started);
    frmMain& m = frmMain::instance();
    m.FileChanged = false;
    pt::activate(m);
    const int32_t players = m.NumPlayer;
    const std::string left = killedSave();
    std::string copy;
    for (const std::string& name : namesIn(copies))
        if (name.find(".record") == std::string::npos)
            copy = copies + "/" + name;
    const testsupport::LockHolder otherWindow(copy);
    ASSERT_TRUE(otherWindow.held());

    ModalScript script;
    script.openFile(other).message();
    ASSERT_TRUE(pt::chooseMenuItem("FileOpen"));
    EXPECT_TRUE(script.done());
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_NE(script.messages().front().find("Another window of Kestrix"), std::string::npos)
        << script.messages().front();
    EXPECT_NE(script.messages().front().find(path), std::string::npos);
    EXPECT_EQ(m.NumPlayer, players) << "Open read the part-written file";
    EXPECT_EQ(m.InFileName, "");
    EXPECT_TRUE(TempDir::read(path) == left);
}

// A save whose copy cannot be made says where the copies go, why it failed, and that the file
// is unchanged.
TEST_F(UnfinishedSaveOfferTest, ASaveWithoutItsCopySaysWhereAndWhy)
{
    ModalScript started;
    start(started);
    frmMain& m = frmMain::instance();
    pt::activate(m);
    // A state folder that cannot be made: below a file.
    const std::string blocked = dir.file("a file");
    TempDir::write(blocked, "x");
    const testsupport::ScopedEnv state("XDG_STATE_HOME", blocked);
    const std::string copiesThere = platform::UnfinishedSave::copiesFolder()->absolutePath();

    ModalScript script;
    script.saveFile(path).message();
    ASSERT_TRUE(pt::chooseMenuItem("FileSaveSet"));
    EXPECT_TRUE(script.done());
    ASSERT_EQ(script.messages().size(), 1u);
    const std::string said = script.messages().front();
    EXPECT_NE(said.find("\"" + path + "\" was not saved and is unchanged"), std::string::npos)
        << said;
    EXPECT_NE(said.find("\"" + copiesThere + "\""), std::string::npos) << said;
    EXPECT_NE(said.find("Not a directory"), std::string::npos) << said;
    EXPECT_TRUE(TempDir::read(path) == oldDocument()) << "the file was written";
}

} // namespace
