#include "core/KeeperProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "core/KeptGroups.h"

namespace {

// Where the socket ends up, and how often the groups with no process left
// are forgotten.
constexpr int kSocketFd = 3;
constexpr int kForgetEveryMs = 1000;

bool IgnoredByKeeper(int signal)
{
    return signal == SIGHUP || signal == SIGINT || signal == SIGTERM || signal == SIGQUIT || signal == SIGPIPE;
}

// Replaces every handler inherited from the program, then takes signals.
void ResetSignals()
{
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        action.sa_handler = IgnoredByKeeper(signal) ? SIG_IGN : SIG_DFL;
        sigaction(signal, &action, nullptr);  // fails for SIGKILL, SIGSTOP and the C library's own
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// /dev/null as 0, 1 and 2, the socket as 3, nothing else. An inherited
// descriptor kept open would hold a pipe, the display connection or the
// program's own end of the pair open after the program has gone.
int KeepOnlySocket(int socketFd, int fdLimit)
{
    if (socketFd != kSocketFd) {
        if (dup2(socketFd, kSocketFd) < 0) _exit(1);
        socketFd = kSocketFd;
    }
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0)
        for (int fd = 0; fd < 3; ++fd)
            if (fd != devNull) dup2(devNull, fd);
    if (close_range(kSocketFd + 1, ~0U, 0) != 0)
        for (int fd = kSocketFd + 1; fd < fdLimit; ++fd) close(fd);
    return socketFd;
}

long NowMs()
{
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// False once the program's end is closed (or the socket fails: the keeper
// cannot hear the program any more).
bool TakeMessage(int socketFd, KeptGroups* groups)
{
    KeeperMessage message{};
    const ssize_t n = recv(socketFd, &message, sizeof message, MSG_DONTWAIT);
    if (n == 0) return false;
    if (n < 0) return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
    if (n != static_cast<ssize_t>(sizeof message)) return true;
    if (message.kind == KeeperMessage::kKeep) groups->Keep(message.pgid);
    else if (message.kind == KeeperMessage::kLeaderReaped) groups->ForgetIfGone(message.pgid);
    return true;
}

void ServeUntilTheProgramEnds(int socketFd, KeptGroups* groups)
{
    long lastForget = NowMs();
    for (;;) {
        struct pollfd wait = {socketFd, POLLIN, 0};
        if (poll(&wait, 1, kForgetEveryMs) > 0 && !TakeMessage(socketFd, groups)) return;
        const long now = NowMs();
        if (now - lastForget >= kForgetEveryMs) {
            groups->ForgetGone();
            lastForget = now;
        }
    }
}

}  // namespace

void RunKeeperProcess(int socketFd, int fdLimit)
{
    setpgid(0, 0);
    ResetSignals();
    socketFd = KeepOnlySocket(socketFd, fdLimit);
    KeptGroups groups;
    ServeUntilTheProgramEnds(socketFd, &groups);
    groups.KillAll();
    _exit(0);
}
