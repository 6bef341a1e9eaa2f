/*
 * Reads the kernel release and the machine name through uname; ParseRelease turns the release into
 * numbers.
 */
#include "core/OsInfo.h"

#include <sys/utsname.h>

#include <wx/tokenzr.h>

void OS_INFO::ParseRelease(const wxString& release, long* major, long* minor, long* patch)
{
    long* parts[3] = {major, minor, patch};
    wxStringTokenizer tok(release, ".");
    for (long* part : parts) {
        *part = 0;
        if (!tok.HasMoreTokens()) continue;
        wxString piece = tok.GetNextToken();
        size_t digits = 0;
        while (digits < piece.length() && piece[digits] >= '0' && piece[digits] <= '9') ++digits;
        piece.Left(digits).ToLong(part);
    }
}

void OS_INFO::GetVersion(long* major, long* minor, long* patch)
{
    struct utsname info;
    // A failed uname leaves all three at 0, as an empty release would.
    if (uname(&info) != 0) {
        *major = *minor = *patch = 0;
        return;
    }
    ParseRelease(wxString::FromUTF8(info.release), major, minor, patch);
}

wxString MacCPU()
{
    struct utsname info;
    if (uname(&info) != 0) return wxString();
    return wxString::FromUTF8(info.machine).Trim();
}
