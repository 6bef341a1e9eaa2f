#pragma once
#include <functional>

#include <wx/string.h>

class wxWindow;

// Every message box of the system goes through this seam, so tests can
// answer them. Returns wxYES, wxNO, wxOK or wxCANCEL like wxMessageBox.
int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent = nullptr);

using MessageBoxHandler = std::function<int(const wxString& message, const wxString& caption, long style)>;
// Installs a handler in place of the real box; an empty handler restores it.
void SetMessageBoxHandler(MessageBoxHandler handler);

// Ends every real box showing now as its close box would: its caller gets
// wxCANCEL. For the end of a session, when no one is there to answer.
void CloseMessageBoxes();
