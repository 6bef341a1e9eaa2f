#pragma once
#include <wx/string.h>

// Removes a file. A file that is not there is no error: nothing is logged
// and true comes back. Any other failure is logged as the toolkit's
// wxRemoveFile logs it, and gives false.
bool RemoveFileIfPresent(const wxString& path);
