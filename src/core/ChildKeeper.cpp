#include "core/ChildKeeper.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <wx/app.h>

#include "core/ChildExitWatch.h"
#include "core/ChildSpawn.h"
#include "core/KeeperProcess.h"
#include "core/KeptGroups.h"
#include "core/OrphanReaper.h"

extern char** environ;

namespace {

// The program's end of the pair (close-on-exec), the keeper, the watch on
// its end (0: not watched), and the process that started it: a forked copy
// of the program must not use its parent's.
int g_socket = -1;
pid_t g_keeper = -1;
int g_keeperWatch = 0;
pid_t g_owner = -1;

// What the keeper was told, until no process is left in a group (orphans
// of a reaped leader included): told again to a keeper that replaces one.
KeptGroups g_groups;

void ReplaceKeeper();

// The keeper program beside the executable.
std::string KeeperPath()
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return std::string();
    const std::string exe(self, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1) + kKeeperProgramName;
}

// Starts the keeper as KeeperProcess.h describes it, without a copy of this
// process: it shares none of the program's memory. -1 when it cannot start.
pid_t SpawnKeeper(const std::string& path, int keeperEnd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, keeperEnd, kKeeperSocketFd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, 0, 1);
    posix_spawn_file_actions_adddup2(&actions, 0, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, kKeeperSocketFd + 1);
    posix_spawn_file_actions_addchdir_np(&actions, "/");

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    // Every handler of the program is gone; every signal is held until the
    // keeper has chosen what it ignores.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &all);
    posix_spawnattr_setsigdefault(&attributes, &all);

    char* argv[] = {const_cast<char*>(kKeeperProgramName), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        static bool told = false;
        if (!told) std::fprintf(stderr, "Cannot start %s (%s): the children are not ended with the program.\n",
                                path.c_str(), strerror(error));
        told = true;
        return -1;
    }
    return pid;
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

// A new keeper is told every group that still has a process before it
// starts: should the program end while it starts, the keeper still finds
// them waiting on its end.
bool StartKeeper()
{
    const std::string path = KeeperPath();
    int pair[2];
    if (path.empty() || socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return false;
    g_groups.ForgetGone();
    for (int pgid : g_groups) SendNow(pair[0], KeeperMessage::kKeep, pgid);
    const pid_t pid = SpawnKeeper(path, pair[1]);
    close(pair[1]);
    if (pid < 0) {
        close(pair[0]);
        return false;
    }
    g_socket = pair[0];
    g_keeper = pid;
    return true;
}

// The keeper has ended: it is reaped here, and replaced unless a failed
// send has replaced it already.
void KeeperEnded(pid_t keeper)
{
    int status = 0;
    WaitPidRetry(keeper, &status, 0);
    OrphanReaper::Release(keeper);
    if (keeper == g_keeper) ReplaceKeeper();
}

// Once an event loop serves child ends, the program sees its keeper end and
// reaps it itself; until then the orphan reaper takes a keeper that ended.
void WatchKeeper()
{
    if (g_keeperWatch != 0 || g_keeper <= 0 || !wxAppConsole::GetInstance()) return;
    const pid_t keeper = g_keeper;
    OrphanReaper::Own(keeper);
    g_keeperWatch = ChildExitWatch::Watch(keeper, [keeper] { KeeperEnded(keeper); });
    if (g_keeperWatch == 0) OrphanReaper::Release(keeper);
}

// The old keeper, if watched, is still reaped by its own watch.
void ReplaceKeeper()
{
    close(g_socket);
    g_socket = -1;
    g_keeper = -1;
    g_keeperWatch = 0;
    if (StartKeeper()) WatchKeeper();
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
    if (g_owner == getpid() && g_socket >= 0) return WatchKeeper();
    if (g_owner != getpid()) {
        // A forked copy: the keeper and the groups are its parent's.
        if (g_socket >= 0) close(g_socket);
        g_socket = -1;
        g_keeper = -1;
        g_keeperWatch = 0;
        g_owner = getpid();
        g_groups = KeptGroups();
    }
    if (StartKeeper()) WatchKeeper();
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
