#pragma once
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

class TempFile;

// Small pieces the site resolvers share when they build curl command lines.

// A value inside double quotes, escaped for /bin/sh.
wxString Quoted(const wxString& value);

// The curl prefix with the options every synchronous fetch carries: only
// http and https followed, a connect and a total time-out.
wxString SyncCurl();
// The curl prefix for a media transfer: only http and https followed, an
// HTTP error fails the transfer; no time-outs.
wxString TransferCurl();

// Form text "name=value&..." with every name and value form-encoded.
std::string FormText(const std::vector<std::pair<wxString, wxString>>& fields);

// Waits ms while the main window serves the event loop, so the windows
// paint and answer; a cancel flag set meanwhile ends the wait at once.
// Without a main window the time is slept. True when the flag is still clear.
bool PauseServingEvents(const int& cancelFlag, int ms);

// Runs a synchronous fetch through the relay; the wait status.
int RunRelayedFetch(const wxString& command);

// A fetched page as text (UTF-8, read leniently).
wxString ReadPageText(const TempFile& page);

// The warning the site resolvers and the search give, captioned "Message":
// the main window shows it; without one it goes unseen.
void ShowExclamation(const wxString& message);
