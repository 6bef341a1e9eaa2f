/*
 * Builds the one-line message for a failed write, noting whether an old file still stands at the
 * path.
 */
#include "core/WriteFailure.h"

#include <sys/stat.h>

#include <wx/intl.h>

#include "core/Paths.h"

wxString WriteFailure::Describe() const
{
    return oldKept ? wxString::Format(_("%s could not be written (%s); the old file is kept."), path, why)
                   : wxString::Format(_("%s could not be written (%s)."), path, why);
}

WriteFailure MakeWriteFailure(const wxString& path, const wxString& why)
{
    WriteFailure failure;
    failure.path = WholePath(path);
    failure.why = why;
    struct stat st;
    // Only a regular file counts as kept; a folder or nothing at the path leaves oldKept false.
    failure.oldKept = stat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode);
    return failure;
}
