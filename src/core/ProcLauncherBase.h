#pragma once
#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>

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

    // Runs "/bin/sh -c command" through the toolkit, serving the event loop
    // while it waits, with the windows left enabled. Returns the exit code,
    // or -1 when it cannot start or another such run is in progress. Only on
    // exit code 0 are the output and error lines (each + "\n") appended.
    static int SyncExecuteWX(const wxString& command, wxString* out, wxString* err);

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
