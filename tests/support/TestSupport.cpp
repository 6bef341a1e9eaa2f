/*
 * Test fixtures built on POSIX and wxWidgets: file and temporary-folder helpers, a private run
 * folder entered with chdir, the fake site started as a python3 child that reports its ports on a
 * pipe, and waits on the event loop. Each wait keeps a steady_clock deadline and polls;
 * RunLoopUntil is the one the others build on. RunAllTestsInApplication fixes the order:
 * environment, toolkit, hooks, an active event loop around RUN_ALL_TESTS, then the toolkit's
 * shutdown once that loop is gone.
 */
#include "TestSupport.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

namespace testsupport {

std::string RunDir() { return STRIMORA_RUN_DIR; }
std::string SourceDir() { return STRIMORA_SOURCE_DIR; }

// A path that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Truncates an existing file; a failed open writes nothing and reports nothing.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    // lstat, not stat: a symbolic link counts as existing even when what it points at is gone.
    return lstat(path.c_str(), &st) == 0;
}

std::string MakeTempDir(const std::string& prefix)
{
    const char* base = getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the six X's, makes the folder
    // with mode 0700 and writes the name into its argument, hence the writable NUL-terminated
    // copy.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    return buf.data();
}

void RemoveTree(const std::string& path)
{
    if (path.size() < 6) return;  // never anything like "/" or "/tmp"
    // Links are removed, never followed; what cannot be removed is left.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string ReadFirstLine(int fd, int timeoutMs)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    std::string line;
    for (;;) {
        // The time left is taken anew each turn, so signals and one-byte reads never stretch the
        // whole wait past timeoutMs.
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) return line;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return line;
        char c;
        // One byte at a time, so nothing after the line end is taken from fd; end of file (read
        // gives 0) or an error returns what came so far.
        if (read(fd, &c, 1) != 1 || c == '\n') return line;
        line += c;
    }
}

namespace {

void LinkEntries(const std::string& from, const std::string& to, const std::vector<std::string>& skip)
{
    DIR* dir = opendir(from.c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        bool skipped = false;
        for (const auto& s : skip) skipped = skipped || s == name;
        if (skipped) continue;
        // An entry already there, such as the folders made beforehand, makes symlink fail and is
        // kept as it is.
        if (symlink((from + "/" + name).c_str(), (to + "/" + name).c_str()) != 0) { /* exists */ }
    }
    closedir(dir);
}

}  // namespace

ScopedRunDir::ScopedRunDir()
{
    m_path = MakeTempDir("strimora-run-");
    char cwd[4096];
    m_oldCwd = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
    // The private folders exist before any link is made, and the skip lists keep LinkEntries from
    // linking over them; command_conv.sh is the one built file not linked into cores_macosx.
    mkdir((m_path + "/data").c_str(), 0755);
    mkdir((m_path + "/temp").c_str(), 0700);
    mkdir((m_path + "/cores_macosx").c_str(), 0755);
    LinkEntries(RunDir(), m_path, {"data", "temp", "cores_macosx"});
    LinkEntries(RunDir() + "/cores_macosx", m_path + "/cores_macosx", {"command_conv.sh"});
    // Entered only once the folder is complete.
    if (chdir(m_path.c_str()) != 0) throw std::runtime_error("chdir failed");
}

ScopedRunDir::~ScopedRunDir()
{
    // Leaves the folder before removing it, so the process does not go on working inside a removed
    // folder.
    if (chdir(m_oldCwd.c_str()) != 0) { /* nothing to do */ }
    RemoveTree(m_path);
}

