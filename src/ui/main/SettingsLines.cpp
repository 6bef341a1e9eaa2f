#include "ui/main/SettingsLines.h"

#include <map>
#include <vector>

#include <wx/crt.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/sstream.h>

#include "core/FileText.h"
#include "ui/main/LoggedWarnings.h"

namespace {

constexpr wchar_t kByteOrderMark = 0xFEFF;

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
    enum Kind {
        Blank,       // empty or a comment
        Header,      // "[name]"
        OpenHeader,  // "[name" without its "]"
        Entry,       // "name=value"
        NoEquals,    // anything else
    } kind = Blank;
    wxString name;      // the group of a header, the key of an entry
    size_t nameAt = 0;  // where an entry's name starts
    size_t close = 0;   // a header's "]"
    size_t value = 0;   // where an entry's value starts
};

Line Classify(const wxString& text)
{
    Line line;
    const wxChar* start = text.wc_str();
    const wxChar* p = start;
    while (wxIsspace(*p)) ++p;
    if (*p == '\0' || *p == ';' || *p == '#') return line;
    if (*p == '[') {
        const wxChar* end = p + 1;
        for (; *end && *end != ']'; ++end)
            if (*end == '\\' && !*++end) break;
        if (*end != ']') {
            line.kind = Line::OpenHeader;
            return line;
        }
        line.kind = Line::Header;
        line.name = Unescaped(wxString(p + 1, end - p - 1));
        line.close = end - start;
        return line;
    }
    const wxChar* end = p;
    for (; *end && *end != '='; ++end)
        if (*end == '\\' && !*++end) break;
    if (*end != '=') {
        line.kind = Line::NoEquals;
        return line;
    }
    line.kind = Line::Entry;
    line.name = Unescaped(wxString(p, end - p).Trim());
    line.nameAt = p - start;
    const wxChar* value = end + 1;
    while (wxIsspace(*value)) ++value;
    line.value = value - start;
    return line;
}

// Where the text after a header's "]" starts that the reader would warn
// about (it takes only blanks and a comment there); npos when there is none.
size_t HeaderTail(const wxString& text, size_t close)
{
    const wxChar* start = text.wc_str();
    const wxChar* p = start + close + 1;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0' || *p == ';' || *p == '#') return wxString::npos;
    return p - start;
}

// What the reader's unquoting would warn about in a value: a '"' before the
// end of a quoted value, or a backslash that ends the value. [from, to) is
// what to drop to make it sound.
struct ValueFault {
    enum Kind { None, TextAfterQuote, BlanksAfterQuote, TrailingBackslash } kind = None;
    size_t from = 0;
    size_t to = 0;
};

ValueFault CheckValue(const wxString& text, size_t value)
{
    const wxChar* start = text.wc_str();
    const wxChar* p = start + value;
    const bool quoted = *p == '"';
    if (quoted) ++p;
    for (; *p; ++p) {
        if (*p == '\\') {
            if (!p[1]) return {ValueFault::TrailingBackslash, size_t(p - start), size_t(p - start) + 1};
            ++p;
        } else if (*p == '"' && quoted && p[1]) {
            const wxChar* rest = p + 1;
            const wxChar* end = rest;
            while (wxIsspace(*end)) ++end;
            if (*end) return {ValueFault::TextAfterQuote};
            return {ValueFault::BlanksAfterQuote, size_t(rest - start), size_t(end - start)};
        }
    }
    return {};
}

// Reads the lines in order, keeping what the reader has seen so far.
class Sections {
public:
    Sections() : m_paths(m_empty) {}

    // Line number index in a form the reader takes; false when it had to
    // change it.
    bool MakeReadable(wxString& text, size_t index)
    {
        const Line line = Classify(text);
        if (line.kind == Line::Header || line.kind == Line::OpenHeader)
            m_sections.push_back({index + 1, m_sections.size()});
        if (line.kind != Line::Blank) m_sections.back().end = index + 1;
        switch (line.kind) {
        case Line::Blank:
            return true;
        case Line::OpenHeader:
            m_skipping = true;
            return Comment(text);
        case Line::NoEquals:
            return Comment(text);
        case Line::Header:
            return TakeHeader(line, text);
        case Line::Entry:
            return TakeEntry(line, text, index);
        }
        return true;
    }

    // The entries that a later line of the same name in the same group
    // replaces: the reader takes the last value, with a warning.
    const std::vector<size_t>& Superseded() const { return m_superseded; }

