#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

// Pattern helpers over Oniguruma: Ruby syntax, a dot also matches a newline,
// ASCII-only character classes. Patterns run on the text's characters
// (UTF-32), so no character can stand in for another.

// Searches text from *pos. On a match: groups gets group 0 and every group
// (empty for one that took no part), *pos the end of the match; returns 0.
// Otherwise -1 and nothing changes (also for a pattern that does not compile).
int OnigRegMatches(const wxString& pattern, const wxString& text, wxArrayString* groups, int* pos);

// Capture `group` of the first match; empty when none.
wxString OnigRegGetMatch(const wxString& pattern, const wxString& text, int group);

// Capture `group` of every match, in order; returns how many.
int OnigRegGetMatch_all(const wxString& pattern, const wxString& text, int group, wxArrayString* out);

// The shortest text between the patterns `before` and `after`.
wxString places_text(const wxString& text, const wxString& before, const wxString& after);
