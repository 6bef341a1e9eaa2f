/*
 * Runs a shell command as a child and follows it until it is reaped. Execute spawns it with output
 * and error pipes, hands it to the orphan reaper and an exit watch, and starts a repeating timer.
 * The watch and each tick lead to Notify, where subclasses call PollChildEnded: it drains the
 * pipes, polls without blocking and, on exit, closes everything and records the status. Terminate
 * kills and reaps instead, and m_reaped keeps the status from being taken twice.
 */
#include "core/AsyncTimer.h"

#include <sys/wait.h>
#include <unistd.h>

#include "core/ChildExitWatch.h"
#include "core/ChildKeeper.h"
#include "core/ChildSpawn.h"
#include "core/OrphanReaper.h"

AsyncTimer::~AsyncTimer()
{
    Stop();
    AsyncTimer::Terminate();
    ClosePipes();
}

void AsyncTimer::Execute(const wxString& command, int interval)
{
    m_pid = SpawnShellChild(command, &m_childOutputFd, &m_childErrorFd);
    if (m_pid <= 0) {
        // A failed spawn still ends through Notify: a one-shot 1 ms timer fires with m_reaped set,
        // so PollChildEnded reports the end at once.
        ReportEndWithoutChild();
        return;
    }
    OrphanReaper::Own(m_pid);
    m_exitWatch = ChildExitWatch::Watch(
        m_pid,
        [this] {
            // Cleared first because this watch has already fired.
            m_exitWatch = 0;
            Notify();
        },
        {m_childOutputFd, m_childErrorFd});
    Start(interval, wxTIMER_CONTINUOUS);
}

void AsyncTimer::ReportEndWithoutChild()
{
    m_pid = -1;
    m_reaped = true;
    Start(1, wxTIMER_ONE_SHOT);
}

void AsyncTimer::Terminate()
{
    ClosePipes();
    StopWatchingExit();
    if (m_pid <= 0 || m_reaped) return;
    kill_ffmpeg_processes(m_pid);
    // The leader itself is killed and ends at once; the rest of its group
    // is left to the reaper.
    int status = 0;
    const bool known = WaitPidRetry(m_pid, &status, 0) == m_pid;
    MarkReaped(status, known);
}

bool AsyncTimer::Succeeded() const
{
    // -1 means no status was ever taken, which counts as failure.
    return m_waitStatus != -1 && WIFEXITED(m_waitStatus) && WEXITSTATUS(m_waitStatus) == 0;
}

bool AsyncTimer::PollChildEnded()
{
    if (m_reaped) {
        ClosePipes();
        return true;
    }
    DrainFd(m_childOutputFd);
    DrainFd(m_childErrorFd);
    int status = 0;
    int rc = WaitPidRetry(m_pid, &status, WNOHANG);
    if (rc == 0) return false;
    StopWatchingExit();
    DrainFd(m_childOutputFd);
    DrainFd(m_childErrorFd);
    ClosePipes();
    // A wait result other than the pid still marks the child reaped but keeps the earlier status.
    MarkReaped(status, rc == m_pid);
    return true;
}

void AsyncTimer::MarkReaped(int status, bool statusKnown)
{
    if (statusKnown) m_waitStatus = status;
    m_reaped = true;
    ChildKeeper::LeaderReaped(m_pid);
    OrphanReaper::Release(m_pid);
}

void AsyncTimer::StopWatchingExit()
{
    ChildExitWatch::Unwatch(m_exitWatch);
    m_exitWatch = 0;
}

void AsyncTimer::ClosePipes()
{
    // The loop must not drain descriptors that are about to close.
    StopWatchingExit();
    if (m_childOutputFd >= 0) close(m_childOutputFd);
    if (m_childErrorFd >= 0) close(m_childErrorFd);
    m_childOutputFd = -1;
    m_childErrorFd = -1;
}