FakeSite::FakeSite()
{
    m_dir = MakeTempDir("strimora-site-");
    m_log = m_dir + "/requests.jsonl";
    m_caBundle = m_dir + "/ca.pem";
    WriteFile(m_log, "");
    int pipeFd[2];
    if (pipe(pipeFd) != 0) throw std::runtime_error("pipe failed");
    std::string script = SourceDir() + "/tests/fakes/fake_site.py";
    m_pid = fork();
    if (m_pid == 0) {
        // The server ends with the test program, even when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The child's standard output becomes the pipe, where the server writes its ports as its
        // first line.
        dup2(pipeFd[1], 1);
        close(pipeFd[0]);
        close(pipeFd[1]);
        execlp("python3", "python3", script.c_str(), "--log", m_log.c_str(), "--cert-dir", m_dir.c_str(),
               "--tmp-dir", m_dir.c_str(), static_cast<char*>(nullptr));
        // Reached only when python3 could not be started; the parent then sees the pipe close with
        // no line.
        _exit(127);
    }
    // The parent closes its copy of the write end, so the child's exit ends ReadFirstLine at once
    // instead of at the time-out.
    close(pipeFd[1]);
    const std::string line = ReadFirstLine(pipeFd[0], kStartTimeoutMs);
    close(pipeFd[0]);
    // The line must have exactly this shape: {"http": 8080, "https": 8443} gives m_http 8080 and
    // m_https 8443; anything else, an empty line included, stops the child and throws.
    if (sscanf(line.c_str(), "{\"http\": %d, \"https\": %d}", &m_http, &m_https) != 2) {
        Stop();
        throw std::runtime_error("fake site did not start within " + std::to_string(kStartTimeoutMs) +
                                 " ms: " + line);
    }
    // Set only once the server runs; the destructor clears it again.
    setenv("CURL_CA_BUNDLE", m_caBundle.c_str(), 1);
}

FakeSite::~FakeSite()
{
    Stop();
    unsetenv("CURL_CA_BUNDLE");
}

void FakeSite::Stop()
{
    // SIGTERM lets the server clean up after itself; one that does not end
    // in time is killed.
    if (m_pid > 0 && !TerminateAndReap(m_pid, kStopTimeoutMs))
        ADD_FAILURE() << "the fake site did not stop on SIGTERM";
    // The id is forgotten, so a later Stop signals nothing.
    m_pid = -1;
    RemoveTree(m_dir);
}

wxString FakeSite::HostPort(const wxString& host, bool https) const
{
    // Example: HostPort("a.localhost", true) with HTTPS port 8443 gives "a.localhost:8443".
    return wxString::Format("%s:%d", host, https ? m_https : m_http);
}

std::vector<std::string> FakeSite::Requests() const
{
    std::vector<std::string> lines;
    // The log is read again on each call, so it holds every request logged up to now; blank lines
    // are dropped.
    std::istringstream in(ReadFile(m_log));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> FakeSite::RequestsMatching(const std::vector<std::string>& fragments) const
{
    std::vector<std::string> out;
    for (const auto& line : Requests()) {
        bool all = true;
        // Plain substring tests in any order; an empty fragment list matches every line.
        for (const auto& f : fragments) all = all && line.find(f) != std::string::npos;
        if (all) out.push_back(line);
    }
    return out;
}

int ClosedPort()
{
    // A port the system just handed out and that nothing listens on once
    // the socket is closed.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("ClosedPort: no socket");
    // Port 0, left by the zeroed struct, asks the kernel for a free port; getsockname then reads
    // which one it chose.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    close(fd);
    if (!bound || addr.sin_port == 0) throw std::runtime_error("ClosedPort: cannot bind 127.0.0.1");
    return ntohs(addr.sin_port);
}

bool RunLoopUntil(const std::function<bool()>& done, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    wxAppConsole* app = wxAppConsole::GetInstance();
    while (!done()) {
        // Past the deadline the predicate is asked once more, so a condition met during the last
        // turn still counts.
        if (std::chrono::steady_clock::now() > deadline) return done();
        // Pending events are handled before and after each wait of at most 20 ms; with no active
        // loop the thread just sleeps that long.
        if (app) app->ProcessPendingEvents();
        if (loop) loop->DispatchTimeout(20);
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (app) app->ProcessPendingEvents();
    }
    return true;
}

bool HandleQueuedEvents(int timeoutMs)
{
    // The application handles queued events handler by handler, in the
    // order the handlers first queued one: a marker on a new handler comes
    // after everything queued so far.
    wxEvtHandler marker;
    bool reached = false;
    // CallAfter queues the lambda on the marker; once it has run, everything queued before it has
    // been handled.
    marker.CallAfter([&reached] { reached = true; });
    return RunLoopUntil([&] { return reached; }, timeoutMs);
}

std::vector<int> LiveProcessesMentioning(const std::string& text)
{
    std::vector<int> pids;
    DIR* proc = opendir("/proc");
    if (!proc) return pids;
    while (dirent* e = readdir(proc)) {
        const std::string pid = e->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string cmdline = ReadFile("/proc/" + pid + "/cmdline");
        // cmdline separates arguments with NUL bytes, so a text holding a space never matches
        // across two arguments.
        if (cmdline.find(text) == std::string::npos) continue;
        const std::string stat = ReadFile("/proc/" + pid + "/stat");
        const size_t close = stat.rfind(')');
        // The state letter follows the last ')' and a space; rfind is used because a command name
        // may itself hold ')'. A process gone since readdir reads as empty and is skipped.
        if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z') continue;
        pids.push_back(std::stoi(pid));
    }
    closedir(proc);
    return pids;
}

bool TerminateAndReap(int pid, int timeoutMs)
{
    // kill with 0 would signal the whole process group and with -1 every process this one may
    // signal, so such ids count as already ended.
    if (pid <= 0) return true;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status;
    // WNOHANG gives 0 while the child runs; an ended child is reaped, and an id that is not a
    // child here gives -1, which also ends the loop and counts as stopped.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The blocking wait reaps the killed child so no zombie remains.
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void RunLoopFor(int ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The extra second keeps RunLoopUntil's own time-out from ending the wait before the predicate
    // does.
    RunLoopUntil([&] { return std::chrono::steady_clock::now() > deadline; }, ms + 1000);
}

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    // ADD_FAILURE records the failure and lets the code go on past the assertion.
    ADD_FAILURE() << "wx assertion: " << file << ":" << line << " " << func << " " << cond << " " << msg;
}

}  // namespace

