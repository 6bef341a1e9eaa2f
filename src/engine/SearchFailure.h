#pragma once
#include <wx/string.h>

// What the window tells of a fetch that did not bring its page: the status
// line of a search whose page fetch (or login) failed, the links dialog's
// status line for its page.

// The text for the search of keyword whose fetch ended with curl's exit
// code (-1 when curl could not be run). The site's error answer (curl's 22
// under --fail) is told with httpStatus, its status, unless that is 0
// (unknown); a connection failure only where no answer came; anything else
// with curl's code.
wxString SearchFailureText(const wxString& keyword, int curlCode, int httpStatus);

// The same for the page of the links dialog.
wxString PageFetchFailureText(int curlCode, int httpStatus);

// The status of the last answer in a header dump of curl (-D), 0 when the
// dump holds none.
int HttpStatusOfHeaders(const wxString& headers);
