#include "core/ServedChildRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include "core/ChildExitWatch.h"
#include "core/ChildKeeper.h"
#include "core/ChildSpawn.h"
#include "core/MainWindowHost.h"
#include "core/OrphanReaper.h"
#include "core/SyncCancelScope.h"

namespace {

// A child whose output is collected while the main window serves events.
// Its end wakes the event loop, which ends the wait at once.
class ServedChild {
public:
    ServedChild(int pid, int outFd, int errFd) : m_pid(pid), m_outFd(outFd), m_errFd(errFd)
    {
        OrphanReaper::Own(m_pid);
        m_exitWatch = ChildExitWatch::Watch(m_pid, [this] { m_exitWatch = 0; });
    }
    ~ServedChild()
    {
        ChildExitWatch::Unwatch(m_exitWatch);
        close(m_outFd);
        close(m_errFd);
    }
    ServedChild(const ServedChild&) = delete;
    ServedChild& operator=(const ServedChild&) = delete;

    // Takes the output so far; true once the child has ended (not reaped yet).
    bool Ended()
    {
        ReadAvailable(m_outFd, &out);
        ReadAvailable(m_errFd, &err);
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == m_pid;
    }

    // Reaps an ended child; kills the group of one still running (a
    // cancel, the session's end, the deadline). Returns the wait status.
    int Finish(bool ended)
    {
        int status = 0;
        if (ended) {
            Ended();  // what the child wrote last
            if (WaitPidRetry(m_pid, &status, 0) != m_pid) status = -1;
            ChildKeeper::LeaderReaped(m_pid);
        } else {
            status = KillGroupAndReap(m_pid);
        }
        OrphanReaper::Release(m_pid);
        return status;
    }

    std::string out, err;

private:
    int m_pid;
    int m_outFd;
    int m_errFd;
    int m_exitWatch = 0;
};

}  // namespace

int ServeChildRun(MainWindowHost& host, int pid, int outFd, int errFd, std::string* out, std::string* err,
                  const int* cancelFlag, int deadlineMs)
{
    const unsigned sessionEnds = SyncCancelScope::SessionEnds();
    ServedChild child(pid, outFd, errFd);
    bool ended = false;
    host.ServeEventsUntil(
        [&] {
            return (ended = child.Ended()) || (cancelFlag && *cancelFlag) ||
                   SyncCancelScope::SessionEnds() != sessionEnds;
        },
        deadlineMs);
    const int status = child.Finish(ended);
    out->swap(child.out);
    err->swap(child.err);
    return status;
}
