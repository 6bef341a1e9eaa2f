#include "ui/main/LostDisplay.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

// Last: the X headers define names such as None and Status.
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

namespace {

std::function<void()>& Callback()
{
    static std::function<void()> callback;
    return callback;
}

// Ends the process once the callback has done its work, never through the
// toolkit's handler or Xlib's default one: Xlib's calls exit(), which runs
// the toolkit's teardown on the dead connection.
int OnLostDisplay(Display*)
{
    static bool ran = false;
    if (!ran) {
        ran = true;
        if (Callback()) Callback()();
    }
    std::fflush(nullptr);
    _exit(1);
}

}  // namespace

namespace LostDisplay {

void Install(std::function<void()> callback)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    Callback() = std::move(callback);
    static bool installed = false;
    if (installed) return;
    installed = true;
    XSetIOErrorHandler(&OnLostDisplay);
}

}  // namespace LostDisplay
