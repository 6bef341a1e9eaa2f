#pragma once

// Nothing the program starts outlives it, however the program ends: a close,
// a display that goes away, SIGKILL (a desktop's force quit, the OOM killer).
//
// The kernel has to do it, since a killed program runs no code. The death
// signal of a child (PR_SET_PDEATHSIG) would end the child alone, not what a
// shell line starts (ffmpeg under the relay's shell), and it follows the
// forking thread rather than the process. So one small keeper process per
// session (KeeperProcess.h) holds one end of a socket pair. The kernel closes
// the program's end however the program ends; the keeper then sends SIGKILL
// to every process group the program started that still has a process, and
// exits.
//
// The keeper is a program of its own beside the executable, started without
// a copy of this process: it carries no part of the program's name, so
// ending the program by name (killall, pkill, pkill -f) does not end it
// with the program, and it shares none of the program's memory, so the
// program's own forks cost what they cost without it.
//
// Each child tells the keeper of its own group from the child side, after it
// leads the group and before exec, so no child runs unkept even when the
// program dies right after the fork. The parent tells it again and keeps its
// own record of the groups until no process is left in them. A keeper that
// ends is replaced at once, and the new one is told every group that still
// has a process: the program is its parent and, once an event loop serves
// child ends (ChildExitWatch), sees it end and reaps it itself. A send that
// finds the keeper gone replaces it too.
//
// Detached starts (Launcher: the player, the browser, the manual; the auto
// update's installer) are not kept: they must outlive the program.
namespace ChildKeeper {

// A keeper runs from here on. The first call in a process starts it; a
// forked copy of the program starts one of its own. Once an application
// object exists, a call also watches the keeper's end, so one that dies is
// replaced at once. The application calls it first thing in main and again
// when its event loop can serve; every child start calls it too.
void Start();

// In the forked child, once it leads its own process group and before it
// execs: tells the keeper of the group. Async-signal-safe.
void KeepOwnGroup();

// In the parent after the fork: the child's group is kept.
void Keep(int pgid);

// The group's leader has been reaped; the group is forgotten once no
// process is left in it (orphans of a group may live on).
void LeaderReaped(int pgid);

// SIGKILL to every kept group now, for a process about to end without a
// close (the display went away).
void KillKeptGroups();

// The keeper's process id, -1 while none runs.
int KeeperPid();

}  // namespace ChildKeeper
