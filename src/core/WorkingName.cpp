#include "core/WorkingName.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

wxString WorkingName(const wxString& finishedPath)
{
    const size_t slash = finishedPath.find_last_of('/');
    const size_t nameStart = slash == wxString::npos ? 0 : slash + 1;
    const size_t dot = finishedPath.find_last_of('.');
    // A name without an extension (or only a leading dot) gets the mark at its end.
    if (dot == wxString::npos || dot <= nameStart) return finishedPath + kWorkingMark;
    return finishedPath.Left(dot) + kWorkingMark + finishedPath.Mid(dot);
}

bool FinishWorkingFile(const wxString& workingPath, const wxString& finishedPath, wxString* why)
{
    if (rename(workingPath.fn_str(), finishedPath.fn_str()) == 0) return true;
    if (why) *why = wxString::FromUTF8(strerror(errno));
    return false;
}
