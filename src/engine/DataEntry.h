#pragma once
#include <wx/string.h>

// One search result. The creator sets keyword_mask: bit k is set when
// keyword k of the search found the entry.
class DataEntry {
public:
    DataEntry() = default;

    wxString vid;          // video id, the key in the store
    wxString title;
    wxString pubdate;      // Unix seconds, decimal text
    wxString refcounts;    // view count, decimal text
    wxString duration;     // seconds, decimal text
    wxString thumbnail;    // thumbnail URL
    wxString description;  // not saved
    int dl_flag = 0;       // 1 when selected for download
    int keyword_mask = 0;
};
