/*
 * Builds the bridge's shell command lines from single-quoted arguments, and reads the DevTools
 * endpoint from the configuration.
 */
#include "core/BrowserBridge.h"

#include <wx/fileconf.h>

#include "core/Config.h"
#include "core/CurlCommon.h"
#include "core/ShellQuote.h"

namespace BrowserBridge {

wxString ReadDevToolsSetting()
{
    if (!Config) return wxString();
    wxString value;
    bool expanding = Config->IsExpandingEnvVars();
    // Expansion is off during the read so that a "$" in the stored endpoint stays as written; the
    // earlier setting is then put back.
    Config->SetExpandEnvVars(false);
    Config->Read(DevToolsKey, &value);
    Config->SetExpandEnvVars(expanding);
    return value.Trim(true).Trim(false);
}

wxString QueryCommand(const wxString& devtools, const wxString& urlFile, const wxString& titleFile)
{
    wxString command = QuoteSingle(Program);
    if (!devtools.empty()) command += " --devtools " + QuoteSingle(devtools);
    return command + " query " + QuoteSingle(urlFile) + " " + QuoteSingle(titleFile);
}

bool IsPushableUrl(const wxString& url)
{
    if (!IsHttpUrl(url)) return false;
    // Any control character, tab and newline included, or DEL rejects the address.
    for (wxUniChar c : url)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

wxString OpenCommand(const wxString& url) { return QuoteSingle(Program) + " open " + QuoteSingle(url); }

}  // namespace BrowserBridge
