#include "ui/main/SettingsLines.h"

#include <set>

#include <wx/crt.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/sstream.h>

#include "core/FileText.h"

namespace {

// A name as the reader takes it: up to a NUL, backslashes escape the next
// character.
wxString Unescaped(const wxString& raw)
{
    wxString name;
    for (const wxChar* p = raw.wc_str(); *p; ++p) {
        if (*p == '\\' && !*++p) break;
        name += *p;
    }
    return name;
}

// What a line is to the reader. Lines end at a NUL for it.
struct Line {
    enum Kind { Other, Header, Entry } kind = Other;
    wxString name;  // the group of a header, the key of an entry
};

Line Classify(const wxString& text)
{
    Line line;
    const wxChar* p = text.wc_str();
    while (wxIsspace(*p)) ++p;
    if (*p == '\0' || *p == ';' || *p == '#') return line;
    if (*p == '[') {
        const wxChar* end = p + 1;
        for (; *end && *end != ']'; ++end)
            if (*end == '\\' && !*++end) break;
        if (*end != ']') return line;  // the reader reports it and skips it
        line.kind = Line::Header;
        line.name = Unescaped(wxString(p + 1, end - p - 1));
        return line;
    }
    const wxChar* end = p;
    for (; *end && *end != '='; ++end)
        if (*end == '\\' && !*++end) break;
    const wxChar* after = end;
    while (wxIsspace(*after)) ++after;
    if (*after != '=') return line;  // the reader reports it and skips it
    line.kind = Line::Entry;
    line.name = Unescaped(wxString(p, end - p).Trim());
    return line;
}

}  // namespace

wxString ReadableSettingsText(const wxString& text, size_t* unreadable)
{
    // The reader's own path rules ("a/../b", "./a", letter case) decide which
    // headers name the same group.
    wxLogNull quiet;  // the reader itself reports what it cannot take
    wxStringInputStream empty(wxString{});
    wxFileConfig paths(empty);
    std::set<wxString> named;
    bool skipping = false;
    wxString out;
    out.reserve(text.length() + 16);
    for (const wxString& line : SplitLines(text)) {
        const Line what = Classify(line);
        bool comment = false;
        if (what.kind == Line::Header) {
            paths.SetPath("/" + what.name);
            const wxString group = paths.GetPath().Lower();
            skipping = !group.empty() && !named.insert(group).second;
            comment = skipping;
        } else if (what.kind == Line::Entry) {
            comment = skipping || what.name.empty();
        }
        if (comment) {
            out += ';';
            ++*unreadable;
        }
        out += line;
        out += '\n';
    }
    return out;
}
