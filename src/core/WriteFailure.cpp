#include "core/WriteFailure.h"

#include <sys/stat.h>

#include <wx/filename.h>
#include <wx/intl.h>

wxString WriteFailure::Describe() const
{
    return oldKept ? wxString::Format(_("%s could not be written (%s); the old file is kept."), path, why)
                   : wxString::Format(_("%s could not be written (%s)."), path, why);
}

WriteFailure MakeWriteFailure(const wxString& path, const wxString& why)
{
    WriteFailure failure;
    wxFileName whole(path);
    whole.MakeAbsolute();
    failure.path = whole.GetFullPath();
    failure.why = why;
    struct stat st;
    failure.oldKept = stat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode);
    return failure;
}
