#pragma once
#include <wx/string.h>

class KeywordDB;
class wxComboBox;

// The search box's drop-down list as the view of the keyword history:
// item 0 "(Clean History)", then the most recent keywords, newest first.
// The list shows at most kHistoryBoxKeywords of them: GTK fills a drop-down
// list in quadratic time and cannot open one taller than 32,767 pixels. The
// history itself keeps, searches and writes all of its keywords.

constexpr unsigned kHistoryBoxKeywords = 500;

// Fills the list in one call; the newest keyword becomes the box's text.
void ShowKeywordHistory(wxComboBox* box, const KeywordDB& history);

// A searched text goes first in the history and at position 1 of the list;
// an equal keyword (letter case ignored) leaves both. The text becomes the
// box's text.
void RememberKeyword(wxComboBox* box, KeywordDB& history, const wxString& text);

// "(Clean History)": the history and the list are emptied, and the text.
void CleanKeywordHistory(wxComboBox* box, KeywordDB& history);
