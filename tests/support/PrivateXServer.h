#pragma once
// An X server of the test's own: an Xvfb that chooses its display number
// itself (-displayfd), so a test can take the display away from a program
// without touching the display the other tests share. No window manager
// runs there: a window stands where its program put it, and the test
// clicks it through XTest.
#include <string>

namespace testsupport {

class PrivateXServer {
public:
    // How long the server may take to give its number, and to end.
    static constexpr int kStartTimeoutMs = 30000;
    static constexpr int kStopTimeoutMs = 10000;

    // Starts the server; Name() stays empty when it did not start.
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // The DISPLAY of a program on this server (":N").
    const std::string& Name() const { return m_name; }
    // Ends the server by its process id (SIGTERM, so it removes its lock
    // files) and reaps it.
    void Stop();

    // Where the viewable top-level window of that process with that title
    // stands on the screen; false while there is none.
    bool FindWindow(int pid, const std::string& title, int* x, int* y) const;
    // A left click at that place of the screen.
    bool Click(int x, int y) const;
    // Asks that window to close, as its close box does (WM_DELETE_WINDOW);
    // false while there is no such window.
    bool CloseWindow(int pid, const std::string& title) const;

private:
    int m_pid = -1;
    std::string m_name;
};

}  // namespace testsupport
