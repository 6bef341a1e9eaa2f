#pragma once
#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>

#include "core/SyncExecute.h"

// Base of the engines (download engine, converter): holds the event target
// and queues notifications on it. Engines never call a window directly.
class ProcLauncherBase {
public:
    // The int carried by ID_CURL_DOWNLOAD_MESSAGE.
    enum MessageType { MSG_STATUS = 0, MSG_TITLE = 1, MSG_DESCRIPTION = 2 };

    explicit ProcLauncherBase(wxEvtHandler* parent = nullptr) : m_parent(parent) {}
    virtual ~ProcLauncherBase() = default;

    // Stops the engine's running work.
    virtual void Cancel() = 0;

    void postEvent(int id, const wxString& text, MessageType type);
    void postEvent(int id, MessageType type);
    void postEvent(int id, const wxString& text, int value);

    // Runs "/bin/sh -c command" while the main window serves the event loop
    // (MainWindowHost::ServeEventsUntil), with the windows left enabled; the
    // child's end ends the wait at once. Returns the exit code, or -1 when it
    // cannot start, another such run is in progress, the cancel flag (when
    // given) was set or the deadline passed: then its process group is
    // killed. Only on exit code 0 are the output and error lines (each +
    // "\n") appended. Without a main window it runs without serving events.
    static int SyncExecuteWX(const wxString& command, wxString* out, wxString* err,
                             const int* cancelFlag = nullptr, int deadlineMs = DefaultSyncDeadlineMs());

    // True while a SyncExecuteWX run serves the event loop.
    static bool IsSyncExecuteWXRunning();

    wxEvtHandler* GetEventTarget() const { return m_parent; }

protected:
    wxEvtHandler* m_parent;
};

// Queues a command event with the id, the text and int 0 on the main window;
// does nothing when no main window exists.
void postEventWithString(int id, const wxString& text);

// Builds the command event every notification uses.
wxCommandEvent MakeNotification(int id, const wxString& text, int value);
