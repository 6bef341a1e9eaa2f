/*
 * Reads a curl cookie file and keeps only its cookie lines; JarHasCookie tells whether any remain,
 * and an unreadable file yields none.
 */
#include "engine/CookieJar.h"

#include "core/FileText.h"

namespace {

bool IsCookieLine(const wxString& line)
{
    // "#HttpOnly_" lines are cookies despite the "#".
    if (line.StartsWith("#") && !line.StartsWith("#HttpOnly_")) return false;
    // A line holding only whitespace and tabs is no cookie.
    return line.Contains("\t") && !wxString(line).Trim().Trim(false).empty();
}

}  // namespace

wxArrayString CookieLines(const wxString& path)
{
    wxArrayString cookies;
    wxString text;
    if (!ReadFileText(path, &text)) return cookies;
    for (const wxString& line : SplitLines(text))
        if (IsCookieLine(line)) cookies.Add(line);
    return cookies;
}

bool JarHasCookie(const wxString& path) { return !CookieLines(path).empty(); }
