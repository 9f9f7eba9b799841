// Writing a whole file: through a temporary file beside it that takes the old file's place only
// when complete, or in place, keeping the old bytes to put back and a whole copy of them on the
// disk, where the file has other names or the folder lets no new file be made.

#include "platform/files.h"

#include "platform/internal/file_write_p.h"
#include "platform/internal/save_copy_p.h"
#include "platform/internal/services_p.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::detail {

bool writeFully(int fd, std::string_view bytes, off_t offset)
{
    // A disk that takes part of the bytes and then fails is a failure, whatever part made it.
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = services().pwrite(fd, bytes.data() + done, bytes.size() - done,
                                            offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool syncToDisk(int fd)
{
    // The bytes must be on the disk before the file counts as written: a full disk, or a
    // device that fails, may only show here.
    int result;
    do
        result = services().fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool closeFile(int fd)
{
    // Some file systems report a failed write only here.
    return services().close(fd) == 0 || errno == EINTR;
}

std::pair<std::string, std::string> splitPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

namespace {

bool renameOver(int folder, const std::string& from, const std::string& to)
{
    return services().renameat(folder, from.c_str(), to.c_str()) == 0;
}

// The folder may let this process write a file that it lets it neither make nor replace.
bool isRefusedByFolder(int error)
{
    return error == EACCES || error == EPERM;
}

// The temporary file takes the old file's owner, group and permissions before it takes its
// place. Giving a file away takes root, so another user's file becomes this user's; its group
// is kept where this user belongs to it, and its permissions always.
void takeOwnerAndMode(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    // After the owner: a change of owner clears the set-user-ID bit.
    (void)::fchmod(fd, old.st_mode & 07777);
}

} // namespace

// The temporary file and the rename go through the folder itself, by the file's name within
// it, so that only the names count against the system's limits, not the length of the path.
TemporaryOutcome writeThroughTemporary(const std::string& target, const struct stat* old,
                                       std::string_view bytes)
{
    using Outcome = TemporaryOutcome;
    const auto [folderPath, name] = splitPath(target);
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return Outcome::Failed;
    std::string temporary;
    // Private until it is complete when it replaces a file; a new file gets what the process's
    // file-creation mask allows, as any file it creates.
    const int fd = makeTemporary(folder, old ? 0600 : 0666, temporary);
    if (fd < 0) {
        const int error = errno;
        (void)::close(folder);
        return isRefusedByFolder(error) ? Outcome::FolderRefused : Outcome::Failed;
    }
    // Temporary files that writes killed before they finished would stay in the folder for
    // good; this one is locked, and so is every other that a running write holds.
    removeAbandonedTemporaries(folder);
    // The lock stays until the rename, on a copy of the descriptor: closed, the file would
    // look abandoned to another process's clean-up in the moment before it takes its place.
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    bool written = held >= 0 && writeFully(fd, bytes, 0) && syncToDisk(fd);
    if (written && old)
        takeOwnerAndMode(fd, *old);
    written = closeFile(fd) && written;
    if (written && nameTemporary(folder, held, temporary) && renameOver(folder, temporary, name)) {
        // The new name must last too: a machine that stops now keeps the new file.
        (void)::fsync(folder);
        (void)::close(held);
        (void)::close(folder);
        return Outcome::Written;
    }
    const int error = errno;
    if (!temporary.empty())
        (void)services().unlinkat(folder, temporary.c_str());
    if (held >= 0)
        (void)::close(held);
    (void)::close(folder);
    // A sticky folder (a shared one such as /tmp) lets nobody but a file's owner replace it,
    // even where it lets others write it.
    return written && isRefusedByFolder(error) ? Outcome::FolderRefused : Outcome::Failed;
}

std::optional<std::string> readWhole(int fd, size_t limit)
{
    std::string bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n =
            services().pread(fd, chunk, sizeof chunk, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        if (bytes.size() + static_cast<size_t>(n) > limit) {
            errno = EFBIG;
            return std::nullopt;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

std::string errorText(int error)
{
    char text[256];
    // The GNU strerror_r, which gives its text rather than filling the buffer every time.
    return ::strerror_r(error, text, sizeof text);
}

namespace {

bool resize(int fd, size_t size)
{
    int result;
    do
        result = services().ftruncate(fd, static_cast<off_t>(size));
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// The disk space for `size` bytes, taken before a byte of the file changes: a full disk or the
// file-size limit then refuses the write up front. A file system that cannot reserve space
// ahead (the emulation may write zeros past the old end) is given its old length back.
bool reserve(int fd, size_t size, size_t oldSize)
{
    if (size == 0)
        return true;
    const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    if (error == 0)
        return true;
    (void)resize(fd, oldSize);
    errno = error;
    return false;
}

// Puts the old bytes back over a write in place that failed: the part that the new content
// may have overwritten, the old length, and the tail that cutting the file to the new length
// took away. Each step is tried whatever the one before it did, so that as much of the old
// file comes back as the disk lets; bytes past the new content were never touched unless the
// file was cut. True when every step went through and the file is the old one again.
bool putBack(int fd, std::string_view old, size_t newSize, bool cut)
{
    const size_t overwritten = std::min(old.size(), newSize);
    bool whole = writeFully(fd, old.substr(0, overwritten), 0);
    if (cut)
        whole = writeFully(fd, old.substr(overwritten), static_cast<off_t>(overwritten)) && whole;
    if (newSize > old.size())
        whole = resize(fd, old.size()) && whole;
    return syncToDisk(fd) && whole;
}

// Writing the file itself, where it has other names, or the folder lets this user write the
// file but not make a file beside it or replace it. It keeps the file's owner, group and
// permissions by itself. Before a byte of the file changes, its old bytes are written whole to
// a copy of their own and synced (save_copy_p.h), so that a process killed, or a machine that
// stops, in the middle of the rewrite leaves the old document whole in the copy for the next
// start to offer; the copy goes once the new bytes are on the disk. The new size is reserved
// first, and the old bytes are also kept in memory and written back when a later write, the
// new length or the sync fails, so that a failure the program sees leaves the old file as it
// was, and the copy goes then too. An old file that cannot be read, or is too large to keep,
// or whose copy cannot be made, is not written at all.
//
// Where a record of an earlier write of the file keeps a whole copy of it (the file is the
// part-written one that write left, or is that copy's content), that copy stands for the
// file, and no copy of the bytes found is made: a copy of part-written bytes would be offered
// beside the whole one. The records were readied for this write (SaveRecords::expect).
WriteResult writeInPlace(const std::string& target, std::string_view bytes,
                         const std::optional<std::string>& old, const SaveRecords& records)
{
    using Outcome = WriteResult::Outcome;
    const auto failed = [](Outcome outcome) {
        return WriteResult{outcome, errno ? errorText(errno) : std::string()};
    };
    // An existing file only: one that the folder lets nobody make here is not made either.
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failed(Outcome::Failed);
    struct stat st {};
    if (!old || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        (void)closeFile(fd);
        return failed(Outcome::Failed);
    }
    std::optional<SaveCopy> copy =
        records.keepCopy() ? std::nullopt : SaveCopy::make(target, *old, bytes);
    if (!records.keepCopy()) {
        if (!copy) {
            const WriteResult result = failed(Outcome::NoCopy);
            (void)closeFile(fd);
            return result;
        }
    }
    if (!reserve(fd, bytes.size(), old->size())) {
        const WriteResult result = failed(Outcome::Failed);
        if (copy)
            copy->remove();
        (void)closeFile(fd);
        return result;
    }
    // The old length goes only once every new byte is in: until then the tail beyond the new
    // content is still the old file's own. The file is always cut to the new length, also
    // where it has grown since it was read.
    bool cut = false;
    const bool written =
        writeFully(fd, bytes, 0) && (cut = resize(fd, bytes.size())) && syncToDisk(fd);
    if (!written) {
        const WriteResult result = failed(Outcome::Failed);
        // A file that could not be made the old one again keeps its copy, for the next start.
        if (putBack(fd, *old, bytes.size(), cut) && copy)
            copy->remove();
        (void)closeFile(fd);
        return result;
    }
    if (!closeFile(fd))
        return failed(Outcome::Failed);
    if (copy)
        copy->remove();
    return WriteResult{Outcome::Written, {}};
}

// The file that a path names for writing: the path itself, or the file its symbolic links lead
// to, followed link by link, so that a link to a file not yet made names where that file will
// be. Nothing, with errno, for a loop of links or a link that cannot be read.
std::optional<std::string> followLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT ? std::optional<std::string>(path) : std::nullopt;
        if (!S_ISLNK(st.st_mode))
            return path;
        std::string to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
        if (n <= 0 || static_cast<size_t>(n) >= to.size()) {
            errno = n < 0 ? errno : ENAMETOOLONG;
            return std::nullopt;
        }
        to.resize(static_cast<size_t>(n));
        path = to.front() == '/' ? to : splitPath(path).first + "/" + to;
    }
    errno = ELOOP;
    return std::nullopt;
}

} // namespace

WriteResult writeFile(const std::string& path, std::string_view bytes, const WriteCheck& check)
{
    using Outcome = WriteResult::Outcome;
    const auto failed = [](Outcome outcome = Outcome::Failed) {
        return WriteResult{outcome, errno ? errorText(errno) : std::string()};
    };
    errno = 0;
    if (path.empty())
        return WriteResult{};
    // A link writes the file it leads to, also one it names that is not made yet, and stays a
    // link.
    const std::optional<std::string> target = followLinks(path);
    if (!target)
        return failed();
    struct stat old {};
    bool exists = ::stat(target->c_str(), &old) == 0;
    // Only a regular file is replaced: the rename would put a plain file in the place of a
    // folder, a device such as /dev/full, or a pipe.
    if (exists && !S_ISREG(old.st_mode))
        return WriteResult{};
    // A file the user may not write is theirs to guard: replacing it needs only the folder's
    // leave, which is not the file's.
    if (exists && ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)
        return failed();
    // One write of a file at a time, in whatever process: the file is what it is until this
    // write is done, so what is checked and copied below is what this write replaces.
    int lock = -1;
    if (exists) {
        lock = lockDocument(*target, LOCK_EX);
        if (lock < 0 && errno == EWOULDBLOCK)
            return WriteResult{Outcome::Busy, {}};
        if (lock < 0 && errno != ENOENT)
            return failed();
        exists = lock >= 0 && ::fstat(lock, &old) == 0;
        if (exists && !S_ISREG(old.st_mode)) {
            (void)::close(lock);
            return WriteResult{};
        }
    }
    const auto unlock = [&lock] {
        if (lock >= 0)
            (void)::close(std::exchange(lock, -1));
    };
    if (check && !check(lock)) {
        unlock();
        return WriteResult{Outcome::Changed, {}};
    }
    // Every name of a file with more than one must show what was written: it is written in
    // place. A write in place, and any record of an earlier write of the file, need what the
    // file holds now.
    SaveRecords records = SaveRecords::of(*target, exists ? &old : nullptr);
    const bool inPlace = exists && old.st_nlink > 1;
    std::optional<std::string> now;
    if (lock >= 0 && (inPlace || !records.empty()))
        now = readWhole(lock);
    if (!records.empty() && !records.expect(now, bytes)) {
        const WriteResult result = failed(Outcome::NoCopy);
        unlock();
        return result;
    }
    WriteResult result{Outcome::Failed, {}};
    if (inPlace) {
        result = writeInPlace(*target, bytes, now, records);
    } else {
        switch (writeThroughTemporary(*target, exists ? &old : nullptr, bytes)) {
        case TemporaryOutcome::Written:
            result = WriteResult{Outcome::Written, {}};
            break;
        case TemporaryOutcome::Failed:
            result = failed();
            break;
        case TemporaryOutcome::FolderRefused:
            if (exists && !now)
                now = readWhole(lock);
            result = exists ? writeInPlace(*target, bytes, now, records) : failed();
            break;
        }
    }
    // The file is whole: no copy of an earlier write of it is to be offered over it.
    if (result)
        records.retire();
    unlock();
    return result;
}

} // namespace platform::detail

namespace platform {

bool File::writeAll(std::string_view bytes) const
{
    return static_cast<bool>(detail::writeFile(mPath, bytes, nullptr));
}

WriteResult File::writeAllIfUnchanged(std::string_view bytes,
                                      const std::optional<FileStamp>& expected) const
{
    return detail::writeFile(mPath, bytes, [&expected](int locked) {
        struct stat st {};
        if (locked < 0 || ::fstat(locked, &st) != 0)
            return !expected;
        return expected && detail::stampOf(st) == *expected;
    });
}

} // namespace platform
