#include "core/Launcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/intl.h>

#include "core/ChildExitWatch.h"
#include "core/ChildSpawn.h"
#include "core/CurlCommon.h"
#include "core/MainWindowHost.h"
#include "core/OrphanReaper.h"

namespace Launcher {

namespace {

bool IsExecutableFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's path: as given when it holds a "/", else the first
// executable of that name in PATH. Empty when there is none.
std::string FindProgram(const std::string& program)
{
    if (program.empty()) return std::string();
    if (program.find('/') != std::string::npos)
        return IsExecutableFile(program) ? program : std::string();
    const char* pathEnv = getenv("PATH");
    std::string path = pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (IsExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return std::string();
}

bool ToBytes(const wxString& text, std::string* bytes)
{
    if (text.empty()) {
        bytes->clear();
        return true;
    }
    wxCharBuffer buf = text.fn_str();
    if (!buf.data() || buf.length() == 0) return false;
    bytes->assign(buf.data(), buf.length());
    return true;
}

// Runs in the intermediate child after fork: only async-signal-safe calls.
// The program's own process reports on the pipe: first its process id, then
// the exec's errno should the exec fail; the pipe closes at a good exec.
[[noreturn]] void RunGrandchild(const char* path, char* const* argv, int reportFd)
{
    setsid();
    pid_t pid = fork();
    if (pid != 0) _exit(pid < 0 ? 1 : 0);
    const pid_t self = getpid();
    if (write(reportFd, &self, sizeof self) != static_cast<ssize_t>(sizeof self)) _exit(127);
    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull >= 0) {
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
    }
    // Everything else of ours stays behind; the report pipe closes on exec.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != reportFd) close(fd);
    execv(path, argv);
    int err = errno;
    ssize_t written = write(reportFd, &err, sizeof err);
    (void)written;
    _exit(127);
}

// Reads exactly size bytes unless the pipe ends first; how many it read.
size_t ReadFull(int fd, void* buffer, size_t size)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, static_cast<char*>(buffer) + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

void Tell(const wxString& failureText)
{
    if (failureText.empty()) return;
    if (MainWindowHost* host = FindMainWindowHost()) host->ShowMessage(failureText, _("Message"));
}

// Tells failureText when the started program (our child: this process is a
// subreaper) ends with a failure soon after its start. The watch reaps it.
void TellAFailureAtOnce(pid_t pid, const wxString& failureText)
{
    if (failureText.empty()) return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point startedAt = Clock::now();
    OrphanReaper::Own(pid);
    const int handle = ChildExitWatch::Watch(pid, [pid, failureText, startedAt] {
        int status = 0;
        const bool reaped = WaitPidRetry(pid, &status, WNOHANG) == pid;
        OrphanReaper::Release(pid);
        const bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        // The box waits for the user: not inside the watch, which then
        // could not hear the ends of the other children meanwhile.
        wxAppConsole* app = wxAppConsole::GetInstance();
        if (reaped && failed && Clock::now() - startedAt < std::chrono::milliseconds(FailsAtOnceMs) && app)
            app->CallAfter([failureText] { Tell(failureText); });
    });
    if (handle == 0) OrphanReaper::Release(pid);
}

// Starts the program detached; its process id, or -1 when it did not start.
pid_t Start(const std::string& path, const std::vector<wxString>& args)
{
    std::vector<std::string> byteArgs{path};
    for (const wxString& arg : args) {
        std::string bytes;
        if (!ToBytes(arg, &bytes)) return -1;
        byteArgs.push_back(bytes);
    }
    std::vector<char*> argv;
    for (std::string& arg : byteArgs) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        RunGrandchild(path.c_str(), argv.data(), report[1]);
    }
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return -1;
    }
    int status = 0;
    WaitPidRetry(pid, &status, 0);
    pid_t started = -1;
    const bool gotPid = ReadFull(report[0], &started, sizeof started) == sizeof started;
    int execErrno = 0;
    const bool execFailed = ReadFull(report[0], &execErrno, sizeof execErrno) != 0;
    close(report[0]);
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && gotPid && started > 0 && !execFailed;
    return ok ? started : -1;
}

}  // namespace

// The player, the browser and the manual's viewer must outlive the program:
// they are started in a session of their own and never told to the keeper
// that ends the program's children (ChildKeeper).
bool StartDetached(const wxString& program, const std::vector<wxString>& args, const wxString& failureText)
{
    std::string name;
    const std::string path = ToBytes(program, &name) ? FindProgram(name) : std::string();
    // The program becomes this process's child when the intermediate ends,
    // so its end and status can be watched.
    if (!failureText.empty()) ChildExitWatch::Start();
    const pid_t pid = path.empty() ? -1 : Start(path, args);
    if (pid <= 0) {
        Tell(failureText);
        return false;
    }
    TellAFailureAtOnce(pid, failureText);
    return true;
}

wxString SafePathArgument(const wxString& path)
{
    return path.StartsWith("-") ? "./" + path : path;
}

bool OpenFile(const wxString& path, const wxString& program, const wxString& failureText)
{
    return StartDetached(program.empty() ? wxString(DefaultOpener) : program, {SafePathArgument(path)},
                         failureText);
}

bool OpenWebPage(const wxString& url, const wxString& failureText)
{
    if (!IsHttpUrl(url)) return false;
    return StartDetached(DefaultOpener, {url}, failureText);
}

}  // namespace Launcher
