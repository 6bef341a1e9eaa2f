#pragma once
#include <wx/string.h>

// The command lines of our browser-bridge program in the tools folder: the
// query for the browser's front document and the push of an address into the
// browser. Every value is quoted for /bin/sh, so it reaches the bridge as one
// argument.
namespace BrowserBridge {

// The program, relative to the working folder.
constexpr const char* Program = "./cores_macosx/browser-bridge";

// The setting that holds the browser's DevTools endpoint as "host:port".
// Unset by default: the bridge then reports no document.
constexpr const char* DevToolsKey = "param/BrowserDevTools";

// The stored endpoint, trimmed; empty without Config or while unset.
wxString ReadDevToolsSetting();

// "browser-bridge [--devtools HOST:PORT] query URLFILE TITLEFILE"; the
// option is left out while devtools is empty.
wxString QueryCommand(const wxString& devtools, const wxString& urlFile, const wxString& titleFile);

// True for an http or https address with something after "//" and no
// control character: the only addresses ever pushed into the browser.
bool IsPushableUrl(const wxString& url);

// "browser-bridge open URL".
wxString OpenCommand(const wxString& url);

}  // namespace BrowserBridge
