#pragma once
// What a window manager does to a window, for the window tests: under the
// tests' X server no window manager runs.
class wxTopLevelWindow;

namespace testsupport {

// A click on the window's close box as a window manager tells it: the
// WM_DELETE_WINDOW message of the WM_PROTOCOLS client message, sent through
// the X server, which the toolkit turns into its close request.
void SendCloseBox(wxTopLevelWindow* window);

}  // namespace testsupport
