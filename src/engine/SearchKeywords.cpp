/*
 * Trims, tests and splits the keyword text of a search and gives each keyword's mask bit. Trimming
 * strips the wider white-space set, but splitting breaks only at U+0020 and U+3000, so a tab
 * inside the text stays part of its keyword.
 */
#include "engine/SearchKeywords.h"

#include <cstdint>

namespace {

constexpr wxChar kIdeographicSpace = 0x3000;

bool IsSearchSpace(wxUniChar c)
{
    return c == kIdeographicSpace || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The position of the first blank or ideographic space; npos when none.
size_t FindSeparator(const wxString& text)
{
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c == ' ' || c == kIdeographicSpace) return i;
    }
    return wxString::npos;
}

}  // namespace

wxString TrimSearchTextRight(const wxString& text)
{
    size_t end = text.length();
    while (end > 0 && IsSearchSpace(text[end - 1])) --end;
    return text.Left(end);
}

bool IsBlankSearchText(const wxString& text)
{
    return TrimSearchTextRight(text).empty();
}

wxArrayString SplitSearchKeywords(const wxString& text, bool split)
{
    wxArrayString keywords;
    wxString rest = TrimSearchTextRight(text);
    if (rest.empty()) return keywords;
    if (!split) {
        keywords.Add(rest);
        return keywords;
    }
    while (!rest.empty()) {
        const size_t at = FindSeparator(rest);
        if (at == wxString::npos) {
            keywords.Add(rest);
            break;
        }
        const wxString word = TrimSearchTextRight(rest.Left(at));
        if (!word.empty()) keywords.Add(word);
        rest = TrimSearchTextRight(rest.Mid(at + 1));
    }
    return keywords;
}

int KeywordMaskBit(size_t k)
{
    if (k >= kMaxSearchKeywords) return 0;
    // Bit 31 is a valid keyword too: the mask is unsigned 32-bit, kept in an int.
    return static_cast<int>(static_cast<uint32_t>(1u) << k);
}