void InstallToolkitHooks()
{
    wxSetAssertHandler(FailOnAssert);
    // SetActiveTarget gives back the previous target, which is deleted here.
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

namespace {

// No test starts the machine's real desktop opener (which would start a
// browser or viewer with the test's HOME, outside the loopback): the first
// "xdg-open" in PATH does nothing. A test that checks what is opened puts
// its own recording one before it. A copy of this program started by a test
// (a death test, a re-run) keeps its parent's.
void InstallOpenerStub()
{
    constexpr const char* kMarker = "STRIMORA_TEST_OPENER_STUB";
    // The marker is inherited through the environment, so a child copy of this program finds it
    // set and keeps its parent's stub and PATH.
    if (getenv(kMarker)) return;
    // Static, so the capture-free lambda given to atexit can reach it.
    static std::string bin = MakeTempDir("strimora-bin-");
    const std::string stub = bin + "/xdg-open";
    WriteFile(stub, "#!/bin/sh\nexit 0\n");
    chmod(stub.c_str(), 0755);
    const char* path = getenv("PATH");
    setenv("PATH", (bin + ":" + (path && *path ? path : "/usr/bin:/bin")).c_str(), 1);
    setenv(kMarker, bin.c_str(), 1);
    atexit([] { RemoveTree(bin); });
}

}  // namespace

void PrepareTestEnvironment()
{
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TZ", "UTC", 1);
    setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus under Xvfb
    // The toolkit's choosers keep their state through GSettings; in memory,
    // no settings daemon writes into the test's HOME after it is gone.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // tzset makes the new TZ take effect for this process's time conversions.
    tzset();
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                          "no_proxy", "NO_PROXY"})
        unsetenv(v);
    static std::string home = MakeTempDir("strimora-home-");
    setenv("HOME", home.c_str(), 1);
    atexit([] { RemoveTree(home); });
    InstallOpenerStub();
    // Called after LANG and LC_ALL are set, so the empty name picks C.UTF-8.
    setlocale(LC_ALL, "");
}

int RunAllTestsInApplication(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery) needs neither the toolkit nor a HOME.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    PrepareTestEnvironment();
    // Exit status 2 when the toolkit or the application's OnInit fails.
    if (!wxEntryStart(argc, argv)) return 2;
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app->CallOnInit()) return 2;
    InstallToolkitHooks();
    int rc;
    {
        // The loop lives only in this block, so it is deactivated and destroyed before OnExit and
        // wxEntryCleanup.
        std::unique_ptr<wxEventLoopBase> loop(app->GetTraits()->CreateEventLoop());
        wxEventLoopActivator activate(loop.get());
        rc = RUN_ALL_TESTS();
    }
    app->OnExit();
    wxEntryCleanup();
    return rc;
}

}  // namespace testsupport
