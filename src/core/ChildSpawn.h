#pragma once
#include <string>

#include <wx/string.h>

// Starts "/bin/sh -c <command>" as the leader of its own process group,
// with /dev/null as standard input and its standard output and error on two
// close-on-exec pipes whose read ends are returned. The command is converted
// to bytes with the current locale before the fork; a line that cannot be
// converted starts nothing. Returns the child's id, or -1 with no child made
// and no descriptor left open. A line that only execs a program by its path
// ("exec ./dir/prog") starts it without the shell, to the same effect.
//
// The first start makes this process the reaper of its orphans
// (ChildExitWatch, OrphanReaper) and starts the keeper that ends the group
// should this process end first (ChildKeeper); whoever reaps the child tells
// ChildKeeper::LeaderReaped. The reaper takes every ended child that nobody
// owns, so start children here, through Launcher, or Own() them first, never
// with wxExecute or GLib's spawn, whose statuses it would take.
int SpawnShellChild(const wxString& command, int* outFd, int* errFd);

// Reads what a non-blocking descriptor holds now and discards it.
// Returns false once it reached end of file.
bool DrainFd(int fd);

// Appends what a non-blocking descriptor holds now to sink. Returns false
// at end of file or on an error.
bool ReadAvailable(int fd, std::string* sink);

// A close-on-exec pidfd of the process (readable once it has ended), or -1.
int OpenPidFd(int pid);

// waitpid that retries on EINTR; never called with an id <= 0.
int WaitPidRetry(int pid, int* status, int options);

// Ends the started command: SIGKILL to the process group the watched child
// leads. Called only while that child is unreaped, so the group id is still ours.
void kill_ffmpeg_processes(long pid);

// A run past its deadline: kills the group the unreaped child leads and
// reaps the child (killed, it ends at once; the rest of the group is left to
// the orphan reaper) and tells the keeper. Returns the wait status of a
// child killed by SIGKILL.
int KillGroupAndReap(int pid);
