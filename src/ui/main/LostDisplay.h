#pragma once
#include <functional>

// A display that goes away (a dropped remote session, the X server ending)
// ends the process at once: Xlib calls its I/O error handler, and the
// toolkit's handler exits without a close. LostDisplay puts a handler in
// front of the toolkit's that runs a callback first.
namespace LostDisplay {

// Installs the handler, once the toolkit has opened its display and only
// when that display is an X11 one; a later call only replaces the callback.
// The callback runs at most once, inside the handler: the connection is
// gone, so it must make no X or toolkit call. The toolkit's handler then
// ends the process.
void Install(std::function<void()> callback);

}  // namespace LostDisplay
