#include "core/KeeperProcess.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "core/KeptGroups.h"

namespace {

// How often the groups with no process left are forgotten while any is held.
constexpr int kForgetEveryMs = 1000;

// The signals that end a session or a terminal are not the keeper's to
// obey: it ends when the program has gone. Then it takes signals.
void IgnoreEndingSignals()
{
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_IGN;
    const int ignored[] = {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGPIPE};
    for (int signal : ignored) sigaction(signal, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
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
        // Holding nothing, nothing can go stale: no wake-up until the program speaks.
        const int timeoutMs = groups->Count() > 0 ? kForgetEveryMs : -1;
        struct pollfd wait = {socketFd, POLLIN, 0};
        if (poll(&wait, 1, timeoutMs) > 0 && !TakeMessage(socketFd, groups)) return;
        const long now = NowMs();
        if (now - lastForget >= kForgetEveryMs) {
            groups->ForgetGone();
            lastForget = now;
        }
    }
}

}  // namespace

void RunKeeperProcess(int socketFd)
{
    IgnoreEndingSignals();
    KeptGroups groups;
    ServeUntilTheProgramEnds(socketFd, &groups);
    groups.KillAll();
    _exit(0);
}
