#pragma once
#include <cstddef>

#include <wx/arrstr.h>
#include <wx/string.h>

// The keyword text of a search: trimming, the blank test and the split into
// keywords. A search takes at most kMaxSearchKeywords keywords, one bit of
// the 32-bit keyword mask each.

constexpr size_t kMaxSearchKeywords = 32;

// The text without white space (the ideographic space U+3000 included) at
// its right end.
wxString TrimSearchTextRight(const wxString& text);

// True when the text holds nothing but white space and U+3000.
bool IsBlankSearchText(const wxString& text);

// Splits the text at every blank (U+0020) and ideographic space (U+3000);
// runs of separators give no empty keywords. With split false the whole
// text (trimmed at its right end) is the only keyword. A blank text gives
// no keyword.
wxArrayString SplitSearchKeywords(const wxString& text, bool split);

// The mask bit of keyword k (counted from 0) as the store keeps it; 0 for
// k >= kMaxSearchKeywords.
int KeywordMaskBit(size_t k);
