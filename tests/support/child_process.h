#pragma once

// Running part of a test in a child process of its own, so that what the child takes on (another
// user, a limit of the kernel's) holds for it alone, or so that it can die without the test.

#include <functional>
#include <string>

#include <sys/types.h>

namespace testsupport {

/// Runs `body` in a child process once `prepare` has readied the child, and gives its exit code,
/// or -1 when the child died of a signal or `prepare` failed.
int RunInChild(const std::function<bool()>& prepare, const std::function<int()>& body);

/// Runs `body` in a child process readied by `prepare`, and gives whether the child died of
/// SIGKILL (what a test's own kill, FileWriteFault's Kill, does to it).
bool KilledInChild(const std::function<bool()>& prepare, const std::function<void()>& body);

/// Another process that holds a file locked (flock) while this object lives, as a program that
/// is still writing the file does.
class LockHolder {
public:
    /// Returns once the other process holds the lock; `held` says whether it could.
    explicit LockHolder(const std::string& path);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return mHeld; }

private:
    pid_t mChild = -1;
    int mRelease = -1; ///< closed to let the other process go
    bool mHeld = false;
};

} // namespace testsupport
