#pragma once
#include <wx/string.h>

// Addresses on the support site and the update server, formed from the host
// settings (SiteHosts). Each is empty while its host is unset, and then
// nothing is fetched or opened.
extern wxString SUPPORT_URL;  // the support page
extern wxString UpdateURL;    // the update file; "&ver=" and "&cpu=" are appended
extern wxString RulesURL;     // the link rules "rules.txt"

// Sets the three addresses from the host settings now in use.
void LoadAppUrls();
