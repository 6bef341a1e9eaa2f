#include "core/Launcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "core/ChildSpawn.h"
#include "core/CurlCommon.h"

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
[[noreturn]] void RunGrandchild(const char* path, char* const* argv, int reportFd)
{
    setsid();
    pid_t pid = fork();
    if (pid != 0) _exit(pid < 0 ? 1 : 0);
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

}  // namespace

// The player, the browser and the manual's viewer must outlive the program:
// they are started in a session of their own and never told to the keeper
// that ends the program's children (ChildKeeper).
bool StartDetached(const wxString& program, const std::vector<wxString>& args)
{
    std::string name;
    if (!ToBytes(program, &name)) return false;
    const std::string path = FindProgram(name);
    if (path.empty()) return false;

    std::vector<std::string> byteArgs{path};
    for (const wxString& arg : args) {
        std::string bytes;
        if (!ToBytes(arg, &bytes)) return false;
        byteArgs.push_back(bytes);
    }
    std::vector<char*> argv;
    for (std::string& arg : byteArgs) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        RunGrandchild(path.c_str(), argv.data(), report[1]);
    }
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return false;
    }
    int status = 0;
    WaitPidRetry(pid, &status, 0);
    // The pipe ends at the exec (success) or carries the exec's errno.
    int execErrno = 0;
    ssize_t got;
    do {
        got = read(report[0], &execErrno, sizeof execErrno);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

wxString SafePathArgument(const wxString& path)
{
    return path.StartsWith("-") ? "./" + path : path;
}

bool OpenFile(const wxString& path, const wxString& program)
{
    return StartDetached(program.empty() ? wxString(DefaultOpener) : program,
                         {SafePathArgument(path)});
}

bool OpenWebPage(const wxString& url)
{
    if (!IsHttpUrl(url)) return false;
    return StartDetached(DefaultOpener, {url});
}

}  // namespace Launcher
