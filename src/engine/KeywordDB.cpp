#include "engine/KeywordDB.h"

#include <string>

#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/textfile.h>

#include "core/Paths.h"

namespace {
constexpr const char* kFileName = "keyword-utf8.txt";
}  // namespace

KeywordDB::KeywordDB(wxComboBox* combo) : m_combo(combo) { Load(); }

KeywordDB::~KeywordDB() { Save(); }

wxString KeywordDB::FilePath() { return DataDir() + kFileName; }

void KeywordDB::Load()
{
    if (!m_combo) return;
    m_combo->Insert(_("(Clean History)"), 0);

    const wxString path = FilePath();
    if (!wxFileExists(path)) return;
    wxLogNull quiet;
    wxTextFile file;
    if (!file.Open(path, wxConvAuto())) return;
    // Oldest first in the file; each goes to position 1, so the last line
    // ends up as the most recent.
    for (size_t i = 0; i < file.GetLineCount(); ++i) m_combo->Insert(file.GetLine(i), 1);
    if (file.GetLineCount() > 0) m_combo->SetValue(file.GetLine(file.GetLineCount() - 1));
}

bool KeywordDB::Save()
{
    if (!m_combo) return false;
    std::string out;
    // Item 0 is "(Clean History)" by position, whatever its text.
    for (unsigned int i = m_combo->GetCount(); i > 1; --i) {
        const wxString keyword = m_combo->GetString(i - 1);
        const wxScopedCharBuffer utf8 = keyword.utf8_str();
        out.append(utf8.data(), utf8.length());
        out += '\n';
    }

    // Written beside the old file and renamed over it, so a failed write
    // leaves the old one whole.
    wxLogNull quiet;
    const wxString path = FilePath();
    const wxString temp = path + ".new";
    wxFFile file;
    if (!file.Open(temp, "wb")) return false;
    bool ok = out.empty() || file.Write(out.data(), out.size()) == out.size();
    ok = file.Close() && ok;
    if (!ok || !wxRenameFile(temp, path, true)) {
        wxRemoveFile(temp);
        return false;
    }
    return true;
}
