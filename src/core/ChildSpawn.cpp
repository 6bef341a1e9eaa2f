#include "core/ChildSpawn.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "core/ChildExitWatch.h"
#include "core/ChildKeeper.h"

namespace {

// "exec PATH", where PATH holds a "/" and no character the shell would read
// as more than a name: the shell would only start that program, so it is
// started directly (one program start fewer for every relayed run).
bool IsPlainExec(const char* line, std::string* path)
{
    static const std::string kPrefix = "exec ";
    const std::string text = line;
    if (text.compare(0, kPrefix.size(), kPrefix) != 0) return false;
    const std::string rest = text.substr(kPrefix.size());
    if (rest.find('/') == std::string::npos) return false;
    for (char c : rest)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-' && c != '/') return false;
    *path = rest;
    return true;
}

// In the child: what "/bin/sh -c" would do with the line.
[[noreturn]] void ExecLine(const char* line, const std::string& directPath)
{
    if (!directPath.empty()) {
        execl(directPath.c_str(), directPath.c_str(), static_cast<char*>(nullptr));
        // A file without "#!" is a shell script, as the shell would run it.
        if (errno == ENOEXEC) execl("/bin/sh", "sh", directPath.c_str(), static_cast<char*>(nullptr));
        _exit(errno == ENOENT ? 127 : 126);
    }
    execl("/bin/sh", "sh", "-c", line, static_cast<char*>(nullptr));
    _exit(127);
}

}  // namespace

int SpawnShellChild(const wxString& command, int* outFd, int* errFd)
{
    *outFd = -1;
    *errFd = -1;
    // Converted in the parent: nothing is allocated after the fork.
    wxCharBuffer bytes = command.mb_str(wxConvLibc);
    if (!bytes.data() || (bytes.length() == 0 && !command.empty())) return -1;
    std::string directPath;
    IsPlainExec(bytes.data(), &directPath);

    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) return -1;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return -1;
    }
    int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Before the first child: its orphans must come to us, not to init, and
    // no child may outlive us.
    ChildExitWatch::Start();
    ChildKeeper::Start();

    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        ChildKeeper::KeepOwnGroup();
        if (devNull >= 0) dup2(devNull, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        ExecLine(bytes.data(), directPath);
    }

    if (devNull >= 0) close(devNull);
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return -1;
    }
    // Both sides set the group, so a kill right after the fork finds it.
    setpgid(pid, pid);
    ChildKeeper::Keep(pid);
    fcntl(outPipe[0], F_SETFL, fcntl(outPipe[0], F_GETFL) | O_NONBLOCK);
    fcntl(errPipe[0], F_SETFL, fcntl(errPipe[0], F_GETFL) | O_NONBLOCK);
    *outFd = outPipe[0];
    *errFd = errPipe[0];
    return pid;
}

bool ReadAvailable(int fd, std::string* sink)
{
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof(buf));
        if (n > 0) {
            sink->append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

bool DrainFd(int fd)
{
    if (fd < 0) return false;
    char buf[8192];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof(buf));
        if (n > 0) continue;
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

int OpenPidFd(int pid)
{
    // Called directly: this C library's <sys/pidfd.h> does not declare it for C++.
    const long fd = syscall(SYS_pidfd_open, pid, 0);
    if (fd < 0) return -1;
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
}

int WaitPidRetry(int pid, int* status, int options)
{
    if (pid <= 0) return -1;
    int rc;
    do {
        rc = waitpid(pid, status, options);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

void kill_ffmpeg_processes(long pid)
{
    if (pid <= 1) return;
    kill(-static_cast<pid_t>(pid), SIGKILL);
}

int KillGroupAndReap(int pid)
{
    kill_ffmpeg_processes(pid);
    int status = 0;
    WaitPidRetry(pid, &status, 0);
    ChildKeeper::LeaderReaped(pid);
    // Whatever it was doing, the run is a failure: report the kill even when
    // the child itself had ended before (a grandchild held its pipes).
    return SIGKILL;
}
