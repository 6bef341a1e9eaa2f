#include "core/ChildKeeper.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/KeeperProcess.h"
#include "core/KeptGroups.h"

namespace {

// The program's end of the pair (close-on-exec), the keeper, and the process
// that started it: a forked copy of the program must not use its parent's.
int g_socket = -1;
pid_t g_keeper = -1;
pid_t g_owner = -1;

// What the keeper was told, until no process is left in a group (orphans
// of a reaped leader included): told again to a keeper that replaces one.
KeptGroups g_groups;

// The descriptor limit, for a keeper whose kernel cannot close a range.
int DescriptorLimit()
{
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > (1u << 20))
        return 1 << 20;
    return static_cast<int>(limit.rlim_cur);
}

bool ForkKeeper()
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return false;
    const int fdLimit = DescriptorLimit();
    // Blocked over the fork: no handler of the program runs in the keeper
    // before it has put its own in place.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t pid = fork();
    if (pid == 0) RunKeeperProcess(pair[1], fdLimit);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    close(pair[1]);
    if (pid < 0) {
        close(pair[0]);
        return false;
    }
    // Both sides set the group, as for every child.
    setpgid(pid, pid);
    g_socket = pair[0];
    g_keeper = pid;
    g_owner = getpid();
    return true;
}

// Never blocks and never raises SIGPIPE: a keeper that is gone or stopped
// must not hold the program up. False when the keeper is gone; a message
// that finds a stopped keeper's queue full is lost.
bool SendNow(int fd, KeeperMessage::Kind kind, int pgid)
{
    const KeeperMessage message{kind, pgid};
    for (;;) {
        if (send(fd, &message, sizeof message, MSG_NOSIGNAL | MSG_DONTWAIT) >= 0) return true;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// A new keeper is told every group that still has a process.
void ForkKeeperAndTellGroups()
{
    if (!ForkKeeper()) return;
    g_groups.ForgetGone();
    for (int pgid : g_groups) SendNow(g_socket, KeeperMessage::kKeep, pgid);
}

void ReplaceKeeper()
{
    close(g_socket);
    g_socket = -1;
    g_keeper = -1;
    ForkKeeperAndTellGroups();
}

void Send(KeeperMessage::Kind kind, int pgid)
{
    ChildKeeper::Start();
    if (g_socket < 0) return;
    if (!SendNow(g_socket, kind, pgid)) ReplaceKeeper();
}

}  // namespace

namespace ChildKeeper {

void Start()
{
    if (g_owner == getpid() && g_socket >= 0) return;
    if (g_owner != getpid()) {
        // A forked copy: the keeper and the groups are its parent's.
        if (g_socket >= 0) close(g_socket);
        g_socket = -1;
        g_keeper = -1;
        g_owner = getpid();
        g_groups = KeptGroups();
    }
    ForkKeeperAndTellGroups();
}

void KeepOwnGroup()
{
    if (g_socket >= 0) SendNow(g_socket, KeeperMessage::kKeep, getpid());
}

void Keep(int pgid)
{
    Start();
    g_groups.Keep(pgid);
    Send(KeeperMessage::kKeep, pgid);
}

void LeaderReaped(int pgid)
{
    if (g_owner != getpid()) return;
    g_groups.ForgetGone();
    Send(KeeperMessage::kLeaderReaped, pgid);
}

void KillKeptGroups()
{
    if (g_owner == getpid()) g_groups.KillAll();
}

int KeeperPid()
{
    return g_owner == getpid() ? g_keeper : -1;
}

}  // namespace ChildKeeper
