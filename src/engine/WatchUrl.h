#pragma once
#include <wx/string.h>

// True for the address of one video's watch page on either site: http or
// https, one line without blanks, a host that holds the site's fragment, and
// a valid video id (get_vid). The browser sync takes nothing else.
bool IsWatchPageUrl(const wxString& url);
