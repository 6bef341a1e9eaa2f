#pragma once
#include <wx/timer.h>

// A timer that runs one command as a child process and watches it. The
// watchers (download, conversion, thumbnail, browser sync) derive from it:
// their constructor calls Execute, their Notify calls PollChildEnded and then
// their own WhenRunning or WhenTerminated.
//
// The timer ticks for the progress display. The child's end does not wait
// for a tick: it wakes the event loop (ChildExitWatch), which runs Notify at
// once.
class AsyncTimer : public wxTimer {
public:
    AsyncTimer() = default;
    ~AsyncTimer() override;

    AsyncTimer(const AsyncTimer&) = delete;
    AsyncTimer& operator=(const AsyncTimer&) = delete;

    // Starts "/bin/sh -c command" and the repeating timer. A start that
    // fails reports the end at once, through Notify.
    void Execute(const wxString& command, int interval);

    // Ends a started command early: kills its process group and reaps the
    // child; what the group leaves behind is reaped from the event loop, so
    // nothing here waits for it. Subclasses add their own cancel work.
    virtual void Terminate();

    int getChildOutputFd() const { return m_childOutputFd; }
    int getChildErrorFd() const { return m_childErrorFd; }

    // The child's wait status once it has ended; -1 when it never started.
    int GetWaitStatus() const { return m_waitStatus; }
    // True when the child ended with exit code 0.
    bool Succeeded() const;

protected:
    // One tick's work: drains the pipes and asks whether the child has ended.
    // When it has, closes the pipes and records it as reaped; returns true.
    bool PollChildEnded();

    // For a watcher that has nothing to run: no child, and Notify is called
    // at once (from the event loop, never from here) to report the end.
    void ReportEndWithoutChild();

    int m_pid = 0;
    int m_childOutputFd = -1;
    int m_childErrorFd = -1;

private:
    void ClosePipes();
    void StopWatchingExit();
    // The child is reaped: the reaper may take over its orphans, and the
    // keeper forgets its group once they are gone.
    void MarkReaped(int status, bool statusKnown);

    bool m_reaped = false;
    int m_waitStatus = -1;
    int m_exitWatch = 0;
};
