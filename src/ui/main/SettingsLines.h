#pragma once
#include <cstddef>

#include <wx/string.h>

// The lines of a settings file as the toolkit's INI reader can take them.
// Two kinds of line make that reader fail an assertion: an entry whose name
// is empty ("=value") and a group header that names a group a second time
// ("[param]" twice). Such a line, and the lines of such a second group up to
// the next header, become comments: they are kept in the file as they were
// (behind ";") but not read. unreadable counts them.
wxString ReadableSettingsText(const wxString& text, size_t* unreadable);
