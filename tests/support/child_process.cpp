/*
 * Runs test code in forked children and reports how each child ended. RunInChild and KilledInChild
 * run prepare and then body in the child, and read the outcome through waitpid; exit code 126
 * marks a failed prepare. LockHolder's child takes an exclusive flock, reports over one pipe
 * whether it got it, then blocks on a second pipe until the destructor closes its end.
 */
#include "tests/support/child_process.h"

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The exit code of a child that could not be readied.
constexpr int kNotReady = 126;

} // namespace

int RunInChild(const std::function<bool()>& prepare, const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
        _exit(prepare() ? body() : kNotReady);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    // A body that itself returns 126 cannot be told from a failed prepare, and also gives -1.
    return WEXITSTATUS(status) == kNotReady ? -1 : WEXITSTATUS(status);
}

bool KilledInChild(const std::function<bool()>& prepare, const std::function<void()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (prepare())
            body();
        // Any exit reaching here, instead of SIGKILL during body, makes the result false.
        _exit(kNotReady);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

LockHolder::LockHolder(const std::string& path)
{
    int ready[2];
    int release[2];
    if (pipe(ready) != 0)
        return;
    if (pipe(release) != 0) {
        close(ready[0]);
        close(ready[1]);
        return;
    }
    mChild = fork();
    if (mChild == 0) {
        close(ready[0]);
        close(release[1]);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const char held = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 1 : 0;
        (void)!write(ready[1], &held, 1);
        // Holds the lock until the test closes its end.
        char c;
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    mRelease = release[1];
    char held = 0;
    mHeld = mChild > 0 && read(ready[0], &held, 1) == 1 && held == 1;
    close(ready[0]);
}

LockHolder::~LockHolder()
{
    // Closing this end ends the child's read, so it exits and drops the lock before waitpid reaps
    // it.
    if (mRelease >= 0)
        close(mRelease);
    if (mChild > 0)
        waitpid(mChild, nullptr, 0);
}

} // namespace testsupport
