#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

// The cookie lines of a cookie file curl wrote (Netscape form): the lines
// that hold a tab; "#HttpOnly_" lines are cookies, other "#" lines are
// comments. The file is read through the shared decoder, so a byte that is
// not UTF-8 in one cookie costs no line. None when there is no file.
wxArrayString CookieLines(const wxString& path);

// True when the cookie jar holds at least one cookie line.
bool JarHasCookie(const wxString& path);
