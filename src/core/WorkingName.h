#pragma once
#include <wx/string.h>

// What a step writes (a download, a conversion's output) carries a working
// name until the step has ended well; then it is renamed to its finished
// name. A step cut short (killed, a power cut) so never leaves a file that
// reads as finished, and the next run of the same item writes over its
// working file.

// Put before the last extension of a finished name. The program's own file
// names hold no blank, so a working name is never a finished one.
constexpr const char* kWorkingMark = " (unfinished)";

// The working name of a finished path: "/out/Title.tmp.mp4" is worked on
// as "/out/Title.tmp (unfinished).mp4". The extension stays last, so a tool
// that picks its output format by the extension picks the same one.
wxString WorkingName(const wxString& finishedPath);

// Gives a working file its finished name (a rename within its folder, so the
// finished name appears whole or not at all). False, with the reason in
// *why, when it cannot be renamed.
bool FinishWorkingFile(const wxString& workingPath, const wxString& finishedPath, wxString* why);
