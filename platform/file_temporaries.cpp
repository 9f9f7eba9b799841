// The files a write makes for itself, and what is left of them when the process that wrote them
// was killed: each is locked while it is written, so that a file of this kind that nobody holds
// locked is known to be abandoned, and only such a file is removed.

#include "platform/internal/file_write_p.h"

#include <cerrno>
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
constexpr size_t kRandomLength = 6;
constexpr std::string_view kTemporaryPrefix = ".kestrix-";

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

int makeLockedFile(int folder, std::string_view prefix, std::string_view suffix, mode_t mode,
                   std::string& name)
{
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        for (size_t i = 0; i < kRandomLength; ++i)
            name += kLetters[pick(random)];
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

bool isRandomPart(std::string_view part)
{
    return part.size() == kRandomLength &&
           part.find_first_not_of(kLetters) == std::string_view::npos;
}

bool isTemporaryName(std::string_view name)
{
    return name.substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix &&
           isRandomPart(name.substr(kTemporaryPrefix.size()));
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
        (void)::unlinkat(folder, name.c_str(), 0);
        (void)::close(fd);
    }
}

// A new temporary file beside the file it stands in for. Its name is short and fixed in
// length, so that it fits wherever that file's does, however long that one's name.
int makeTemporary(int folder, mode_t mode, std::string& name)
{
    return makeLockedFile(folder, kTemporaryPrefix, {}, mode, name);
}

} // namespace platform::detail
