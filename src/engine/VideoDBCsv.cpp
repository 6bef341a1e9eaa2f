#include "engine/VideoDBCsv.h"

#include <climits>
#include <cstdint>

#include <wx/arrstr.h>

#include "core/FileText.h"
#include "core/OnigRegex.h"

namespace {

constexpr int kFieldCount = 8;

// --- Numbers ---

template <typename Char>
long long ParseLeadingNumber(const Char* p, const Char* end)
{
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
    unsigned long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        if (value >= limit) {
            value = limit;
            break;
        }
    }
    if (negative) return value == limit ? LLONG_MIN : -static_cast<long long>(value);
    return static_cast<long long>(value);
}

// The int a mask field holds: its low 32 bits.
int MaskValue(long long value) { return static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long long>(value))); }

// --- Writing ---

// The value in double quotes, a quote inside doubled. Every character is
// written, NULs and line ends included.
void AppendQuoted(std::string& out, const wxString& value)
{
    out += '"';
    if (value.find('"') == wxString::npos) {
        AppendUtf8(out, value);
    } else {
        wxString doubled(value);
        doubled.Replace("\"", "\"\"");
        AppendUtf8(out, doubled);
    }
    out += '"';
}

// --- Reading ---

bool IsAscii(const char* p, size_t n)
{
    unsigned char bits = 0;
    for (size_t i = 0; i < n; ++i) bits |= static_cast<unsigned char>(p[i]);
    return bits < 0x80;
}

// Decodes UTF-8 into the scratch buffer (what is not valid becomes U+FFFD,
// counted in *unreadable) and assigns it to the text: one allocation per
// field.
void AssignUtf8(wxString& text, const char* p, size_t n, std::wstring& scratch, size_t* unreadable)
{
    if (scratch.size() < n) scratch.resize(n);
    if (IsAscii(p, n)) {
        const auto* s = reinterpret_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) scratch[i] = static_cast<wchar_t>(s[i]);
        text.assign(scratch.data(), n);
        return;
    }
    const size_t out = DecodeUtf8Into(p, n, &scratch[0], BadUtf8::Replace, unreadable);
    text.assign(scratch.data(), out);
}

struct Span {
    const char* p;
    size_t n;
    bool escaped;  // holds doubled quotes
};

// One record of eight quoted fields ending at a line end or the end of the
// text; a line end inside quotes belongs to the field.
bool ParseRecord(const char* p, const char* end, Span* spans, const char** next)
{
    for (int i = 0; i < kFieldCount; ++i) {
        if (p >= end || *p != '"') return false;
        const char* start = ++p;
        bool escaped = false;
        for (;;) {
            const void* q = memchr(p, '"', static_cast<size_t>(end - p));
            if (!q) return false;
            p = static_cast<const char*>(q);
            if (p + 1 < end && p[1] == '"') {
                escaped = true;
                p += 2;
                continue;
            }
            break;
        }
        spans[i] = {start, static_cast<size_t>(p - start), escaped};
        ++p;  // the closing quote
        if (i < kFieldCount - 1) {
            if (p >= end || *p != ',') return false;
            ++p;
        }
    }
    if (p < end && *p == '\r') ++p;
    if (p < end) {
        if (*p != '\n') return false;
        ++p;
    }
    *next = p;
    return true;
}

// The field's text, with doubled quotes made single.
void AssignField(wxString& text, const Span& span, std::wstring& scratch, std::string& unescaped, size_t* unreadable)
{
    if (!span.escaped) {
        AssignUtf8(text, span.p, span.n, scratch, unreadable);
        return;
    }
    unescaped.clear();
    for (size_t i = 0; i < span.n; ++i) {
        unescaped += span.p[i];
        if (span.p[i] == '"') ++i;  // the second of a pair
    }
    AssignUtf8(text, unescaped.data(), unescaped.size(), scratch, unreadable);
}

// A line of the first form, where quotes inside values were not doubled:
// each field ends at the first quote-comma-quote after its start.
bool ParseFirstFormLine(const wxString& line, wxString* fields)
{
    static const wxString pattern =
        "\"(.*?)\",\"(.*?)\",\"(.*?)\",\"(.*?)\",\"(.*?)\",\"(.*?)\",\"(.*?)\",\"(.*?)\"";
    wxArrayString groups;
    int pos = 0;
    if (OnigRegMatches(pattern, line, &groups, &pos) != 0 || groups.size() < kFieldCount + 1) return false;
    for (int i = 0; i < kFieldCount; ++i) fields[i] = groups[i + 1];
    return true;
}

