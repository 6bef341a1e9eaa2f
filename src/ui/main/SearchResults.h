#pragma once
#include <wx/string.h>

// The pieces of the search page that need no window: the texts of the
// results grid and the number of results "Batch DL Select" marks. The watch
// addresses of results come from engine/WatchUrl.

// The view count of column "REF": above 999 the thousands followed by "K"
// ("1000" gives "1K"), else the number; 64-bit, an empty text reads as 0.
wxString ViewCountText(const wxString& count);

// The date of column "Date": Unix seconds in local time as "%y/%m/%d";
// empty for a date outside the years 1970 to 9999.
wxString GridDateText(const wxString& pubdate);

// How many results of a view of viewLength the "Batch DL Select" position
// marks: positions 0..10 fixed counts, above that percent (position - 10),
// rounded down; never more than the view holds.
int AutoSelectCount(int position, int viewLength);

