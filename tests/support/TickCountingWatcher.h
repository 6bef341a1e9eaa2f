#pragma once
// A watcher like the system's: its timer counts the ticks that find the
// child still running, and it stops when the child has ended. With a long
// interval (ten minutes) an end heard of within a test's deadline came from
// the event loop, not from a tick.
#include "core/AsyncTimer.h"

namespace testsupport {

class TickCountingWatcher : public AsyncTimer {
public:
    TickCountingWatcher(const wxString& command, int intervalMs) { Execute(command, intervalMs); }
    void Notify() override
    {
        if (PollChildEnded()) {
            Stop();
            ended = true;
        } else {
            ++running;
        }
    }
    int running = 0;
    bool ended = false;
};

}  // namespace testsupport
