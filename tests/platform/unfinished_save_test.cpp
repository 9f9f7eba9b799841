#include "platform/unfinished_save.h"

#include "platform/files.h"
#include "platform/internal/save_copy_p.h"
#include "platform/testing.h"

#include "tests/support/child_process.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::File;
using platform::UnfinishedSave;
using platform::testing::FileWriteFault;
using PutBack = UnfinishedSave::PutBackResult;
using testsupport::TempDir;

namespace {

// Numbered lines of `word` up to `size` bytes, so that no stretch of one content is another's.
std::string numberedLines(const std::string& word, size_t size)
{
    std::string text;
    for (size_t i = 0; text.size() < size; ++i)
        text += word + " line " + std::to_string(i) + "\n";
    return text;
}

std::vector<std::string> namesIn(const std::string& folder)
{
    return std::filesystem::exists(folder) ? TempDir::names(folder) : std::vector<std::string>{};
}

// Writes `bytes` over `path` through the name `through`, in a child process that is killed
// half-way through writing: through the file itself, or through the first file it writes
// (`inTheFile` false). Whether the child died so.
bool killedWriting(const std::string& path, const std::string& through, const std::string& bytes,
                   bool inTheFile = true, bool asNobody = false)
{
    return testsupport::KilledInChild(
        asNobody ? testsupport::BecomeNobody : +[] { return true; },
        [&] {
            const FileWriteFault fault(FileWriteFault::Step::Kill,
                                       inTheFile ? path : std::string());
            (void)File(through).writeAll(bytes);
        });
}

class UnfinishedSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TempDir::write(path, old);
        ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    }
    void TearDown() override { std::filesystem::remove_all(copies); }

    TempDir dir;
    const std::string path = dir.file("data.dat");
    const std::string other = dir.file("other name.dat"); ///< a second hard link
    const std::string old = numberedLines("old", 300000);
    const std::string bytes = numberedLines("new", 200000);
    const std::string copies = UnfinishedSave::copiesFolder()->absolutePath();

    // The copy's path among the copies folder's names `kept`: the one that is no record.
    std::string copyIn(const std::vector<std::string>& kept) const
    {
        for (const std::string& name : kept)
            if (name.find(".record") == std::string::npos)
                return copies + "/" + name;
        return {};
    }
};

// What becomes of the file between the kill and the next look for unfinished saves.
enum class Then { LeftAsItIs, GetsTheNewContent, GetsTheOldContent, IsRemoved };

struct CopyCase {
    const char* what;
    bool killedInTheFile; ///< else while the copy was written
    Then then;
    bool offered;
};

void PrintTo(const CopyCase& c, std::ostream* os)
{
    *os << c.what;
}

class CopyOfferTest : public UnfinishedSaveTest, public ::testing::WithParamInterface<CopyCase> {};

