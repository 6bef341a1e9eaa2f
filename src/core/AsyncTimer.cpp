#include "core/AsyncTimer.h"

#include <sys/wait.h>
#include <unistd.h>

#include "core/ChildSpawn.h"

AsyncTimer::~AsyncTimer()
{
    Stop();
    Terminate();
    ClosePipes();
}

void AsyncTimer::Execute(const wxString& command, int interval)
{
    m_pid = SpawnShellChild(command, &m_childOutputFd, &m_childErrorFd);
    if (m_pid <= 0) {
        m_pid = -1;
        m_reaped = true;
    }
    Start(interval, wxTIMER_CONTINUOUS);
}

void AsyncTimer::Terminate()
{
    ClosePipes();
    if (m_pid <= 0 || m_reaped) return;
    kill_ffmpeg_processes(m_pid);
    int status = 0;
    if (WaitPidRetry(m_pid, &status, 0) == m_pid) m_waitStatus = status;
    m_reaped = true;
    WaitForGroupGone(m_pid, 1000);
}

bool AsyncTimer::Succeeded() const
{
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
    if (rc == m_pid) m_waitStatus = status;
    m_reaped = true;
    DrainFd(m_childOutputFd);
    DrainFd(m_childErrorFd);
    ClosePipes();
    return true;
}

void AsyncTimer::ClosePipes()
{
    if (m_childOutputFd >= 0) close(m_childOutputFd);
    if (m_childErrorFd >= 0) close(m_childErrorFd);
    m_childOutputFd = -1;
    m_childErrorFd = -1;
}
