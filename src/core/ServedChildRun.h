#pragma once
#include <string>

class MainWindowHost;

// Waits for a child started by SpawnShellChild while the main window serves
// its events (MainWindowHost::ServeEventsUntil), collecting its output. The
// wait ends when the child ends (its end wakes the loop), when cancelFlag
// (if given) is set, when the session ends (SyncCancelScope::EndServedRuns)
// or when deadlineMs have passed; a child still running then has its
// process group killed. The child is reaped either way; returns its wait
// status (that of a child killed by SIGKILL when it was ended).
int ServeChildRun(MainWindowHost& host, int pid, int outFd, int errFd, std::string* out, std::string* err,
                  const int* cancelFlag, int deadlineMs);
