#pragma once
#include <cstdint>

// The keeper process's side of ChildKeeper: the small program beside the
// executable that ChildKeeper starts, and the one message the program sends
// it. It is a program of its own, not a fork of the application: it shares
// none of the application's memory, and its name and command line hold no
// part of the application's name, so ending the application by name
// (killall, pkill, pkill -f) leaves the keeper to end the children.

// The keeper's file name beside the executable, and its argv[0] (a plain
// name: the command line of a process shows argv, not the path).
constexpr const char* kKeeperProgramName = "strimora-keeper";

// The keeper's end of the socket pair: this descriptor in the keeper.
constexpr int kKeeperSocketFd = 3;

struct KeeperMessage {
    enum Kind : int32_t {
        kKeep = 1,          // a child leads this new group
        kLeaderReaped = 2,  // the program has reaped the group's leader
    };
    int32_t kind;
    int32_t pgid;
};

// The keeper's whole work; never returns. ChildKeeper starts it as the
// leader of a process group of its own (a Ctrl-C in the terminal or a
// signal to the program's group does not reach it), in the folder "/" (it
// keeps no disk busy), with /dev/null as standard input and output, its end
// of the socket pair as kKeeperSocketFd and no other descriptor, and every
// signal blocked. It ignores SIGHUP, SIGINT, SIGTERM, SIGQUIT and SIGPIPE.
// It holds the groups it is told of and forgets those with no process left
// (at once after their leader is reaped, and about once a second while it
// holds any; holding none, it sleeps until the program speaks). Once the
// program's end is closed (the program is gone, however it ended) it sends
// SIGKILL to every group it still holds and exits.
[[noreturn]] void RunKeeperProcess(int socketFd);
