#pragma once
#include <wx/string.h>

// The shipped program's answer to a failed toolkit assertion: one line on
// standard error that says where (file, line, function) and what (the
// condition and the message), and the program goes on; no box is shown.
// Its signature is the toolkit's assertion handler's (wxSetAssertHandler).
void AssertToStderr(const wxString& file, int line, const wxString& function, const wxString& condition,
                    const wxString& message);