const char* LineEnd(const char* p, const char* end)
{
    const void* q = memchr(p, '\n', static_cast<size_t>(end - p));
    return q ? static_cast<const char*>(q) : end;
}

}  // namespace

namespace VideoDBCsv {

long long LeadingNumber(const wxString& text)
{
    const wchar_t* p = text.wc_str();
    return ParseLeadingNumber(p, p + text.length());
}

void AppendRecord(std::string& out, const DataEntry& e)
{
    for (const wxString* text : {&e.vid, &e.title, &e.pubdate, &e.refcounts, &e.duration, &e.thumbnail}) {
        AppendQuoted(out, *text);
        out += ',';
    }
    out += '"' + std::to_string(e.dl_flag) + "\",\"" + std::to_string(e.keyword_mask) + "\"\n";
}

void AppendSiteWord(std::string& out, const wxString& siteWord)
{
    // A leading U+FEFF would be read as a byte-order mark: a mark in front
    // keeps it. A CR at its end would be read as part of the line end.
    if (siteWord.StartsWith(wxString(wxUniChar(0xFEFF)))) out += "\xEF\xBB\xBF";
    AppendUtf8(out, siteWord);
    out += siteWord.EndsWith("\r") ? "\r\n" : "\n";
}

wxString Parse(const std::string& bytes, const std::function<void(std::unique_ptr<DataEntry>)>& sink,
               ParseDamage* damage)
{
    ParseDamage ignored;
    if (!damage) damage = &ignored;
    // UTF-16 and UTF-32 files are turned into UTF-8 first; a UTF-8 mark is skipped.
    std::string converted;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    const size_t mark = ByteOrderMarkLength(bytes);
    if (mark > 3 || (mark > 0 && bytes[0] != '\xEF')) {
        converted = EncodeUtf8(DecodeFileText(bytes, &damage->characters));
        p = converted.data();
        end = p + converted.size();
    } else {
        p += mark;
    }

    std::wstring scratch;
    std::string unescaped;
    const char* firstEnd = LineEnd(p, end);
    wxString siteWord;
    AssignUtf8(siteWord, p, static_cast<size_t>(firstEnd - p), scratch, &damage->characters);
    if (siteWord.EndsWith("\r")) siteWord.RemoveLast();
    p = firstEnd < end ? firstEnd + 1 : end;

    Span spans[kFieldCount];
    while (p < end) {
        auto entry = std::make_unique<DataEntry>();
        const char* next = nullptr;
        if (ParseRecord(p, end, spans, &next)) {
            p = next;
            wxString* texts[] = {&entry->vid, &entry->title, &entry->pubdate, &entry->refcounts, &entry->duration,
                                 &entry->thumbnail};
            for (int i = 0; i < 6; ++i) AssignField(*texts[i], spans[i], scratch, unescaped, &damage->characters);
            entry->dl_flag = ParseLeadingNumber(spans[6].p, spans[6].p + spans[6].n) != 0 ? 1 : 0;
            entry->keyword_mask = MaskValue(ParseLeadingNumber(spans[7].p, spans[7].p + spans[7].n));
        } else {
            const char* lineEnd = LineEnd(p, end);
            wxString line;
            AssignUtf8(line, p, static_cast<size_t>(lineEnd - p), scratch, &damage->characters);
            p = lineEnd < end ? lineEnd + 1 : end;
            wxString fields[kFieldCount];
            if (!ParseFirstFormLine(line, fields)) {
                ++damage->lines;  // matches nothing: skipped
                continue;
            }
            entry->vid = fields[0];
            entry->title = fields[1];
            entry->pubdate = fields[2];
            entry->refcounts = fields[3];
            entry->duration = fields[4];
            entry->thumbnail = fields[5];
            entry->dl_flag = LeadingNumber(fields[6]) != 0 ? 1 : 0;
            entry->keyword_mask = MaskValue(LeadingNumber(fields[7]));
        }
        sink(std::move(entry));
    }
    return siteWord;
}

}  // namespace VideoDBCsv
