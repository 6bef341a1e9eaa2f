#pragma once
#include <functional>
#include <memory>
#include <string>

#include <wx/string.h>

#include "engine/DataEntry.h"

// The file form of the search-result store: line 1 the site word, then one
// line per entry of eight fields in double quotes, separated by commas, a
// quote inside a field doubled (vid, title, pubdate, refcounts, duration,
// thumbnail, dl_flag, keyword_mask). UTF-8, LF line ends; every character
// of a value is written as it is, NULs and line ends included, so a value
// reads back unchanged.
namespace VideoDBCsv {

// Appends line 1: the site word and its line end.
void AppendSiteWord(std::string& out, const wxString& siteWord);
// Appends one entry's line, its line end included.
void AppendRecord(std::string& out, const DataEntry& entry);

// What a file held that could not be read.
struct ParseDamage {
    size_t lines = 0;       // lines that match no form, skipped
    size_t characters = 0;  // characters that became U+FFFD
};

// Reads a whole file: UTF-8 unless a byte-order mark names another form;
// what is not valid text becomes U+FFFD. Hands each entry to sink in file
// order and returns line 1. Lines of the first form (quotes inside values
// not doubled) are read as that form wrote them; lines that match neither
// form are skipped. damage, when given, adds up what could not be read.
wxString Parse(const std::string& bytes, const std::function<void(std::unique_ptr<DataEntry>)>& sink,
               ParseDamage* damage = nullptr);

// A leading decimal number as the C library reads one: blanks, a sign,
// digits; 0 when there is none; saturated at the 64-bit limits.
long long LeadingNumber(const wxString& text);

}  // namespace VideoDBCsv
