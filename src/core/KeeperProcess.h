#pragma once
#include <cstdint>

// The keeper process's side of ChildKeeper: what runs in the child forked
// for it, and the one message the program sends it.

struct KeeperMessage {
    enum Kind : int32_t {
        kKeep = 1,          // a child leads this new group
        kLeaderReaped = 2,  // the program has reaped the group's leader
    };
    int32_t kind;
    int32_t pgid;
};

// Runs in the child forked for the keeper, with every signal blocked, and
// never returns. It leads a process group of its own (a Ctrl-C in the
// terminal or a signal to the program's group does not reach it), ignores
// SIGHUP, SIGINT, SIGTERM, SIGQUIT and SIGPIPE and takes the default action
// of the rest (the program's handlers would write into the program's own
// pipes), has /dev/null as standard input and output and no other
// descriptor but its end of the socket pair. It holds the groups it is told
// of, forgets those with no process left (at once after their leader is
// reaped, and about once a second), and once the program's end is closed
// (the program is gone, however it ended) sends SIGKILL to every group it
// still holds and exits. Only async-signal-safe calls and no allocation:
// it is forked from a threaded program. fdLimit bounds the descriptors it
// closes where the kernel cannot close a range.
[[noreturn]] void RunKeeperProcess(int socketFd, int fdLimit);
