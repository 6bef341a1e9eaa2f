#pragma once
#include <string>

#include <wx/string.h>

// Every synchronous run has a deadline. A run still going when it passes has
// its process group killed and ends as a failure: the result is then the
// wait status of a child killed by SIGKILL.
//
// While the main window lives, a run serves its events (ServeChildRun): the
// window stays live, and the Cancel of the run's owner (the innermost
// SyncCancelScope), a close or a signal end the run the same way. A run
// asked for while that owner is cancelled starts nothing and gives -1.
// Without a main window (tests, tools) the run blocks.

// The deadline a synchronous run gets unless its caller gives one: the
// synchronous fetch time-out (the longest synchronous work there is) and a
// margin, so curl's own time-out is what a slow fetch meets first.
int DefaultSyncDeadlineMs();

// Runs "/bin/sh -c command", waits for it and returns its raw wait status
// (exit code * 256 for a normal exit), or -1 when no child could be made.
// out and err receive the child's standard output and error, each byte one
// character (no decoding).
int SyncExecute(const wxString& command, wxString* out, wxString* err, int deadlineMs = DefaultSyncDeadlineMs());

// The same, with the raw bytes kept as bytes.
int SyncExecuteBytes(const wxString& command, std::string* out, std::string* err,
                     int deadlineMs = DefaultSyncDeadlineMs());

// Runs the command through the synchronous form of the relay script and
// returns the script's wait status. out and err are left as they are:
// results travel in files named on the command line.
int SyncExecuteUsingJava(const wxString& command, wxString* out, wxString* err,
                         int deadlineMs = DefaultSyncDeadlineMs());
