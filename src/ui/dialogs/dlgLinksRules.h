#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

// One line of the link rules file "rules.txt": TAB-separated fields, a run
// of TABs counting as one separator.
struct LinkRule {
    wxString siteCode;           // "Y", "N", "YL", "NL"; anything else: no fetch
    wxString linkMode;           // "0" id+title, "1" title+id, "-1" generic page
    wxString urlPattern;         // tested against the page URL
    wxArrayString linkPatterns;  // applied in order to the page text
};

// "rules.txt" in the data folder.
wxString LinkRulesPath();

// The lines of a rules file up to its first empty line. The text is UTF-8
// unless a byte-order mark says otherwise (what is not valid becomes
// U+FFFD); "\n", "\r\n" and "\r" end lines.
// False when the file cannot be read.
bool ReadLinkRuleLines(const wxString& path, wxArrayString* lines);

// Splits a line into *rule. Fields 1 to 3 that the line lacks keep the
// values *rule holds; the pattern list is always replaced.
void SplitLinkRuleLine(const wxString& line, LinkRule* rule);

// The rule for a page URL: the first line whose URL pattern matches (a
// non-empty match) or whose mode is "-1"; when none is, what the last line
// left. Fields carry over from line to line. False when the file cannot be
// read.
bool ChooseLinkRule(const wxString& path, const wxString& url, LinkRule* rule);
