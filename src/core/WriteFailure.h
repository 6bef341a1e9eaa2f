#pragma once
#include <wx/string.h>

// A stored file that could not be written, told to the user as one line.
struct WriteFailure {
    wxString path;         // the whole path
    wxString why;          // the system's reason
    bool oldKept = false;  // an earlier file stays in its place

    // "<path> could not be written (<why>)", and that the old file is kept
    // when there is one.
    wxString Describe() const;
};

// The failure of writing the file at path: the path made whole, and
// whether a file stands there (the old one, since a failed write leaves it).
WriteFailure MakeWriteFailure(const wxString& path, const wxString& why);
