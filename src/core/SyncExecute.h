#pragma once
#include <wx/string.h>

// Runs "/bin/sh -c command", waits for it and returns its raw wait status
// (exit code * 256 for a normal exit), or -1 when no child could be made.
// out and err receive the child's standard output and error, each byte one
// character (no decoding).
int SyncExecute(const wxString& command, wxString* out, wxString* err);

// The same, with the raw bytes kept as bytes.
int SyncExecuteBytes(const wxString& command, std::string* out, std::string* err);

// Runs the command through the synchronous form of the relay script and
// returns the script's wait status. out and err are left as they are:
// results travel in files named on the command line.
int SyncExecuteUsingJava(const wxString& command, wxString* out, wxString* err);
