#pragma once
#include <wx/string.h>

// "Add links from page": the links dialog with pageUrl in its page field
// (also when it is empty), shown modally and destroyed afterwards. The
// main window's button hands it the Simple page's URL.
void ShowLinksFromPage(const wxString& pageUrl);
