#pragma once
#include <functional>
#include <vector>

// Wakes the event loop when a child process ends, so its end is handled at
// once and not at some later tick.
//
// Each watched child's pidfd and a self-pipe written on SIGCHLD sit in one
// epoll set, and that one descriptor is handed to the toolkit's event loop as
// a source (wxEventLoopBase::AddSourceForFD): the GTK loop and the console
// loop serve it alike. When it turns readable, the callbacks of the children
// that ended run, then the orphan reaper (OrphanReaper) reaps ended children
// that no one owns. Everything runs on the thread of the event loop.
namespace ChildExitWatch {

using Callback = std::function<void()>;

// Watches a child: the callback runs once, from the event loop, after the
// child has ended (it is then a zombie: the callback reaps it). The given
// non-blocking descriptors (the read ends of the child's output pipes) are
// drained and their bytes discarded whenever they hold any, so the child
// never waits on a full pipe. Returns a handle for Unwatch, or 0 when the end
// cannot be watched (no event loop source, no pidfd): the caller's own
// polling then finds the end.
int Watch(int pid, Callback callback, std::vector<int> drainFds = {});

// Stops watching (before the caller closes the descriptors); the callback
// will not run. Any handle, any time, also from inside a callback; 0 does
// nothing.
void Unwatch(int handle);

// Installs the SIGCHLD wake-up and the subreaper role now (Watch does it on
// first use). False when the loop source cannot be made.
bool Start();

}  // namespace ChildExitWatch
