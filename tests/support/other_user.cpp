#include "tests/support/other_user.h"

#include "tests/support/child_process.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

std::string NobodysStateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    return state ? std::string(state) + "/nobody" : std::string();
}

bool BecomeNobody()
{
    // A state folder of nobody's own, made while the process is still root.
    const std::string state = NobodysStateFolder();
    if (!state.empty()) {
        if (mkdir(state.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (chown(state.c_str(), kNobody, kNogroup) != 0 ||
            setenv("XDG_STATE_HOME", state.c_str(), 1) != 0)
            return false;
    }
    // The group first: once the user is nobody, it may no longer change its groups.
    return setgroups(0, nullptr) == 0 && setgid(kNogroup) == 0 && setuid(kNobody) == 0;
}

int RunAsNobody(const std::function<int()>& body)
{
    return RunInChild(BecomeNobody, body);
}

} // namespace testsupport