// A file with a second name is rewritten in place. Killed in the middle, the write leaves the
// file part new and part old, and a whole copy of the old document that is found until it is
// put back; a copy whose file is whole (the save finished, or never began) is removed unfound.
TEST_P(CopyOfferTest, IsFoundOnlyWhileItsFileIsNotWhole)
{
    const CopyCase& c = GetParam();
    ASSERT_TRUE(killedWriting(path, other, bytes, c.killedInTheFile));
    const std::string left = TempDir::read(path);
    if (c.killedInTheFile) {
        ASSERT_TRUE(left != old) << "the file was not written";
        ASSERT_EQ(left.substr(0, 1000), bytes.substr(0, 1000)) << "part new";
        ASSERT_EQ(left.substr(left.size() - 1000), old.substr(old.size() - 1000)) << "part old";
    } else {
        ASSERT_TRUE(left == old) << "the file was written";
    }
    switch (c.then) {
    case Then::LeftAsItIs:
        break;
    case Then::GetsTheNewContent:
        TempDir::write(path, bytes);
        break;
    case Then::GetsTheOldContent:
        TempDir::write(path, old);
        break;
    case Then::IsRemoved:
        std::filesystem::remove(path);
        std::filesystem::remove(other);
        break;
    }

    std::vector<UnfinishedSave> found = UnfinishedSave::find();
    ASSERT_EQ(found.size(), c.offered ? 1u : 0u);
    if (!c.offered) {
        EXPECT_EQ(namesIn(copies), std::vector<std::string>{}) << "removed";
        return;
    }
    UnfinishedSave& save = found.front();
    EXPECT_EQ(save.document().absolutePath(), other);
    EXPECT_EQ(save.copy().parent().absolutePath(), copies);
    EXPECT_NE(save.copy().name().find("other name.dat"), std::string::npos)
        << save.copy().name() << " does not tell whose copy it is";
    EXPECT_TRUE(TempDir::read(save.copy().absolutePath()) == old) << "the copy is not the old file";
    EXPECT_TRUE(save.isOf(File(other)));
    if (c.then != Then::IsRemoved) {
        EXPECT_TRUE(save.isOf(File(path))) << "the same file under its other name";
    }
    EXPECT_FALSE(save.isOf(File(dir.file("elsewhere.dat"))));

    ASSERT_TRUE(save.isStillUnfinished());
    ASSERT_EQ(save.putBack(), PutBack::PutBack);
    EXPECT_TRUE(TempDir::read(other) == old) << "not put back";
    EXPECT_EQ(namesIn(copies), std::vector<std::string>{});
    EXPECT_TRUE(UnfinishedSave::find().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyOfferTest,
    ::testing::Values(CopyCase{"killed in the file", true, Then::LeftAsItIs, true},
                      CopyCase{"killed in the file, then removed", true, Then::IsRemoved, true},
                      CopyCase{"a save that finished", true, Then::GetsTheNewContent, false},
                      CopyCase{"a file put back by hand", true, Then::GetsTheOldContent, false},
                      CopyCase{"killed while the copy was written", false, Then::LeftAsItIs,
                               false}));

// A file found whole may be whole only in memory, as a Put Back killed before its sync leaves
// it: its copy is removed only once the file's bytes are on the disk, at the first look for
// unfinished saves and at the look before a question alike.
TEST_F(UnfinishedSaveTest, AWholeFileKeepsItsCopyUntilItIsSynced)
{
    ASSERT_TRUE(killedWriting(path, other, bytes));
    std::vector<UnfinishedSave> found = UnfinishedSave::find();
    ASSERT_EQ(found.size(), 1u);
    TempDir::write(path, old);
    const std::vector<std::string> kept = namesIn(copies);
    ASSERT_EQ(kept.size(), 2u);
    {
        const FileWriteFault fault(FileWriteFault::Step::Sync, path);
        EXPECT_FALSE(found.front().isStillUnfinished());
        EXPECT_EQ(namesIn(copies), kept) << "the copy went before the file was synced";
    }
    found.clear();
    {
        const FileWriteFault fault(FileWriteFault::Step::Sync, path);
        EXPECT_TRUE(UnfinishedSave::find().empty());
        EXPECT_EQ(namesIn(copies), kept) << "the copy went before the file was synced";
    }
    EXPECT_TRUE(UnfinishedSave::find().empty());
    EXPECT_EQ(namesIn(copies), std::vector<std::string>{});
    EXPECT_TRUE(TempDir::read(path) == old);
}

// Keeping the file as it is removes the copy and leaves the file alone.
TEST_F(UnfinishedSaveTest, ForgettingACopyKeepsTheFileAsItIs)
{
    ASSERT_TRUE(killedWriting(path, other, bytes));
    const std::string left = TempDir::read(path);
    std::vector<UnfinishedSave> found = UnfinishedSave::find();
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(found.front().forget());
    EXPECT_TRUE(TempDir::read(path) == left) << "the file was changed";
    EXPECT_EQ(namesIn(copies), std::vector<std::string>{});
    EXPECT_TRUE(UnfinishedSave::find().empty());
}

// A copy that another process holds belongs to a save still running, or to the offer of
// another window: it is found as held there, and neither answered nor removed here until that
// process lets it go.
TEST_F(UnfinishedSaveTest, ACopyAnotherProcessHoldsIsLeftToIt)
{
    ASSERT_TRUE(killedWriting(path, other, bytes));
    const std::vector<std::string> kept = namesIn(copies);
    ASSERT_EQ(kept.size(), 2u) << "a copy and its record";
    const std::string left = TempDir::read(path);
    {
        const testsupport::LockHolder running(copyIn(kept));
        ASSERT_TRUE(running.held());
        std::vector<UnfinishedSave> found = UnfinishedSave::find();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(found.front().isHeldElsewhere());
        EXPECT_TRUE(found.front().isOf(File(path)));
        EXPECT_FALSE(found.front().isStillUnfinished());
        EXPECT_EQ(found.front().putBack(), PutBack::Failed);
        EXPECT_FALSE(found.front().forget());
        EXPECT_EQ(namesIn(copies), kept);
        EXPECT_TRUE(TempDir::read(path) == left);
    }
    std::vector<UnfinishedSave> found = UnfinishedSave::find();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found.front().isHeldElsewhere());
}

