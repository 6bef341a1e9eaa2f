#include "engine/UpdateFetch.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include "core/CurlCommon.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"
#include "core/TempFile.h"
#include "core/TextHelpers.h"

namespace UpdateFetch {

wxString QueryUrl(const wxString& base, const wxString& version, const wxString& cpu)
{
    return base + "&ver=" + URLEncode(version) + "&cpu=" + URLEncode(cpu);
}

wxString Command(const wxString& url, const wxString& path)
{
    return CurlCommon() + CurlProtoOptions() + CurlTimeoutOptions() + "-f -s -S -o \"" +
           EscapeForDoubleQuotes(path) + "\" \"" + EscapeForDoubleQuotes(url) + "\"";
}

int ToFile(const wxString& url, const wxString& path)
{
    if (url.empty() || path.empty()) return -1;
    TempFile temp("part");
    wxString out, err;
    const int status = SyncExecute(Command(url, temp.GetValue()), &out, &err);
    if (status != 0) return status;
    wxLogNull quiet;
    // An empty answer may leave no file; it is still a complete one.
    if (!wxFileExists(temp.GetValue()) && !wxFFile(temp.GetValue(), "wb").IsOpened()) return -1;
    return wxRenameFile(temp.GetValue(), path, true) ? 0 : -1;
}

}  // namespace UpdateFetch
