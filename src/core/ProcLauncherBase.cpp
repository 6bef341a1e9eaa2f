/*
 * Engines queue menu-selection command events on a target, each carrying an id, a text and an int,
 * and never call a window. SyncExecuteWX runs a shell command through SpawnShellChild and
 * ServeChildRun while a main window serves events, or through SyncExecuteBytes when there is none.
 * A file-level flag refuses a second served run while the first is in progress.
 */
#include "core/ProcLauncherBase.h"

#include <sys/wait.h>
#include <unistd.h>

#include "core/ChildSpawn.h"
#include "core/MainWindowHost.h"
#include "core/ServedChildRun.h"
#include "core/TextHelpers.h"

namespace {

bool g_syncExecuteWXRunning = false;

int ExitCodeOf(int status)
{
    // A missing status (-1) and an end by signal both give -1, the same as a failed start.
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Splits decoded text into lines and appends each followed by "\n".
void AppendLines(const std::string& bytes, wxString* sink)
{
    wxString text = DecodeUtf8Lossy(bytes);
    text.Replace("\r\n", "\n");
    // CRLF is replaced first, then lone CR, so a Windows line end becomes one newline, not two.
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
    // With no target the notification is dropped.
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
    // Refuses a nested run, such as one from an event handled while a run serves the loop; the
    // flag is set only in the served branch.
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
        // The flag is set only after a good spawn, so a failed spawn leaves no flag behind.
        g_syncExecuteWXRunning = true;
        rc = ExitCodeOf(ServeChildRun(*host, pid, outFd, errFd, &outBytes, &errBytes, cancelFlag, deadlineMs));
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
