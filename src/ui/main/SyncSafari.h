#pragma once
#include <chrono>
#include <memory>
#include <string>

#include <wx/stattext.h>
#include <wx/string.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "core/AsyncTimer.h"

class WatcherRegistry;

// The controls a sync run fills: the URL fields and the "Contents Title"
// labels of the Simple and Batch pages. Any of them may be null.
struct SyncTargets {
    wxTextCtrl* url1 = nullptr;
    wxTextCtrl* url2 = nullptr;
    wxStaticText* title1 = nullptr;
    wxStaticText* title2 = nullptr;
};

// One query of the browser's front document through browser-bridge, watched
// every second. When the bridge has ended and the front document is a watch
// page of either site, its URL goes into both URL fields; a title other than
// the last one read goes into both labels and queues the HD check
// (ID_YOUTUBE_CHECK_HD).
// A run that outlasts its time-out is killed and changes nothing.
//
// The registry owns the run; it releases itself through it when done.
class SyncSafari : public AsyncTimer {
public:
    static constexpr int kPollMs = 1000;
    // Well beyond the bridge's own limit of 5 s.
    static constexpr int kDefaultTimeoutMs = 15000;

    // Empties both result files, starts the bridge and hands the run to the
    // registry. inFlight is true from here until the run has finished.
    // devtools is the DevTools endpoint setting, empty while unset.
    static void Start(WatcherRegistry* registry, const SyncTargets& targets, const wxString& devtools,
                      std::shared_ptr<bool> inFlight, int timeoutMs = kDefaultTimeoutMs);

    ~SyncSafari() override;

    void Notify() override;
    // Still running: kills the bridge once the time-out has passed.
    void WhenRunning();
    // Ended: takes the result files.
    void WhenTerminated();

    // The bytes of the last title read, shared by every run and kept for the
    // life of the process.
    static std::string lastSafariTitle;

private:
    SyncSafari(WatcherRegistry* registry, const SyncTargets& targets, std::shared_ptr<bool> inFlight,
               int timeoutMs);
    void Run(const wxString& devtools);
    void SetUrlFields(const wxString& url);
    void SetTitleLabels(const wxString& title);
    // The run is over: nothing more happens, and the registry deletes it.
    void Finish();

    wxString m_urlFile;
    wxString m_titleFile;
    wxWeakRef<wxTextCtrl> m_url1;
    wxWeakRef<wxTextCtrl> m_url2;
    wxWeakRef<wxStaticText> m_title1;
    wxWeakRef<wxStaticText> m_title2;
    WatcherRegistry* m_registry;
    std::shared_ptr<bool> m_inFlight;
    std::chrono::steady_clock::duration m_timeout;
    std::chrono::steady_clock::time_point m_started;
    bool m_finished = false;
};
