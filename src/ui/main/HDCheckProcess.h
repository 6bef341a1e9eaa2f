#pragma once
#include <chrono>
#include <functional>
#include <memory>

#include <wx/string.h>

#include "core/AsyncTimer.h"

class TempFile;
class WatcherRegistry;

// The HD check of one watch page, run in the background so the window never
// waits for it: curl fetches the first 8193 bytes of the page, and when the
// HD rule's group 1 reads "22" the mark is shown. Only the newest check may
// show it: a later check (or a later hiding of the mark) makes an earlier
// one's answer moot. A check ends within kTimeoutSeconds: curl's own time-out
// says so, and a curl still running then is killed.
//
// The registry owns a running check; it releases itself through it when done.
class HDCheckProcess : public AsyncTimer {
public:
    static constexpr int kTimeoutSeconds = 15;

    // Starts the check of url; showMark runs when format 22 is offered.
    static void Start(WatcherRegistry* registry, const wxString& url, const wxString& hdPattern,
                      std::function<void()> showMark);
    // Every check started so far is moot.
    static void SupersedeAll();

    ~HDCheckProcess() override;

    void Notify() override;

private:
    HDCheckProcess(WatcherRegistry* registry, const wxString& hdPattern, std::function<void()> showMark);
    void Run(const wxString& url);
    // Still running: kills curl once the time-out has passed.
    void WhenRunning();
    // Ended: reads the page.
    void WhenTerminated();
    // The check is over: nothing more happens, and the registry deletes it.
    void Finish();

    WatcherRegistry* m_registry;
    wxString m_hdPattern;
    std::function<void()> m_showMark;
    std::unique_ptr<TempFile> m_page;
    unsigned m_serial;
    std::chrono::steady_clock::time_point m_started;
    bool m_finished = false;
};
