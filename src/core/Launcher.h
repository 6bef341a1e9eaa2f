#pragma once
#include <vector>

#include <wx/string.h>

// Hands a file or a web page to another program: the player, the manual
// viewer, the browser. The program runs detached (its own session, standard
// input and output on /dev/null, no descriptor of ours), nobody waits for
// it, and the call returns at once. Arguments travel as a vector: no shell
// sees them. The program is started in a way the orphan reaper
// (OrphanReaper) knows; start no child with wxExecute or GLib's spawn: the
// reaper would take its status.
//
// A start that goes wrong is told, not silent: when the program cannot be
// started, or ends with a failure within FailsAtOnceMs (an opener that finds
// no program for the file, a player that cannot read it), the caller's
// failure text is shown through the main window. Its end is watched from the
// event loop (ChildExitWatch), which it never blocks; a program that ends
// later, however it ends, is not told: it was opened and used.
namespace Launcher {

// The program that opens documents and web pages with the desktop's choice.
constexpr const char* DefaultOpener = "xdg-open";

// How soon after its start a failed end counts as a failed start.
constexpr int FailsAtOnceMs = 10000;

// Starts program (a path, or a name looked up in PATH) with the arguments.
// Returns false when the program cannot be found or started; nothing is
// left running or unreaped either way. failureText (none when empty) is
// told when the start fails, at once or when the program fails at once.
bool StartDetached(const wxString& program, const std::vector<wxString>& args,
                   const wxString& failureText = wxString());

// A file path as one argument that no program takes for an option: a
// relative path beginning with "-" gets "./" in front.
wxString SafePathArgument(const wxString& path);

// Opens a file with program (DefaultOpener when empty).
bool OpenFile(const wxString& path, const wxString& program = wxString(),
              const wxString& failureText = wxString());

// Opens an http or https address in the desktop's browser; any other
// address is refused (false) and nothing runs.
bool OpenWebPage(const wxString& url, const wxString& failureText = wxString());

}  // namespace Launcher
