#include "engine/KeywordDB.h"

#include <wx/combobox.h>

KeywordDB::KeywordDB(wxComboBox* combo) : m_combo(combo) { Load(); }
KeywordDB::~KeywordDB() { Save(); }
bool KeywordDB::Save() { return false; }
wxString KeywordDB::FilePath() { return wxString(); }
void KeywordDB::Load() {}