// Where the folder takes no new file, the copy goes to the user's own state folder: nobody
// writes their own file in root's folder and is killed in the middle.
TEST(UnfinishedSaveInFolderTest, AFileInAFolderThatTakesNoNewFileIsKeptWhole)
{
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string path = dir.file("data.dat");
    const std::string old = numberedLines("old", 100000);
    TempDir::write(path, old);
    ASSERT_EQ(chown(path.c_str(), testsupport::kNobody, testsupport::kNogroup), 0);
    ASSERT_TRUE(killedWriting(path, path, numberedLines("new", 150000), true, true));
    ASSERT_TRUE(TempDir::read(path) != old) << "the file was not written";

    const int result = testsupport::RunAsNobody([&] {
        std::vector<UnfinishedSave> found = UnfinishedSave::find();
        if (found.size() != 1)
            return 1;
        if (TempDir::read(found.front().copy().absolutePath()) != old)
            return 2;
        return found.front().isStillUnfinished() && found.front().putBack() == PutBack::PutBack &&
                       UnfinishedSave::find().empty()
                   ? 0
                   : 3;
    });
    EXPECT_EQ(result, 0) << "1: no copy found, 2: the copy is not the old file, 3: not put back";
    EXPECT_TRUE(TempDir::read(path) == old) << "not the old file";
    EXPECT_EQ(dir.names(), std::vector<std::string>{"data.dat"});
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, testsupport::kNobody);
}

// A file whose copy cannot be made is not rewritten at all.
TEST_F(UnfinishedSaveTest, WithoutACopyTheFileIsNotRewritten)
{
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string own = state;
    // A state folder that cannot be made: below a file.
    setenv("XDG_STATE_HOME", path.c_str(), 1);
    const bool written = File(other).writeAll(bytes);
    setenv("XDG_STATE_HOME", own.c_str(), 1);
    EXPECT_FALSE(written);
    EXPECT_TRUE(TempDir::read(path) == old) << "the file was written";
}

} // namespace

