#include "platform/files.h"
#include "platform/testing.h"

#include "tests/support/child_process.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using platform::File;
using platform::testing::FileWriteFault;
using testsupport::TempDir;

namespace {

// A save killed while it wrote its temporary file leaves that file in the document's folder;
// the next save there removes it, whichever file it saves.
TEST(FileTemporariesTest, TheNextWriteRemovesWhatAKilledWriteLeft)
{
    TempDir dir;
    const std::string path = dir.file("data.dat");
    TempDir::write(path, "old\n");
    ASSERT_TRUE(testsupport::KilledInChild([] { return true; },
                                           [&] {
                                               const FileWriteFault fault(
                                                   FileWriteFault::Step::Kill);
                                               (void)File(path).writeAll(std::string(100000, 'n'));
                                           }));
    const std::vector<std::string> left = dir.names();
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(left[0].rfind(".kestrix-", 0), 0u) << left[0];
    EXPECT_EQ(TempDir::read(path), "old\n");

    ASSERT_TRUE(File(dir.file("another.dat")).writeAll("x\n"));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"another.dat", "data.dat"}));
}

// Only a temporary file that no running write holds is removed: of the temporary files' names
// exactly, a regular file with one name, the user's own.
TEST(FileTemporariesTest, NoOtherFileIsRemoved)
{
    TempDir dir;
    const std::vector<std::string> kept = {
        ".kestrix-abc",     // too short
        ".kestrix-abcdefg", // too long
        ".kestrix-ab-def",  // not a letter or digit
        "kestrix-abcdef",   // no dot
        ".kestrix-locked",  // held by a running write
        ".kestrix-nobody",  // another user's
        ".kestrix-twoNam",  // a file with a second name
        ".kestrix-dir123",  // a folder
        ".kestrix-link12",  // a symbolic link
        "second name",      "target",
    };
    for (const char* name :
         {".kestrix-abc", ".kestrix-abcdefg", ".kestrix-ab-def", "kestrix-abcdef",
          ".kestrix-locked", ".kestrix-nobody", ".kestrix-twoNam", "target", ".kestrix-stale1"})
        TempDir::write(dir.file(name), "bytes of a file\n");
    ASSERT_EQ(
        chown(dir.file(".kestrix-nobody").c_str(), testsupport::kNobody, testsupport::kNogroup), 0);
    ASSERT_EQ(link(dir.file(".kestrix-twoNam").c_str(), dir.file("second name").c_str()), 0);
    ASSERT_TRUE(std::filesystem::create_directory(dir.file(".kestrix-dir123")));
    std::filesystem::create_symlink(dir.file("target"), dir.file(".kestrix-link12"));

    {
        const testsupport::LockHolder running(dir.file(".kestrix-locked"));
        ASSERT_TRUE(running.held());
        ASSERT_TRUE(File(dir.file("data.dat")).writeAll("x\n"));
    }
    std::vector<std::string> expected = kept;
    expected.push_back("data.dat");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.names(), expected) << ".kestrix-stale1 alone goes";
}

} // namespace
