#pragma once
#include <wx/string.h>

class wxComboBox;

// The pieces of the search page that need no window: the texts of the
// results grid, the number of results "Batch DL Select" marks and the
// keyword history of the search box. The watch addresses of results come
// from engine/WatchUrl.

// The view count of column "REF": above 999 the thousands followed by "K"
// ("1000" gives "1K"), else the number; 64-bit, an empty text reads as 0.
wxString ViewCountText(const wxString& count);

// The date of column "Date": Unix seconds in local time as "%y/%m/%d".
wxString GridDateText(const wxString& pubdate);

// How many results of a view of viewLength the "Batch DL Select" position
// marks: positions 0..10 fixed counts, above that percent (position - 10),
// rounded down; never more than the view holds.
int AutoSelectCount(int position, int viewLength);

// Moves a searched text to position 1 of the history: an item equal to it
// (letter case ignored, "(Clean History)" at 0 never taken) goes, the text
// is inserted at 1 and becomes the box's value.
void RememberSearchText(wxComboBox* combo, const wxString& text);
