#pragma once
// What a window manager does to a window, for the window tests: under the
// tests' X server no window manager runs. Where placement or painting
// depends on one, a test runs a real one (openbox) on a display of its own.
class wxTopLevelWindow;
class wxWindow;
struct _XDisplay;

namespace testsupport {

// openbox on this program's display ($DISPLAY, a display of the test's own:
// OwnDisplay.h), started by the constructor and ended by its process id.
class RunningWindowManager {
public:
    static constexpr int kStartTimeoutMs = 20000;

    RunningWindowManager();
    ~RunningWindowManager();
    RunningWindowManager(const RunningWindowManager&) = delete;
    RunningWindowManager& operator=(const RunningWindowManager&) = delete;

    // It manages the screen (it holds the WM_S0 selection).
    bool Managing() const { return m_managing; }

private:
    int m_pid = -1;
    bool m_managing = false;
};

// Where a top-level window and its frame stand on the screen, as the X
// server tells it (the window manager's frame included when there is one).
struct ScreenGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};
ScreenGeometry FrameGeometry(wxTopLevelWindow* window);

// What the window's place on the screen shows, read from the X server: how
// many pixels are dark (text on a light theme) and a digest of them all, so
// two texts painted there tell apart.
struct ScreenPixels {
    int dark = 0;
    unsigned long digest = 0;
};
ScreenPixels PixelsOnScreen(wxWindow* window);

// A click on the window's close box as a window manager tells it: the
// WM_DELETE_WINDOW message of the WM_PROTOCOLS client message, sent through
// the X server, which the toolkit turns into its close request.
void SendCloseBox(wxTopLevelWindow* window);

// The close box's message (WM_DELETE_WINDOW) to an X window of any client.
void SendDeleteWindow(_XDisplay* display, unsigned long window);

}  // namespace testsupport