namespace {

// Runs `body` in a child process killed at its first change on the disk, then at its second,
// and so on, until a child that makes fewer changes finishes; `prepare` readies each round the
// same, and `check` looks at what each kill left, and at what the finished body left (`step`
// 0).
void KillAtEveryStep(const std::function<void()>& prepare, const std::function<void()>& body,
                     const std::function<void(int step)>& check)
{
    for (int step = 1;; ++step) {
        ASSERT_LT(step, 200) << "the body never finished";
        prepare();
        if (::testing::Test::HasFatalFailure())
            return;
        const bool killed = testsupport::KilledInChild(
            +[] { return true; },
            [&] {
                const platform::testing::KillAtStep kill(step);
                body();
            });
        SCOPED_TRACE("killed at step " + std::to_string(step));
        check(killed ? step : 0);
        if (!killed || ::testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace

// A file whose save was cut off is left part written, with a whole copy of the old document.
// A kill at any moment of the Put Back leaves the same single offer of that copy (or the file
// whole again, and nothing offered), never a copy of part-written bytes.
TEST_F(UnfinishedSaveTest, APutBackKilledAtAnyStepLeavesTheSameOffer)
{
    // A save of a longer document, so that a Put Back killed half-way leaves part of it.
    const std::string longer = numberedLines("new", 700000);
    KillAtEveryStep(
        [&] {
            std::filesystem::remove_all(copies);
            TempDir::write(path, old);
            ASSERT_TRUE(killedWriting(path, other, longer));
        },
        [] {
            std::vector<UnfinishedSave> found = UnfinishedSave::find();
            if (found.size() == 1 && found.front().isStillUnfinished())
                (void)found.front().putBack();
        },
        [&](int step) {
            std::vector<UnfinishedSave> found = UnfinishedSave::find();
            if (step == 0 || TempDir::read(path) == old) {
                EXPECT_TRUE(TempDir::read(path) == old) << "not put back";
                EXPECT_TRUE(found.empty());
                EXPECT_EQ(namesIn(copies), std::vector<std::string>{});
                return;
            }
            ASSERT_EQ(found.size(), 1u) << "one offer";
            EXPECT_TRUE(TempDir::read(found.front().copy().absolutePath()) == old);
            ASSERT_TRUE(found.front().isStillUnfinished());
            ASSERT_EQ(found.front().putBack(), PutBack::PutBack);
            EXPECT_TRUE(TempDir::read(path) == old) << "not put back";
            EXPECT_EQ(namesIn(copies), std::vector<std::string>{});
        });
}

struct LaterSaveCase {
    const char* what;
    bool secondName; ///< the file keeps its second name, so it is written in place
};

void PrintTo(const LaterSaveCase& c, std::ostream* os)
{
    *os << c.what;
}

class LaterSaveTest : public UnfinishedSaveTest,
                      public ::testing::WithParamInterface<LaterSaveCase> {};

// A save cut off, its offer left for later, and then a newer document saved whole over the
// file: nothing older is offered over it any more. Killed at any step of that save, the file
// is the newer document (nothing offered), or the whole old document is offered as before;
// never the bytes the first save left part written.
TEST_P(LaterSaveTest, RetiresEveryOlderCopyOfTheFile)
{
    const std::string newer = numberedLines("newer", 250000);
    KillAtEveryStep(
        [&] {
            std::filesystem::remove_all(copies);
            std::filesystem::remove(other);
            TempDir::write(path, old);
            ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
            ASSERT_TRUE(killedWriting(path, path, bytes));
            if (!GetParam().secondName)
                std::filesystem::remove(other);
        },
        [&] { (void)File(path).writeAll(newer); },
        [&](int step) {
            std::vector<UnfinishedSave> found = UnfinishedSave::find();
            if (step == 0 || TempDir::read(path) == newer) {
                EXPECT_TRUE(TempDir::read(path) == newer) << "the newer document was not saved";
                EXPECT_TRUE(found.empty()) << "an older copy is offered over the newer document";
                EXPECT_EQ(namesIn(copies), std::vector<std::string>{});
                return;
            }
            ASSERT_EQ(found.size(), 1u) << "one offer";
            EXPECT_TRUE(TempDir::read(found.front().copy().absolutePath()) == old)
                << "the copy is not the whole old document";
        });
}

INSTANTIATE_TEST_SUITE_P(Saves, LaterSaveTest,
                         ::testing::Values(LaterSaveCase{"written in place", true},
                                           LaterSaveCase{"through a temporary file", false}));

// A process that writes `bytes` through the name `through` and stops (SIGSTOP) just before its
// first write of the file `path`, holding what a write holds then; it goes on when told.
class StoppedWriter {
public:
    StoppedWriter(const std::string& path, const std::string& through, const std::string& bytes)
    {
        mPid = fork();
        if (mPid == 0) {
            const FileWriteFault stop(FileWriteFault::Step::Stop, path);
            _exit(File(through).writeAll(bytes) ? 0 : 1);
        }
        int status = 0;
        mStopped = mPid > 0 && waitpid(mPid, &status, WUNTRACED) == mPid && WIFSTOPPED(status);
    }
    ~StoppedWriter()
    {
        if (mPid > 0 && !mDone) {
            (void)kill(mPid, SIGKILL);
            (void)waitpid(mPid, nullptr, 0);
        }
    }
    StoppedWriter(const StoppedWriter&) = delete;
    StoppedWriter& operator=(const StoppedWriter&) = delete;

    bool stopped() const { return mStopped; }
    bool goOn() { return kill(mPid, SIGCONT) == 0; }
    /// Lets it go on, if it has not, and waits for it: whether its write went through.
    bool finish()
    {
        int status = 0;
        mDone = goOn() && waitpid(mPid, &status, 0) == mPid;
        return mDone && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t mPid = -1;
    bool mStopped = false;
    bool mDone = false;
};

struct SecondWriterCase {
    const char* what;
    bool firstGoesOn; ///< the first writer goes on while the second waits
    platform::WriteResult::Outcome second;
};

void PrintTo(const SecondWriterCase& c, std::ostream* os)
{
    *os << c.what;
}

class SecondWriterTest : public UnfinishedSaveTest,
                         public ::testing::WithParamInterface<SecondWriterCase> {};

// Two processes write one file: the second looked at the file before the first began to write
// it. It never writes at the same time: it waits for the first, and then finds the file changed
// and leaves it as the first wrote it; or, the first keeping it busy, it says so.
TEST_P(SecondWriterTest, NeverMixesTheFile)
{
    const SecondWriterCase& c = GetParam();
    TempDir::write(path, numberedLines("old", 100000));
    const std::string first = numberedLines("first", 200000);
    const std::string second = numberedLines("second", 300000);
    const std::optional<platform::FileStamp> seen = File(path).stamp();

    StoppedWriter writer(path, other, first);
    ASSERT_TRUE(writer.stopped()) << "the first writer did not stop before its write";
    if (c.firstGoesOn) {
        ASSERT_TRUE(writer.goOn());
    }
    const platform::WriteResult result = File(path).writeAllIfUnchanged(second, seen);
    EXPECT_TRUE(writer.finish()) << "the first write failed";
    EXPECT_EQ(result.outcome, c.second);
    EXPECT_TRUE(TempDir::read(path) == first) << "not the first document whole";
    EXPECT_EQ(namesIn(copies), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Writers, SecondWriterTest,
    ::testing::Values(SecondWriterCase{"waits, and finds the file changed", true,
                                       platform::WriteResult::Outcome::Changed},
                      SecondWriterCase{"waits, and says the file is busy", false,
                                       platform::WriteResult::Outcome::Busy}));

// A record is read as untrusted text: one whose copy's name leads out of the copies folder
// names no copy of the program's, and nothing it names is removed or offered.
TEST_F(UnfinishedSaveTest, ARecordThatNamesAFileOutsideItsFolderIsLeftAlone)
{
    const std::string victim = dir.file("victim.txt");
    TempDir::write(victim, "the user's own file\n");
    std::filesystem::create_directories(copies + "/abcdef-x");
    std::string climb = "abcdef-x/";
    for (size_t i = 0; i < 30; ++i)
        climb += "../";
    platform::detail::SaveCopyRecord record;
    record.copyName = climb + victim.substr(1);
    // The file it names holds what the record says a copy holds: it would pass for one.
    record.oldSize = std::string("the user's own file\n").size();
    record.oldHash = platform::detail::contentHash("the user's own file\n");
    record.newSize = 3;
    record.newHash = std::string(64, '1');
    record.document = path;
    TempDir::write(copies + "/abcdef.record", platform::detail::writeSaveCopyRecord(record));

    EXPECT_TRUE(UnfinishedSave::find().empty());
    EXPECT_EQ(TempDir::read(victim), "the user's own file\n");
    EXPECT_EQ(namesIn(copies), (std::vector<std::string>{"abcdef-x", "abcdef.record"}));
    EXPECT_TRUE(TempDir::read(path) == old);
}

struct DamagedCopyCase {
    const char* what;
    bool beforeTheOffer; ///< else between the offer and Put Back
};

void PrintTo(const DamagedCopyCase& c, std::ostream* os)
{
    *os << c.what;
}

class DamagedCopyTest : public UnfinishedSaveTest,
                        public ::testing::WithParamInterface<DamagedCopyCase> {};

// A copy that no longer holds what its record says is never put back over the file, and is not
// removed either: it is all that is left of the old document.
TEST_P(DamagedCopyTest, IsNeitherPutBackNorRemoved)
{
    ASSERT_TRUE(killedWriting(path, other, bytes));
    const std::string left = TempDir::read(path);
    const std::vector<std::string> kept = namesIn(copies);
    ASSERT_EQ(kept.size(), 2u);
    const std::string damaged = "old line 0\nand nothing more\n";
    std::vector<UnfinishedSave> found;
    if (GetParam().beforeTheOffer) {
        TempDir::write(copyIn(kept), damaged);
        found = UnfinishedSave::find();
        EXPECT_TRUE(found.empty()) << "a damaged copy is offered";
    } else {
        found = UnfinishedSave::find();
        ASSERT_EQ(found.size(), 1u);
        ASSERT_TRUE(found.front().isStillUnfinished());
        TempDir::write(copyIn(kept), damaged);
        EXPECT_EQ(found.front().putBack(), PutBack::Failed);
    }
    EXPECT_TRUE(TempDir::read(path) == left) << "the file was written";
    EXPECT_EQ(namesIn(copies), kept);
    EXPECT_EQ(TempDir::read(copyIn(kept)), damaged);
}

INSTANTIATE_TEST_SUITE_P(Copies, DamagedCopyTest,
                         ::testing::Values(DamagedCopyCase{"before the offer", true},
                                           DamagedCopyCase{"after the offer", false}));

// Between the offer and Put Back, the file is saved whole by another window: Put Back writes
// nothing over it, and the offer is not made again.
TEST_F(UnfinishedSaveTest, APutBackAfterTheFileWasSavedWholeWritesNothing)
{
    ASSERT_TRUE(killedWriting(path, other, bytes));
    std::vector<UnfinishedSave> found = UnfinishedSave::find();
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(found.front().isStillUnfinished());
    const std::string newer = numberedLines("newer", 250000);
    ASSERT_EQ(testsupport::RunInChild(
                  +[] { return true; }, [&] { return File(other).writeAll(newer) ? 0 : 1; }),
              0);
    EXPECT_EQ(found.front().putBack(), PutBack::Changed);
    EXPECT_FALSE(found.front().isStillUnfinished());
    EXPECT_TRUE(TempDir::read(path) == newer) << "the newer save was undone";
    EXPECT_TRUE(UnfinishedSave::find().empty());
}

// Put Back that restored the file but could not remove its copy says the file is restored, and
// the copy is never offered over that file.
TEST(UnfinishedSaveInFolderTest, APutBackWhoseCopyStaysSaysTheFileIsRestored)
{
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string path = dir.file("data.dat");
    const std::string old = numberedLines("old", 100000);
    TempDir::write(path, old);
    ASSERT_EQ(chown(path.c_str(), testsupport::kNobody, testsupport::kNogroup), 0);
    ASSERT_TRUE(killedWriting(path, path, numberedLines("new", 150000), true, true));

    const int result = testsupport::RunAsNobody([&] {
        std::vector<UnfinishedSave> found = UnfinishedSave::find();
        if (found.size() != 1 || !found.front().isStillUnfinished())
            return 1;
        const std::string copies = UnfinishedSave::copiesFolder()->absolutePath();
        if (chmod(copies.c_str(), 0500) != 0)
            return 2;
        const PutBack putBack = found.front().putBack();
        const bool offered = !UnfinishedSave::find().empty();
        (void)chmod(copies.c_str(), 0700);
        if (putBack != PutBack::PutBackCopyKept)
            return 3;
        return offered ? 4 : 0;
    });
    EXPECT_EQ(result, 0) << "1: not offered, 2: no copies folder, 3: not reported as restored "
                            "with its copy kept, 4: offered again";
    EXPECT_TRUE(TempDir::read(path) == old) << "not put back";
}

// "Keep File" answered while another process writes the file, keeping this copy as the one of
// its own write: the copy is not removed from under that write, and the write, once done,
// retires it.
TEST_F(UnfinishedSaveTest, ForgettingWaitsForAWriteOfTheFile)
{
    ASSERT_TRUE(killedWriting(path, other, bytes));
    const std::string newer = numberedLines("newer", 250000);
    StoppedWriter writer(path, other, newer);
    ASSERT_TRUE(writer.stopped()) << "the writer did not stop before its write";
    const std::vector<std::string> kept = namesIn(copies);

    std::vector<UnfinishedSave> found = UnfinishedSave::find();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found.front().forget()) << "the copy was taken from under the write";
    EXPECT_EQ(namesIn(copies), kept);

    EXPECT_TRUE(writer.finish()) << "the write failed";
    EXPECT_TRUE(TempDir::read(path) == newer);
    EXPECT_TRUE(UnfinishedSave::find().empty());
    EXPECT_EQ(namesIn(copies), std::vector<std::string>{});
}
