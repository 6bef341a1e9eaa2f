#pragma once
// Shared test fixtures: a private run folder, the fake site, event-loop
// helpers. Tests run with LANG=C.UTF-8, TZ=UTC, no proxy and a temporary HOME.
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

namespace testsupport {

// The built run folder and the source tree.
std::string RunDir();
std::string SourceDir();

// A private copy of the run folder: data/ and temp/ (0700) are its own,
// cores_macosx/ is a real folder whose files link to the built ones, every
// other entry links to the built one. The process works inside it while the
// object lives; the folder is removed afterwards.
class ScopedRunDir {
public:
    ScopedRunDir();
    ~ScopedRunDir();
    ScopedRunDir(const ScopedRunDir&) = delete;
    ScopedRunDir& operator=(const ScopedRunDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Absolute path of a file inside the run folder.
    std::string File(const std::string& relative) const { return m_path + "/" + relative; }

private:
    std::string m_path;
    std::string m_oldCwd;
};

// The fake site server (tests/fakes/fake_site.py) on 127.0.0.1. Started in
// the constructor, stopped by its process id in the destructor. CURL_CA_BUNDLE
// points at its test CA while it runs.
class FakeSite {
public:
    // How long the server may take to give its ports (it makes a test CA
    // first), and to end on SIGTERM.
    static constexpr int kStartTimeoutMs = 60000;
    static constexpr int kStopTimeoutMs = 10000;

    FakeSite();
    ~FakeSite();
    FakeSite(const FakeSite&) = delete;
    FakeSite& operator=(const FakeSite&) = delete;

    int HttpPort() const { return m_http; }
    int HttpsPort() const { return m_https; }
    // "host:port" for a host name of the fake site, http or https port.
    wxString HostPort(const wxString& host, bool https = false) const;
    // The request log, one JSON line per request.
    std::vector<std::string> Requests() const;
    // Requests whose log line holds every one of the fragments.
    std::vector<std::string> RequestsMatching(const std::vector<std::string>& fragments) const;
    const std::string& CaBundle() const { return m_caBundle; }

private:
    void Stop();

    int m_pid = -1;
    int m_http = 0;
    int m_https = 0;
    std::string m_dir;
    std::string m_log;
    std::string m_caBundle;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedPort();

// Processes (not zombies) whose command line holds the text.
std::vector<int> LiveProcessesMentioning(const std::string& text);

// SIGTERM to a child, then waits for it; one that has not ended within the
// time is killed. False when it had to be killed.
bool TerminateAndReap(int pid, int timeoutMs);

// The first line a child writes on fd, without its line end; what came
// when the time is up or the child closed its end.
std::string ReadFirstLine(int fd, int timeoutMs);

// Runs the event loop until the predicate holds or the time is up; returns
// the predicate's last value.
bool RunLoopUntil(const std::function<bool()>& done, int timeoutMs);
// Runs the event loop until every event queued so far has been handled;
// false when that took longer than the time given.
bool HandleQueuedEvents(int timeoutMs = 10000);
// Runs the event loop for a while. Only for windows in which nothing must
// happen; to wait for something, wait for it (RunLoopUntil).
void RunLoopFor(int ms);

// File helpers.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
std::string MakeTempDir(const std::string& prefix);
void RemoveTree(const std::string& path);

// Sets the environment every test runs in; called by the test mains.
void PrepareTestEnvironment();
// Once the toolkit is up: a failed toolkit assertion fails the test (it
// would show a modal box), and logged errors go to standard error (a log
// window would hang the program at exit with no one to close it).
void InstallToolkitHooks();
// The body of the test mains: runs every test inside the application object
// the main declared (wxIMPLEMENT_APP_NO_MAIN), with the event loop that
// application makes active. Returns the exit status.
int RunAllTestsInApplication(int argc, char** argv);

}  // namespace testsupport
