#include "Opener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <strings.h>

namespace bridge {

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix, size_t n)
{
    return text.size() > n && strncasecmp(text.c_str(), prefix, n) == 0;
}

void NullStdio()
{
    int null = open("/dev/null", O_RDWR);
    if (null < 0) return;
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO) close(null);
}

// In the grandchild: exec the opener; on failure report errno on the pipe.
[[noreturn]] void ExecOpener(const std::string& opener, const std::string& url, int reportFd)
{
    NullStdio();
    char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    execvp(argv[0], argv);
    int error = errno;
    ssize_t ignored = write(reportFd, &error, sizeof(error));
    (void)ignored;
    _exit(127);
}

// In the middle child: a new session, then the grandchild that runs the
// opener. Exits at once so the opener is adopted by init.
[[noreturn]] void SpawnGrandchild(const std::string& opener, const std::string& url, int reportFd)
{
    setsid();
    pid_t pid = fork();
    if (pid == 0) ExecOpener(opener, url, reportFd);
    if (pid < 0) {
        int error = errno;
        ssize_t ignored = write(reportFd, &error, sizeof(error));
        (void)ignored;
    }
    _exit(0);
}

}  // namespace

bool IsOpenableUrl(const std::string& url)
{
    if (!StartsWithNoCase(url, "http://", 7) && !StartsWithNoCase(url, "https://", 8)) return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

int OpenDetached(const std::string& opener, const std::string& url)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return errno;
    pid_t pid = fork();
    if (pid < 0) {
        int error = errno;
        close(report[0]);
        close(report[1]);
        return error;
    }
    if (pid == 0) {
        close(report[0]);
        SpawnGrandchild(opener, url, report[1]);
    }
    close(report[1]);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // End of file without data: the exec succeeded and closed the pipe.
    int error = 0;
    ssize_t n;
    do n = read(report[0], &error, sizeof(error));
    while (n < 0 && errno == EINTR);
    close(report[0]);
    return n == static_cast<ssize_t>(sizeof(error)) ? error : 0;
}

}  // namespace bridge
