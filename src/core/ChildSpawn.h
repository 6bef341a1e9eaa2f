#pragma once
#include <wx/string.h>

// Starts "/bin/sh -c <command>" as the leader of its own process group,
// with /dev/null as standard input and its standard output and error on two
// close-on-exec pipes whose read ends are returned. The command is converted
// to bytes with the current locale before the fork; a line that cannot be
// converted starts nothing. Returns the child's id, or -1 with no child made
// and no descriptor left open.
int SpawnShellChild(const wxString& command, int* outFd, int* errFd);

// Reads what a non-blocking descriptor holds now and discards it.
// Returns false once it reached end of file.
bool DrainFd(int fd);

// waitpid that retries on EINTR; never called with an id <= 0.
int WaitPidRetry(int pid, int* status, int options);

// Ends the started command: SIGKILL to the process group the watched child
// leads. Called only while that child is unreaped, so the group id is still ours.
void kill_ffmpeg_processes(long pid);

// After a kill and the reaping of the group's leader: waits (at most
// timeoutMs) until no process of the group is left, so a cancelled tool is
// really gone when the cancel returns.
void WaitForGroupGone(int pgid, int timeoutMs);
