/*
 * Starts openbox on the current display and waits until it owns the WM_S0 selection, then works
 * with wx windows through X: the frame around a window, the WM_DELETE_WINDOW message a close box
 * sends, and a digest and dark-pixel count of what a window shows. The child is registered with
 * OrphanReaper::Own and released after it is stopped. The other functions reach X through each
 * window's GdkWindow.
 */
#include "WindowManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include "TestSupport.h"
#include "core/OrphanReaper.h"

namespace testsupport {

namespace {

bool WindowManagerRuns(Display* display)
{
    // By the ICCCM a window manager for screen 0 owns the WM_S0 selection, so any owner means one
    // manages that screen.
    const Atom selection = XInternAtom(display, "WM_S0", False);
    return XGetSelectionOwner(display, selection) != None;
}

}  // namespace

RunningWindowManager::RunningWindowManager()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    m_pid = fork();
    if (m_pid == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    // This program's reaper leaves it to the destructor.
    if (m_pid > 0) OrphanReaper::Own(m_pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    // Polls every 20 ms until openbox owns the selection or the start time-out passes; m_managing
    // keeps the last answer.
    while (m_pid > 0 && !(m_managing = WindowManagerRuns(display)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XCloseDisplay(display);
}

RunningWindowManager::~RunningWindowManager()
{
    // Without a started child there is nothing to stop or release.
    if (m_pid <= 0) return;
    TerminateAndReap(m_pid, 10000);
    OrphanReaper::Release(m_pid);
}

ScreenGeometry FrameGeometry(wxTopLevelWindow* window)
{
    ScreenGeometry g;
    GdkWindow* gdkWindow = gtk_widget_get_window(window->GetHandle());
    if (!gdkWindow) return g;
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    Window xid = GDK_WINDOW_XID(gdkWindow);
    // Up to the child of the root window: the window manager's frame.
    for (;;) {
        Window root, parent;
        Window* children = nullptr;
        unsigned count = 0;
        // Each turn goes one window up; a failed query returns g as first made.
        if (!XQueryTree(display, xid, &root, &parent, &children, &count)) return g;
        if (children) XFree(children);
        if (parent == root) break;
        xid = parent;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xid, &attributes)) return g;
    // The frame's parent is the root, so x and y are screen coordinates.
    g = {attributes.x, attributes.y, attributes.width, attributes.height};
    return g;
}

void SendCloseBox(wxTopLevelWindow* window)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window->GetHandle());
    SendDeleteWindow(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow));
}

void SendDeleteWindow(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSync flushes the request and waits for the server, so the message has been sent when the
    // function returns.
    XSync(display, False);
}

ScreenPixels PixelsOnScreen(wxWindow* window)
{
    ScreenPixels pixels;
    GdkWindow* gdkWindow = gtk_widget_get_window(window->GetHandle());
    if (!gdkWindow || !window->IsShownOnScreen()) return pixels;
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    const wxRect r = window->GetScreenRect();
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    // The rectangle is cut to the screen: r.x = -10 with width 100 gives x = 0 and width 90.
    const int x = std::max(r.x, 0), y = std::max(r.y, 0);
    const int width = std::min(r.GetRight() + 1, screenWidth) - x;
    const int height = std::min(r.GetBottom() + 1, screenHeight) - y;
    if (width <= 0 || height <= 0) return pixels;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const unsigned long pixel = XGetPixel(image, col, row);
            // Each pixel enters a running hash in order, so equal content at equal size gives an
            // equal digest.
            pixels.digest = pixels.digest * 1000003UL + pixel;
            // Shifted down by 16 and 8, each channel reads 0 to 255 when the masks are 0xff0000,
            // 0xff00 and 0xff; dark means all three below 128.
            const unsigned long red = (pixel & image->red_mask) >> 16, green = (pixel & image->green_mask) >> 8,
                                blue = pixel & image->blue_mask;
            if (red < 128 && green < 128 && blue < 128) ++pixels.dark;
        }
    XDestroyImage(image);
    return pixels;
}

}  // namespace testsupport
