#pragma once
#include <cstddef>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "core/FileFingerprint.h"
#include "core/WriteFailure.h"

// The keyword history of the search box: the searched keywords, the most
// recent first, without limit. Loads "keyword-utf8.txt" from the data folder
// when created and writes it back when deleted (a failure then is not told:
// whoever must tell it saves first). The file holds one keyword
// per line, oldest first; the window shows the list in its box.
class KeywordDB {
public:
    KeywordDB();
    virtual ~KeywordDB();

    KeywordDB(const KeywordDB&) = delete;
    KeywordDB& operator=(const KeywordDB&) = delete;

    // The keywords, the most recent first.
    const wxArrayString& Keywords() const { return m_keywords; }

    // Puts a searched text first. A keyword equal to it, letter case
    // ignored, is taken out; returns the position it had, or wxNOT_FOUND.
    int Remember(const wxString& text);
    // Forgets every keyword.
    void Clear();

    // Writes the list now (a temporary file renamed into place), unless the
    // file holds that very text already (as read or last written; a missing
    // file counts as an empty one). False, with the old file unchanged and
    // *failure set when given, when it cannot be written.
    bool Save(WriteFailure* failure = nullptr);

    // Characters of the file that could not be read and became U+FFFD.
    size_t UnreadableCharacters() const { return m_unreadable; }

    static wxString FilePath();

private:
    void Load();

    wxArrayString m_keywords;
    size_t m_unreadable = 0;
    // What the file holds.
    FileFingerprint m_onDisk;
};
