#pragma once
#include <functional>

#include <wx/event.h>
#include <wx/string.h>

class ServerDefinedParam;

// What the engines, the watchers, the converter and the dialogs may do to
// the main window, and nothing else. The main window implements it; tests
// implement it with a fake. What an engine needs to know of the window's
// choices travels in its request record instead (CurlParam, ConvertParam).
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    // Quality choice: 0 YouTubeFLV, 1 YouTubeMP4, 2 YouTubeHD, 3 YouTubeFULLHD.
    virtual int GetYouTubeQualitySelection() const = 0;
    virtual void SetDownloadedFile(const wxString& path) = 0;
    virtual void SetOutputFile(const wxString& path) = 0;
    virtual void ShowHDMark(bool show) = 0;
    virtual void EnableStopButton(bool enable) = 0;
    // Field 0 of the status bar.
    virtual void SetStatusText0(const wxString& text) = 0;
    // The status line (status bar and window title).
    virtual void ShowStatus(const wxString& text) = 0;
    virtual void AppendErrorList(const wxString& line) = 0;

    // For the links dialog.
    virtual ServerDefinedParam* GetServerDefinedParam() = 0;
    virtual wxString GetNicoMail() const = 0;
    virtual wxString GetNicoPass() const = 0;
    virtual wxString GetYoutubeMail() const = 0;
    virtual wxString GetYoutubePass() const = 0;
    virtual void UseSafari(const wxString& url) = 0;
    virtual bool AddDownloadEntryBatch(const wxString& text) = 0;
    virtual void SelectBatchPage() = 0;

    // Asks a yes/no question; true for Yes.
    virtual bool AskQuestion(const wxString& message, const wxString& caption) = 0;
    // A warning the user acknowledges with OK (exclamation icon).
    virtual void ShowMessage(const wxString& message, const wxString& caption) = 0;

    // Where notifications for the main window are queued.
    virtual wxEvtHandler* GetNotificationTarget() = 0;

    // Serves the event loop, so the windows stay live, until done() holds or
    // timeoutMs have passed; waits that must not freeze the window (every
    // synchronous run of a child, the search's pacing, the pauses of a
    // download and of the links dialog's logins) go through here, the engine
    // never runs the loop itself. Serves at least once; done() is asked
    // after every event and at least every 50 ms. Returns done()'s last
    // answer.
    // Meanwhile the window takes no input that could start another run or
    // change the running one, and a close waits until this has returned.
    virtual bool ServeEventsUntil(const std::function<bool()>& done, int timeoutMs) = 0;
};

// The main window while it lives, or the host a test installed; null when
// there is none.
MainWindowHost* FindMainWindowHost();
wxEvtHandler* FindMainWindowTarget();

// The main window announces itself when it has been built and withdraws
// when it goes; withdrawing another host than the one set does nothing.
void SetMainWindowHost(MainWindowHost* host);
void ClearMainWindowHost(MainWindowHost* host);

// Installs a host for tests that run without the main window; null removes it.
void SetMainWindowHostOverride(MainWindowHost* host);
