/*
 * Builds the shared starts of curl and iconv command lines from the proxy, user-agent and time-out
 * globals, and tells http and https addresses from others.
 */
#include "core/CurlCommon.h"

#include <wx/filefn.h>

#include "core/ShellQuote.h"

wxString PROXY;
const wxString UA = "\"Mozilla/5.0\"";
long CurlConnectTimeout = 20;
long CurlMaxTime = 120;

wxString CurlCommon()
{
    // Uses the absolute path when it exists, else leaves lookup to PATH.
    wxString cmd = wxFileExists("/usr/bin/curl") ? "/usr/bin/curl " : "curl ";
    // The proxy is single-quoted so its characters reach curl unchanged.
    if (!PROXY.empty()) cmd += " -x " + QuoteSingle(PROXY);
    cmd += " -A " + UA + " ";
    return cmd;
}

wxString iConvCommon()
{
    return wxFileExists("/usr/bin/iconv") ? "/usr/bin/iconv " : "iconv ";
}

wxString CurlProtoOptions()
{
    return " --proto =http,https --proto-redir =http,https ";
}

wxString CurlTimeoutOptions()
{
    return wxString::Format(" --connect-timeout %ld --max-time %ld ", CurlConnectTimeout, CurlMaxTime);
}

bool IsHttpUrl(const wxString& url)
{
    wxString lower = url.Lower();
    return (lower.StartsWith("http://") && url.length() > 7) ||
           (lower.StartsWith("https://") && url.length() > 8);
}
