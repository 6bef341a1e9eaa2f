#pragma once
#include <functional>

// SIGTERM, SIGHUP and SIGINT, the ways a desktop session or a terminal ends
// a program, handed to the event loop as ordinary work: the handler itself
// only writes the signal's number into a self-pipe (async-signal-safe), and
// the loop, which serves the pipe as a source (also inside a modal dialog),
// runs the callback. A signal the process was started to ignore (nohup)
// stays ignored.
namespace EndSignals {

using Callback = std::function<void(int signal)>;

// Takes the three signals, replacing an earlier callback. False when the
// event loop cannot serve the pipe; the signals then keep their action.
bool Install(Callback callback);

// Forgets the callback: from now on a signal changes nothing; one still in
// the pipe is dropped. The signals stay caught until the process exits (or
// the next Install): given back their default action, a signal that comes
// while the program shuts down would end it as killed, its end unfinished.
void Silence();

}  // namespace EndSignals
