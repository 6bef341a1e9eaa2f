#pragma once

// Who may end a synchronous run that serves the window's events. The owner
// of such runs (the download engine, the links dialog) holds a scope around
// its work, naming the flag its Cancel sets; a run watches the flag of the
// innermost scope when it starts, so helpers deep down need no parameter.
// Scopes nest strictly with the calls: a download started by an event that
// a search's wait served has its own scope, and the search's Cancel leaves
// the download's run alone.
class SyncCancelScope {
public:
    explicit SyncCancelScope(const int& cancelFlag);
    ~SyncCancelScope();
    SyncCancelScope(const SyncCancelScope&) = delete;
    SyncCancelScope& operator=(const SyncCancelScope&) = delete;

    // The owner's flag.
    const int& Flag() const { return m_flag; }
    // True once the owner's Cancel set its flag or the session ended after
    // the scope began: the owner's work is over, and no run of it starts.
    bool Cancelled() const;

    // The innermost scope; null outside every scope.
    static const SyncCancelScope* Innermost();

    // The session ends (a close, a signal): every served run under way now
    // ends, whoever owns it, and every scope open now is cancelled.
    static void EndServedRuns();
    // Counts the calls of EndServedRuns: a run that sees it change has been
    // ended.
    static unsigned SessionEnds();

private:
    const int& m_flag;
    unsigned m_sessionEnds;
};
