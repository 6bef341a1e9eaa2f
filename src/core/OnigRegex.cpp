/*
 * Compiles the pattern anew on every call and searches the text's own wchar_t buffer as UTF-32
 * little-endian. Oniguruma reports byte offsets, which are divided by 4 into character indices.
 * OnigRegGetMatch, OnigRegGetMatch_all and places_text all go through OnigRegMatches, so each
 * search pays for one compile.
 */
#include "core/OnigRegex.h"

#include <memory>
#include <string>

// oniguruma.h stays in this file: its struct re_registers clashes with <regex.h>.
#include <oniguruma.h>

namespace {

// Every byte length here is a character count times 4, which needs a 4-byte wchar_t.
static_assert(sizeof(wchar_t) == 4, "wxString holds UTF-32 code units on this platform");

OnigEncoding Encoding() { return ONIG_ENCODING_UTF32_LE; }

void InitialiseOnce()
{
    // A function-local static runs its initialiser once, even when several threads reach it first
    // at the same time.
    static bool done = [] {
        OnigEncoding enc = Encoding();
        onig_initialize(&enc, 1);
        return true;
    }();
    (void)done;
}

// The text as the UTF-32 code units the pattern runs on.
std::u32string ToUtf32(const wxString& text)
{
    std::u32string out;
    out.reserve(text.length());
    for (wxUniChar c : text) out.push_back(static_cast<char32_t>(c.GetValue()));
    return out;
}

const UChar* Bytes(const std::u32string& s) { return reinterpret_cast<const UChar*>(s.data()); }

struct RegexDeleter {
    void operator()(OnigRegexType* r) const { onig_free(r); }
};
struct RegionDeleter {
    void operator()(OnigRegion* r) const { onig_region_free(r, 1); }
};

std::unique_ptr<OnigRegexType, RegexDeleter> Compile(const wxString& pattern)
{
    InitialiseOnce();
    // The pattern ends at its first zero character.
    std::u32string pat = ToUtf32(pattern.BeforeFirst(wxUniChar(0)));
    OnigOptionType options = ONIG_OPTION_MULTILINE | ONIG_OPTION_WORD_IS_ASCII | ONIG_OPTION_DIGIT_IS_ASCII |
                             ONIG_OPTION_SPACE_IS_ASCII | ONIG_OPTION_POSIX_IS_ASCII;
    OnigRegex regex = nullptr;
    OnigErrorInfo info;
    // The end pointer counts bytes. On a compile error the error info is dropped and the caller
    // sees only null.
    int rc = onig_new(&regex, Bytes(pat), Bytes(pat) + pat.size() * 4, options, Encoding(), ONIG_SYNTAX_RUBY, &info);
    if (rc != ONIG_NORMAL) return nullptr;
    return std::unique_ptr<OnigRegexType, RegexDeleter>(regex);
}

}  // namespace

int OnigRegMatches(const wxString& pattern, const wxString& text, wxArrayString* groups, int* pos)
{
    auto regex = Compile(pattern);
    if (!regex) return -1;
    // wxString keeps wchar_t (UTF-32) here: search its own buffer, no copy.
    const wchar_t* units = text.wc_str();
    const size_t length = text.length();
    // *pos may equal length, so an empty match at the very end can still be found.
    if (*pos < 0 || static_cast<size_t>(*pos) > length) return -1;

    std::unique_ptr<OnigRegion, RegionDeleter> region(onig_region_new());
    const UChar* begin = reinterpret_cast<const UChar*>(units);
    const UChar* end = begin + length * 4;
    const UChar* start = begin + static_cast<size_t>(*pos) * 4;
    int rc = onig_search(regex.get(), begin, end, start, end, region.get(), ONIG_OPTION_NONE);
    if (rc < 0) return -1;

    groups->Clear();
    for (int i = 0; i < region->num_regs; ++i) {
        // A beg of -1 marks a group that took no part; adding an empty string keeps each group at
        // its own index.
        if (region->beg[i] < 0) {
            groups->Add(wxString());
            continue;
        }
        size_t from = static_cast<size_t>(region->beg[i]) / 4;
        size_t to = static_cast<size_t>(region->end[i]) / 4;
        groups->Add(text.Mid(from, to - from));
    }
    *pos = region->end[0] / 4;
    return 0;
}

wxString OnigRegGetMatch(const wxString& pattern, const wxString& text, int group)
{
    wxArrayString groups;
    int pos = 0;
    if (OnigRegMatches(pattern, text, &groups, &pos) != 0) return wxString();
    if (group < 0 || static_cast<size_t>(group) >= groups.GetCount()) return wxString();
    return groups[group];
}

int OnigRegGetMatch_all(const wxString& pattern, const wxString& text, int group, wxArrayString* out)
{
    out->Clear();
    int count = 0;
    int pos = 0;
    const int length = static_cast<int>(text.length());
    // The test pos <= length lets a last empty match be taken; a failed search leaves pos as it
    // was and breaks. Example: "a*" on "b" matches empty at 0, then empty at 1, and pos 2 ends the
    // loop with a count of 2.
    while (pos <= length) {
        wxArrayString groups;
        if (OnigRegMatches(pattern, text, &groups, &pos) != 0) break;
        out->Add(group >= 0 && static_cast<size_t>(group) < groups.GetCount() ? groups[group] : wxString());
        ++count;
        // An empty match moves on by one character so the loop ends.
        if (groups[0].empty()) ++pos;
    }
    return count;
}

wxString places_text(const wxString& text, const wxString& before, const wxString& after)
{
    // Example: before "<b>" and after "</b>" on "<b>x</b><b>y</b>" give "x".
    return OnigRegGetMatch(before + "(.*?)" + after, text, 1);
}
