// The lock that makes one process of the program at a time write a file (file_write_p.h).

#include "platform/internal/file_write_p.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::detail {

int openDocument(const std::string& path, int flags)
{
    flags |= O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = ::open(path.c_str(), O_RDONLY | flags);
    return fd < 0 && errno == EACCES ? ::open(path.c_str(), O_WRONLY | flags) : fd;
}

int lockDocument(const std::string& target, int how)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(kLockWaitMs);
    for (;;) {
        // A file this user may write but not read is locked all the same.
        const int fd = openDocument(target, O_NOFOLLOW);
        if (fd < 0)
            return -1;
        int result;
        do
            result = ::flock(fd, how | LOCK_NB);
        while (result != 0 && errno == EINTR);
        if (result == 0) {
            // A write that held the lock may have put another file in this one's place: the
            // lock counts only on the file the name stands for now.
            struct stat named {};
            struct stat open {};
            if (::stat(target.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
                named.st_dev == open.st_dev && named.st_ino == open.st_ino)
                return fd;
            (void)::close(fd);
            continue;
        }
        const int error = errno;
        (void)::close(fd);
        if (error != EWOULDBLOCK || Clock::now() >= giveUp) {
            errno = error;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace platform::detail
