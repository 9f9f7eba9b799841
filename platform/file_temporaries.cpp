// The files a write makes for itself, and what is left of them when the process that wrote them
// was killed. A temporary file has no name while it is written, where the file system allows
// it, and one only for the moment before it takes its file's place. Each is locked until it is
// renamed, so that a file of this kind that nobody holds locked is known to be abandoned, and
// only such a file, by a name that nobody gives a file of their own, is removed.

#include "platform/internal/file_write_p.h"
#include "platform/internal/services_p.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::detail {

namespace {

constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view kTemporaryPrefix = ".kestrix-write-";
constexpr size_t kTemporaryRandom = 16;
constexpr std::string_view kTemporarySuffix = "~";

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int lock(int fd, int how)
{
    int result;
    do
        result = ::flock(fd, how);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

bool stillNamed(int folder, const std::string& name, int fd)
{
    struct stat named {};
    struct stat open {};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &open) == 0 && sameFile(named, open);
}

namespace {

std::string randomPart(size_t length)
{
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
    std::string part;
    for (size_t i = 0; i < length; ++i)
        part += kLetters[pick(random)];
    return part;
}

std::string temporaryName()
{
    return std::string(kTemporaryPrefix) + randomPart(kTemporaryRandom) +
           std::string(kTemporarySuffix);
}

} // namespace

int makeLockedFile(int folder, std::string_view prefix, std::string_view suffix, mode_t mode,
                   std::string& name, size_t randomLength)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        name += randomPart(randomLength);
        name += suffix;
        const int fd =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        if (lock(fd, LOCK_EX) != 0) {
            const int error = errno;
            (void)::close(fd);
            errno = error;
            return -1;
        }
        // Another process's clean-up may have found the file in the moment before the lock,
        // unlocked, and removed it: then this one is nameless, and another is made.
        if (stillNamed(folder, name, fd))
            return fd;
        (void)::close(fd);
    }
    errno = EEXIST;
    return -1;
}

int lockAbandoned(int folder, const std::string& name)
{
    struct stat named {};
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(named.st_mode) || named.st_uid != ::geteuid() || named.st_nlink != 1)
        return -1;
    const int fd =
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat open {};
    // A running save holds its files locked; the name must still be the file that was looked
    // at, and still be its name once it is locked.
    if (::fstat(fd, &open) != 0 || !sameFile(named, open) || lock(fd, LOCK_EX | LOCK_NB) != 0 ||
        !stillNamed(folder, name, fd)) {
        (void)::close(fd);
        return -1;
    }
    return fd;
}

bool isRandomPart(std::string_view part, size_t length)
{
    return part.size() == length && part.find_first_not_of(kLetters) == std::string_view::npos;
}

bool isTemporaryName(std::string_view name)
{
    return name.size() == kTemporaryPrefix.size() + kTemporaryRandom + kTemporarySuffix.size() &&
           name.substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix &&
           name.substr(name.size() - kTemporarySuffix.size()) == kTemporarySuffix &&
           isRandomPart(name.substr(kTemporaryPrefix.size(), kTemporaryRandom), kTemporaryRandom);
}

void removeAbandonedTemporaries(int folder)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        (void)::close(listing);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (isTemporaryName(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        const int fd = lockAbandoned(folder, name);
        if (fd < 0)
            continue;
        (void)services().unlinkat(folder, name.c_str());
        (void)::close(fd);
    }
}

// A new temporary file beside the file it stands in for. Its name is short and fixed in
// length, so that it fits wherever that file's does, however long that one's name.
int makeTemporary(int folder, mode_t mode, std::string& name)
{
    name.clear();
    const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) {
        if (lock(fd, LOCK_EX) == 0)
            return fd;
        (void)::close(fd);
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
        // The folder refuses a file of any kind (EACCES, EROFS, ENOSPC): so would a named one.
        return -1;
    }
    const std::string prefix(kTemporaryPrefix);
    return makeLockedFile(folder, prefix, kTemporarySuffix, mode, name, kTemporaryRandom);
}

bool nameTemporary(int folder, int fd, std::string& name)
{
    if (!name.empty())
        return true;
    // A file without a name is linked through its descriptor's entry in /proc, which needs no
    // privilege, unlike linkat's AT_EMPTY_PATH.
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = temporaryName();
        if (services().linkat(AT_FDCWD, self, folder, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            name = std::move(candidate);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

} // namespace platform::detail