    // The order of the lines in the text the reader gets, each group in one
    // place: a section that names its group again follows the group's first
    // section, after its last entry or header line, together with the blank
    // and comment lines above its own header; further ones follow in file
    // order. Blank and comment lines at the end of a section stay before the
    // header that comes after them.
    std::vector<size_t> Order(size_t lines) const
    {
        std::vector<std::vector<size_t>> followers(m_sections.size());
        for (size_t k = 0; k < m_sections.size(); ++k)
            if (m_sections[k].joins != k) followers[m_sections[k].joins].push_back(k);
        std::vector<size_t> order;
        order.reserve(lines);
        const auto take = [&](size_t k) {
            for (size_t i = k ? m_sections[k - 1].end : 0; i < m_sections[k].end; ++i) order.push_back(i);
        };
        for (size_t k = 0; k < m_sections.size(); ++k) {
            if (m_sections[k].joins != k) continue;
            take(k);
            for (size_t follower : followers[k]) take(follower);
        }
        for (size_t i = m_sections.back().end; i < lines; ++i) order.push_back(i);
        return order;
    }

private:
    static bool Comment(wxString& text)
    {
        text.insert(0, ';');
        return false;
    }

    bool TakeHeader(const Line& line, wxString& text)
    {
        // The reader's own path rules ("a/../b", "./a", letter case) decide
        // which headers name the same group; it warns of a ".." above the
        // root.
        const size_t warned = m_warnings.Count();
        m_paths.SetPath("/" + line.name);
        m_group = m_paths.GetPath().Lower();
        m_skipping = m_warnings.Count() > warned;
        if (m_skipping) return Comment(text);
        // The reader takes a group named again as the same group, but fails
        // an assertion on its header: the header becomes a comment and the
        // section joins the group's first one. The root may come again.
        if (!m_group.empty()) {
            const auto [first, added] = m_firstSections.emplace(m_group, m_sections.size() - 1);
            if (!added) {
                m_sections.back().joins = first->second;
                return Comment(text);
            }
        }
        const size_t tail = HeaderTail(text, line.close);
        if (tail == wxString::npos) return true;
        text.insert(tail, ';');
        return false;
    }

    bool TakeEntry(Line line, wxString& text, size_t index)
    {
        if (m_skipping || line.name.empty()) return Comment(text);
        wxString entry = text;
        if (IsLocked(line.name)) {
            // A locked entry is read, but the program's own write of that
            // key at exit would be refused with a warning: it loses only
            // its lock. A name that is empty or still locked without it
            // names nothing the program can keep; one that would start the
            // file with U+FEFF would be read as a byte-order mark next time.
            entry.erase(line.nameAt, entry[line.nameAt] == '\\' ? 2 : 1);
            line = Classify(entry);
            if (line.kind != Line::Entry || line.name.empty() || IsLocked(line.name) ||
                (index == 0 && entry.StartsWith(kByteOrderMark)))
                return Comment(text);
        }
        const ValueFault fault = CheckValue(entry, line.value);
        if (fault.kind == ValueFault::TextAfterQuote) return Comment(text);
        const auto [known, added] = m_keys[m_group].emplace(line.name.Lower(), index);
        if (!added) {
            m_superseded.push_back(known->second);
            known->second = index;
        }
        if (fault.kind != ValueFault::None) entry.erase(fault.from, fault.to - fault.from);
        const bool unchanged = entry == text;
        text = entry;
        return unchanged;
    }

    static bool IsLocked(const wxString& name) { return name[0] == wxCONFIG_IMMUTABLE_PREFIX; }

    LoggedWarnings m_warnings;
    wxStringInputStream m_empty{wxString()};
    wxFileConfig m_paths;
    // Where a section's lines end, one past its last line that is neither
    // blank nor a comment, and the section it joins (its own index when it
    // stays where it is). The first holds the lines before any header.
    struct Section {
        size_t end;
        size_t joins;
    };
    std::vector<Section> m_sections{{0, 0}};
    std::map<wxString, size_t> m_firstSections;  // of each group named by a header, lower case
    std::map<wxString, std::map<wxString, size_t>> m_keys;  // line of each name, by group, lower case
    std::vector<size_t> m_superseded;
    wxString m_group;                                // the current one
    bool m_skipping = false;                         // the section is commented out
};

}  // namespace

wxString ReadableSettingsText(const wxString& text, size_t* unreadable)
{
    Sections sections;
    wxArrayString lines = SplitLines(text);
    std::vector<bool> changed(lines.size());
    // U+FEFF still at the start after the file's byte-order mark would be
    // written back first in the file and read as a mark next time, so what
    // the line says would change from one start to the next: it goes now.
    if (!lines.empty() && lines[0].StartsWith(kByteOrderMark)) {
        const size_t start = lines[0].find_first_not_of(kByteOrderMark);
        lines[0].erase(0, start == wxString::npos ? lines[0].length() : start);
        changed[0] = true;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        // The reader's line ends at a NUL; written back, the NUL would cut
        // the line short: what the reader never reads goes.
        const size_t nul = lines[i].find(wxUniChar(0));
        if (nul != wxString::npos) {
            lines[i].erase(nul);
            changed[i] = true;
        }
        changed[i] = !sections.MakeReadable(lines[i], i) || changed[i];
    }
    for (size_t i : sections.Superseded()) {
        lines[i].insert(0, ';');
        changed[i] = true;
    }
    wxString out;
    out.reserve(text.length() + 16);
    for (size_t i : sections.Order(lines.size())) {
        if (changed[i]) ++*unreadable;
        out += lines[i];
        out += '\n';
    }
    return out;
}
