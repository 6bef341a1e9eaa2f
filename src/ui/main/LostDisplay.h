#pragma once
#include <functional>

// A display that goes away (a dropped remote session, the X server ending)
// ends the process at once: Xlib calls its I/O error handler, which must not
// return. LostDisplay's handler runs a callback and ends the process with
// _exit(1): no teardown of the toolkit or of the program runs on the dead
// connection.
namespace LostDisplay {

// Installs the handler, once the toolkit has opened its display and only
// when that display is an X11 one; a later call only replaces the callback.
// The callback runs at most once, inside the handler: the connection is
// gone, so it must make no X or toolkit call, and what it leaves undone
// stays undone.
void Install(std::function<void()> callback);

}  // namespace LostDisplay
