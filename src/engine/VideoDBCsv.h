#pragma once
#include <functional>
#include <memory>
#include <string>

#include <wx/string.h>

#include "engine/DataEntry.h"

// The file form of the search-result store: line 1 the site word, then one
// line per entry of eight fields in double quotes, separated by commas, a
// quote inside a field doubled (vid, title, pubdate, refcounts, duration,
// thumbnail, dl_flag, keyword_mask). UTF-8, LF line ends.
namespace VideoDBCsv {

// Appends the text as UTF-8.
void AppendUtf8(std::string& out, const wxString& text);
// Appends one entry's line, its line end included.
void AppendRecord(std::string& out, const DataEntry& entry);

// Reads a whole file: UTF-8 unless a byte-order mark names another form.
// Hands each entry to sink in file order and returns line 1. Lines of the
// first form (quotes inside values not doubled) are read as that form
// wrote them; lines that match neither form are skipped.
wxString Parse(const std::string& bytes, const std::function<void(std::unique_ptr<DataEntry>)>& sink);

// A leading decimal number as the C library reads one: blanks, a sign,
// digits; 0 when there is none; saturated at the 64-bit limits.
long long LeadingNumber(const wxString& text);

}  // namespace VideoDBCsv
