#pragma once
#include <wx/string.h>

// The proxy as address:port while the proxy is on, else empty.
// Written by the main window, read by CurlCommon.
extern wxString PROXY;
// The user-agent argument, with its surrounding double quotes.
extern const wxString UA;

// Time-outs in seconds for synchronous fetches; set from the settings.
extern long CurlConnectTimeout;
extern long CurlMaxTime;

// The start of every curl command line: program, proxy, user agent.
wxString CurlCommon();
// The start of every iconv command line.
wxString iConvCommon();
// " --proto =http,https --proto-redir =http,https ": no other scheme is followed.
wxString CurlProtoOptions();
// " --connect-timeout N --max-time M ": for synchronous fetches only.
wxString CurlTimeoutOptions();

// True for an http:// or https:// address (case-insensitive scheme).
bool IsHttpUrl(const wxString& url);
