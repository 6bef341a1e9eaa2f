#pragma once
#include <wx/string.h>

class wxComboBox;

// The keyword history of the search combo box. Item 0 is always
// "(Clean History)"; items 1..n are the keywords, the most recent at 1.
// Loads "keyword-utf8.txt" from the data folder when created and writes it
// back when deleted (the combo box must still exist then).
class KeywordDB {
public:
    explicit KeywordDB(wxComboBox* combo);
    virtual ~KeywordDB();

    KeywordDB(const KeywordDB&) = delete;
    KeywordDB& operator=(const KeywordDB&) = delete;

    // Writes the list now; false when the file cannot be written.
    bool Save();

    static wxString FilePath();

private:
    void Load();

    wxComboBox* m_combo;
};
