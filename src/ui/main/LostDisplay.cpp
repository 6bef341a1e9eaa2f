#include "ui/main/LostDisplay.h"

#include <unistd.h>

#include <utility>

// Last: the X headers define names such as None and Status.
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

namespace {

XIOErrorHandler g_toolkitHandler = nullptr;

std::function<void()>& Callback()
{
    static std::function<void()> callback;
    return callback;
}

int OnLostDisplay(Display* display)
{
    static bool ran = false;
    if (!ran) {
        ran = true;
        if (Callback()) Callback()();
    }
    if (g_toolkitHandler) return g_toolkitHandler(display);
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
    g_toolkitHandler = XSetIOErrorHandler(&OnLostDisplay);
}

}  // namespace LostDisplay
