#include "platform/unfinished_save.h"

#include "platform/files.h"
#include "platform/testing.h"

#include "tests/support/child_process.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using platform::File;
using platform::UnfinishedSave;
using platform::testing::FileWriteFault;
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

bool asRoot()
{
    return true;
}

// Writes `bytes` over `path` through the name `through`, in a child process that is killed
// half-way through writing: through the file itself, or through the first file it writes
// (`inTheFile` false). Whether the child died so.
bool killedWriting(const std::string& path, const std::string& through, const std::string& bytes,
                   bool inTheFile = true, bool asNobody = false)
{
    return testsupport::KilledInChild(asNobody ? testsupport::BecomeNobody : asRoot, [&] {
        const FileWriteFault fault(FileWriteFault::Step::Kill, inTheFile ? path : std::string());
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

    ASSERT_TRUE(save.putBack());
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

// A copy that another process holds belongs to a save still running: it is neither offered
// nor removed until that process lets it go.
TEST_F(UnfinishedSaveTest, ACopyARunningSaveHoldsIsLeftAlone)
{
    ASSERT_TRUE(killedWriting(path, other, bytes));
    const std::vector<std::string> kept = namesIn(copies);
    ASSERT_EQ(kept.size(), 2u) << "a copy and its record";
    const std::string copy =
        copies + "/" + (kept[0].find(".record") != std::string::npos ? kept[1] : kept[0]);
    {
        const testsupport::LockHolder running(copy);
        ASSERT_TRUE(running.held());
        EXPECT_TRUE(UnfinishedSave::find().empty());
        EXPECT_EQ(namesIn(copies), kept);
    }
    EXPECT_EQ(UnfinishedSave::find().size(), 1u);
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
        return found.front().putBack() && UnfinishedSave::find().empty() ? 0 : 3;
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
