/*
 * Two escaping helpers for /bin/sh command lines, each walking the value once.
 */
#include "core/ShellQuote.h"

wxString EscapeForDoubleQuotes(const wxString& value)
{
    wxString out;
    out.reserve(value.length() + 8);
    for (wxUniChar c : value) {
        if (c == '\\' || c == '"' || c == '$' || c == '`') out += '\\';
        out += c;
    }
    return out;
}

wxString QuoteSingle(const wxString& value)
{
    wxString out = "'";
    for (wxUniChar c : value) {
        // A quote closes the quoted run, adds an escaped quote and opens a new run.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    out += "'";
    return out;
}
