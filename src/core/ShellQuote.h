#pragma once
#include <wx/string.h>

// Escapes a value for use inside double quotes of a /bin/sh command line:
// a backslash goes before each \ " $ and `.
wxString EscapeForDoubleQuotes(const wxString& value);

// Quotes a value in single-quote style for /bin/sh: 'it'\''s'.
wxString QuoteSingle(const wxString& value);
