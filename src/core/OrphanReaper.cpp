/*
 * One process-wide set of owned pids, with no lock, decides what ReapOrphans may reap; Own and
 * Release edit it.
 */
#include "core/OrphanReaper.h"

#include <errno.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <set>

namespace {

std::set<int>& OwnedIds()
{
    static std::set<int> owned;
    return owned;
}

}  // namespace

namespace OrphanReaper {

void Enable()
{
    // The static runs prctl only on the first call; a failure is not tried again.
    static const bool done = prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
    (void)done;
}

void Own(int pid)
{
    if (pid > 0) OwnedIds().insert(pid);
}

void Release(int pid)
{
    OwnedIds().erase(pid);
    ReapOrphans();
}

bool Owns(int pid)
{
    return OwnedIds().count(pid) != 0;
}

int ReapOrphans()
{
    int reaped = 0;
    for (;;) {
        siginfo_t info{};
        // WNOWAIT leaves the peeked child waitable, so an owned one stays for its owner; the
        // second waitid then reaps only the peeked pid.
        if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
            if (errno == EINTR) continue;
            return reaped;  // no children at all
        }
        const int pid = info.si_pid;
        if (pid <= 0 || Owns(pid)) return reaped;
        siginfo_t gone{};
        if (waitid(P_PID, static_cast<id_t>(pid), &gone, WEXITED | WNOHANG) != 0 && errno != EINTR) return reaped;
        ++reaped;
    }
}

}  // namespace OrphanReaper
