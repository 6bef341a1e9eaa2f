#pragma once
#include <wx/string.h>

// The three forms of the relay script "./cores_macosx/command_conv.sh".
enum class RelayForm {
    Synchronous,  // page fetches; the tool's stderr goes to ./temp/_stderr_sync.txt
    Download,     // a media transfer; stderr to ./temp/_stderr.txt
    Conversion,   // an ffmpeg step; stderr to ./temp/_stderr.txt, then "exit $?"
};

// The shell command that runs the relay script. The starting shell gives way
// to the script, and for the two curl forms (one simple command each) the
// script gives way to the relay, which gives way to curl: the started
// process is the tool itself, with its status, and no shell is left to
// start, wait or be killed. A conversion step keeps its shell: a table's
// command may be a list.
wxString RelayScriptCommand();

// The relay line of a form: our relay program, its stderr file and the
// command (whose values the caller has already escaped for /bin/sh).
wxString RelayLine(RelayForm form, const wxString& command);

// Writes the script of the form for the command: UTF-8, written to a file
// beside the script and renamed over it, so a script that still runs keeps
// its own copy; then made executable. Returns false when it cannot be written.
bool WriteRelayScript(RelayForm form, const wxString& command);

// Appends one line to "CommandLog.txt" in the temp folder.
void AppendCommandLog(const wxString& line);
