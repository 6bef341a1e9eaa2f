/*
 * Builds the update server's query address and a curl command line, then runs that command
 * synchronously so the fetched bytes land in a temporary file first and only then replace the
 * target path.
 */
#include "engine/UpdateFetch.h"

#include <string>

#include <wx/filefn.h>

#include "core/CurlCommon.h"
#include "core/FileText.h"
#include "core/ReplaceFile.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"
#include "core/TempFile.h"
#include "core/TextHelpers.h"

namespace UpdateFetch {

wxString QueryUrl(const wxString& base, const wxString& version, const wxString& cpu)
{
    // base goes in unencoded and must already hold a query part, since the values are joined to it
    // with "&".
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
    // An empty answer may leave no file; it is still a complete one.
    std::string bytes;
    // When no temporary file exists, bytes stays empty and path becomes an empty file.
    if (wxFileExists(temp.GetValue()) && !ReadFileBytes(temp.GetValue(), &bytes)) return -1;
    return ReplaceFileBytes(path, bytes, FileMode::ForNew(0666)) ? 0 : -1;
}

}  // namespace UpdateFetch
