#include "core/ProcLauncherBase.h"

#include <sys/wait.h>
#include <unistd.h>

#include "core/ChildExitWatch.h"
#include "core/ChildKeeper.h"
#include "core/ChildSpawn.h"
#include "core/MainWindowHost.h"
#include "core/OrphanReaper.h"
#include "core/TextHelpers.h"

namespace {

bool g_syncExecuteWXRunning = false;

// A child whose output is collected while the main window serves events.
// Its end wakes the event loop, which ends the wait at once.
class ServedChildRun {
public:
    ServedChildRun(int pid, int outFd, int errFd) : m_pid(pid), m_outFd(outFd), m_errFd(errFd)
    {
        OrphanReaper::Own(m_pid);
        m_exitWatch = ChildExitWatch::Watch(m_pid, [this] { m_exitWatch = 0; });
    }
    ~ServedChildRun()
    {
        ChildExitWatch::Unwatch(m_exitWatch);
        close(m_outFd);
        close(m_errFd);
    }
    ServedChildRun(const ServedChildRun&) = delete;
    ServedChildRun& operator=(const ServedChildRun&) = delete;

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
    // cancel, the deadline). Returns the wait status.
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

int ExitCodeOf(int status)
{
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Splits decoded text into lines and appends each followed by "\n".
void AppendLines(const std::string& bytes, wxString* sink)
{
    wxString text = DecodeUtf8Lossy(bytes);
    text.Replace("\r\n", "\n");
    text.Replace("\r", "\n");
    if (text.empty()) return;
    if (!text.EndsWith("\n")) text += "\n";
    *sink += text;
}

}  // namespace

wxCommandEvent MakeNotification(int id, const wxString& text, int value)
{
    wxCommandEvent event(wxEVT_COMMAND_MENU_SELECTED, id);
    event.SetString(text);
    event.SetInt(value);
    return event;
}

void ProcLauncherBase::postEvent(int id, const wxString& text, MessageType type)
{
    postEvent(id, text, static_cast<int>(type));
}

void ProcLauncherBase::postEvent(int id, MessageType type)
{
    postEvent(id, wxString(), static_cast<int>(type));
}

void ProcLauncherBase::postEvent(int id, const wxString& text, int value)
{
    if (!m_parent) return;
    wxCommandEvent event = MakeNotification(id, text, value);
    m_parent->AddPendingEvent(event);
}

bool ProcLauncherBase::IsSyncExecuteWXRunning() { return g_syncExecuteWXRunning; }

int ProcLauncherBase::SyncExecuteWX(const wxString& command, wxString* out, wxString* err, const int* cancelFlag,
                                    int deadlineMs)
{
    out->clear();
    err->clear();
    if (g_syncExecuteWXRunning) return -1;
    MainWindowHost* host = FindMainWindowHost();
    std::string outBytes, errBytes;
    int rc = -1;
    if (!host) {
        rc = ExitCodeOf(SyncExecuteBytes(command, &outBytes, &errBytes, deadlineMs));
    } else {
        int outFd = -1, errFd = -1;
        const int pid = SpawnShellChild(command, &outFd, &errFd);
        if (pid <= 0) return -1;
        g_syncExecuteWXRunning = true;
        ServedChildRun run(pid, outFd, errFd);
        bool ended = false;
        host->ServeEventsUntil([&] { return (ended = run.Ended()) || (cancelFlag && *cancelFlag); }, deadlineMs);
        rc = ExitCodeOf(run.Finish(ended));
        outBytes.swap(run.out);
        errBytes.swap(run.err);
        g_syncExecuteWXRunning = false;
    }
    if (rc == 0) {
        AppendLines(outBytes, out);
        AppendLines(errBytes, err);
    }
    return rc;
}

void postEventWithString(int id, const wxString& text)
{
    wxEvtHandler* target = FindMainWindowTarget();
    if (!target) return;
    wxCommandEvent event = MakeNotification(id, text, 0);
    target->AddPendingEvent(event);
}
