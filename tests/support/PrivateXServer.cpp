/*
 * Starts a private Xvfb server and lets a test find, close and click windows on it through
 * short-lived Xlib connections. The constructor forks the server with -displayfd pointing at a
 * pipe, reads the display number the server writes there, and stores ":N" as the name. An empty
 * name means the start failed, and every query then returns false. Each query opens its own
 * Display, searches the root window's direct children for a viewable one whose _NET_WM_PID and
 * title match, and closes the connection before returning.
 */
#include "PrivateXServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WindowManager.h"

// Last: the X headers define names such as None and Status.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace testsupport {

namespace {

// The process id a window's program gave it (_NET_WM_PID), or -1.
long WindowPid(Display* display, Window window)
{
    // With only_if_exists True the atom is not created; if no client ever interned it, no window
    // can carry it, so -1 is returned at once.
    const Atom property = XInternAtom(display, "_NET_WM_PID", True);
    if (property == None) return -1;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    // Reads one 32-bit CARDINAL; Xlib returns format-32 data as long-sized items, hence the
    // unsigned long read.
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

std::string WindowTitle(Display* display, Window window)
{
    char* name = nullptr;
    std::string title;
    // Reads WM_NAME; a window without it yields an empty title, which matches only an empty search
    // title.
    if (XFetchName(display, window, &name) && name) title = name;
    if (name) XFree(name);
    return title;
}

// The viewable top-level window of that process with that title, with
// its attributes; None when there is none.
Window FindTopLevel(Display* display, int pid, const std::string& title, XWindowAttributes* attributes)
{
    Window root, parent;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = None;
    // Only direct children of the root are searched, in stacking order from the bottom, and the
    // first match wins.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && found == None; ++i) {
            if (XGetWindowAttributes(display, children[i], attributes) && attributes->map_state == IsViewable &&
                WindowPid(display, children[i]) == pid && WindowTitle(display, children[i]) == title)
                found = children[i];
        }
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

PrivateXServer::PrivateXServer()
{
    int numberPipe[2];
    // Without a pipe no server starts and m_name stays empty.
    if (pipe(numberPipe) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
        // The server ends with the test program, even when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(numberPipe[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        // The pipe's write end stays open across exec so Xvfb can write the display number to it.
        const std::string fd = std::to_string(numberPipe[1]);
        // No reset when the last client goes: a program that connects
        // while the server resets is refused.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent closes its write end so a read sees end of file if the child exits without
    // writing.
    close(numberPipe[1]);
    const std::string number = ReadFirstLine(numberPipe[0], kStartTimeoutMs);
    close(numberPipe[0]);
    // A failed fork (negative m_pid) or an empty line leaves m_name empty.
    if (m_pid > 0 && !number.empty()) m_name = ":" + number;
}

PrivateXServer::~PrivateXServer() { Stop(); }

void PrivateXServer::Stop()
{
    // The failure is recorded but the test goes on; m_pid is reset either way, so the destructor's
    // call after an explicit Stop does nothing.
    if (m_pid > 0 && !TerminateAndReap(m_pid, kStopTimeoutMs)) ADD_FAILURE() << "Xvfb did not stop on SIGTERM";
    m_pid = -1;
}


bool PrivateXServer::FindWindow(int pid, const std::string& title, int* x, int* y) const
{
    // Each call opens its own connection, so no connection outlives a call.
    Display* display = m_name.empty() ? nullptr : XOpenDisplay(m_name.c_str());
    if (!display) return false;
    XWindowAttributes attributes;
    const bool found = FindTopLevel(display, pid, title, &attributes) != None;
    if (found) {
        *x = attributes.x;
        *y = attributes.y;
    }
    XCloseDisplay(display);
    return found;
}

bool PrivateXServer::CloseWindow(int pid, const std::string& title) const
{
    Display* display = m_name.empty() ? nullptr : XOpenDisplay(m_name.c_str());
    if (!display) return false;
    XWindowAttributes attributes;
    const Window window = FindTopLevel(display, pid, title, &attributes);
    if (window != None) SendDeleteWindow(display, window);
    XCloseDisplay(display);
    return window != None;
}

bool PrivateXServer::Click(int x, int y) const
{
    Display* display = m_name.empty() ? nullptr : XOpenDisplay(m_name.c_str());
    if (!display) return false;
    // Moves the pointer on the current screen (-1), then presses and releases button 1; && stops
    // at the first request that fails.
    const bool clicked = XTestFakeMotionEvent(display, -1, x, y, CurrentTime) &&
                         XTestFakeButtonEvent(display, 1, True, CurrentTime) &&
                         XTestFakeButtonEvent(display, 1, False, CurrentTime);
    // Flushes the fake events to the server before the connection closes.
    XSync(display, False);
    XCloseDisplay(display);
    return clicked;
}

}  // namespace testsupport
