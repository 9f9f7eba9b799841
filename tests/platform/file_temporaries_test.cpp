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

// A save killed at any step leaves the old file or the new one, and nothing else in the
// document's folder: its temporary file has no name until the moment it takes the file's
// place.
TEST(FileTemporariesTest, AKilledWriteLeavesNoFileBehind)
{
    TempDir dir;
    const std::string path = dir.file("data.dat");
    const std::string bytes(100000, 'n');
    for (int step = 1;; ++step) {
        ASSERT_LT(step, 50);
        TempDir::write(path, "old\n");
        const bool killed = testsupport::KilledInChild(
            +[] { return true; },
            [&] {
                const platform::testing::KillAtStep kill(step);
                (void)File(path).writeAll(bytes);
            });
        SCOPED_TRACE("killed at step " + std::to_string(step));
        const std::string now = TempDir::read(path);
        EXPECT_TRUE(now == "old\n" || now == bytes);
        if (!killed)
            break;
        // The one moment a temporary file has a name: it is named and not yet renamed.
        const std::vector<std::string> left = dir.names();
        if (left.size() == 2) {
            EXPECT_EQ(left[0].rfind(".kestrix-write-", 0), 0u) << left[0];
            ASSERT_TRUE(File(dir.file("another.dat")).writeAll("x\n"));
            std::filesystem::remove(dir.file("another.dat"));
        }
        EXPECT_EQ(dir.names(), std::vector<std::string>{"data.dat"}) << "the next write there";
    }
}

// Only a temporary file that no running write holds is removed: of the temporary files' names
// exactly, a regular file with one name, the user's own. Names a person gives their own files
// are never taken for one.
TEST(FileTemporariesTest, NoOtherFileIsRemoved)
{
    TempDir dir;
    const std::string stale = ".kestrix-write-aB3dE6gH9jK2mN5p~";
    const std::vector<std::string> kept = {
        ".kestrix-abc123", // the user's own files
        ".kestrix-backup",
        ".kestrix-draft1",
        ".kestrix-write-aB3dE6gH9jK2mN5~",   // too short
        ".kestrix-write-aB3dE6gH9jK2mN5pq~", // too long
        ".kestrix-write-aB3dE6gH9jK2mN5p",   // no tilde
        ".kestrix-write-aB3dE6gH9jK2mN5-~",  // not a letter or digit
        "kestrix-write-aB3dE6gH9jK2mN5p~",   // no dot
        ".kestrix-write-LockedByAWrite1~",   // held by a running write
        ".kestrix-write-OwnedByNobody12~",   // another user's
        ".kestrix-write-WithASecondName~",   // a file with a second name
        ".kestrix-write-IsAFolder123456~",   // a folder
        ".kestrix-write-IsASymbolicLink~",   // a symbolic link
        "second name",
        "target",
    };
    for (const std::string& name : kept)
        if (name.find("IsA") == std::string::npos && name != "second name")
            TempDir::write(dir.file(name), "bytes of a file\n");
    TempDir::write(dir.file(stale), "bytes of a file\n");
    ASSERT_EQ(chown(dir.file(".kestrix-write-OwnedByNobody12~").c_str(), testsupport::kNobody,
                    testsupport::kNogroup),
              0);
    ASSERT_EQ(
        link(dir.file(".kestrix-write-WithASecondName~").c_str(), dir.file("second name").c_str()),
        0);
    ASSERT_TRUE(std::filesystem::create_directory(dir.file(".kestrix-write-IsAFolder123456~")));
    std::filesystem::create_symlink(dir.file("target"),
                                    dir.file(".kestrix-write-IsASymbolicLink~"));

    {
        const testsupport::LockHolder running(dir.file(".kestrix-write-LockedByAWrite1~"));
        ASSERT_TRUE(running.held());
        ASSERT_TRUE(File(dir.file("data.dat")).writeAll("x\n"));
    }
    std::vector<std::string> expected = kept;
    expected.push_back("data.dat");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.names(), expected) << stale << " alone goes";
}

} // namespace
