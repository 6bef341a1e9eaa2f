#pragma once
#include <wx/string.h>

// Reads a fetched file as text: invalid UTF-8 is dropped (the cleaned bytes
// replace the file), line ends become "\n" and every line ends with "\n".
// Returns false, and creates nothing, when the file cannot be read.
bool GetUTF8Text(const wxString& path, wxString* text);
