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
namespace Launcher {

// The program that opens documents and web pages with the desktop's choice.
constexpr const char* DefaultOpener = "xdg-open";

// Starts program (a path, or a name looked up in PATH) with the arguments.
// Returns false when the program cannot be found or started; nothing is
// left running or unreaped either way.
bool StartDetached(const wxString& program, const std::vector<wxString>& args);

// A file path as one argument that no program takes for an option: a
// relative path beginning with "-" gets "./" in front.
wxString SafePathArgument(const wxString& path);

// Opens a file with program (DefaultOpener when empty).
bool OpenFile(const wxString& path, const wxString& program = wxString());

// Opens an http or https address in the desktop's browser; any other
// address is refused (false) and nothing runs.
bool OpenWebPage(const wxString& url);

}  // namespace Launcher
