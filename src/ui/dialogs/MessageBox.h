#pragma once
#include <functional>

#include <wx/string.h>

class wxWindow;

// Every message box of the system goes through this seam, so tests can
// answer them. Returns wxYES, wxNO, wxOK or wxCANCEL like wxMessageBox.
// Once the session ends (ModalWindows::EndAll) no box is shown, not even to
// a test's handler: the caller gets the answer the box's close box gives,
// wxCANCEL, or wxOK for a box with only OK.
int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent = nullptr);

// A box with no button but OK, whose close box answers OK.
bool HasOnlyOkButton(long style);

using MessageBoxHandler = std::function<int(const wxString& message, const wxString& caption, long style)>;
// Installs a handler in place of the real box; an empty handler restores it.
void SetMessageBoxHandler(MessageBoxHandler handler);
