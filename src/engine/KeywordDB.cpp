/*
 * Holds the keyword list in memory most recent first, while the file stores it oldest first, so
 * Load and Save both walk the lines backwards. m_onDisk remembers the bytes the file held as read
 * or last written, which lets Save skip a write when nothing changed.
 */
#include "engine/KeywordDB.h"

#include <string>

#include "core/FileText.h"
#include "core/Paths.h"
#include "core/ReplaceFile.h"

namespace {
constexpr const char* kFileName = "keyword-utf8.txt";
}  // namespace

KeywordDB::KeywordDB() { Load(); }

KeywordDB::~KeywordDB() { Save(); }

wxString KeywordDB::FilePath() { return DataDir() + kFileName; }

void KeywordDB::Load()
{
    std::string bytes;
    const bool read = ReadFileBytes(FilePath(), &bytes);
    // A missing file is noted as empty text, so saving an empty list afterwards writes nothing.
    m_onDisk.Note(read ? bytes : std::string());
    if (!read) return;
    const wxString text = DecodeFileText(bytes, &m_unreadable);
    // Oldest first in the file.
    const wxArrayString lines = SplitLines(text);
    m_keywords.reserve(lines.size());
    for (size_t i = lines.size(); i > 0; --i) m_keywords.Add(lines[i - 1]);
}

int KeywordDB::Remember(const wxString& text)
{
    int was = wxNOT_FOUND;
    for (size_t i = 0; i < m_keywords.size(); ++i) {
        // Only the first match, letter case ignored, is removed: remembering "Cat" over [dog, cat]
        // gives [Cat, dog] and returns 1.
        if (m_keywords[i].IsSameAs(text, false)) {
            was = static_cast<int>(i);
            m_keywords.RemoveAt(i);
            break;
        }
    }
    m_keywords.Insert(text, 0);
    return was;
}

void KeywordDB::Clear() { m_keywords.Clear(); }

bool KeywordDB::Save(WriteFailure* failure)
{
    std::string out;
    // A first keyword that begins with U+FEFF would be read as a byte-order
    // mark: a mark in front keeps it.
    if (!m_keywords.empty() && m_keywords.Last().StartsWith(wxString(wxUniChar(0xFEFF)))) out = "\xEF\xBB\xBF";
    for (size_t i = m_keywords.size(); i > 0; --i) {
        AppendUtf8(out, m_keywords[i - 1]);
        out += '\n';
    }
    return m_onDisk.WriteUnlessHeld(FilePath(), out, FileMode::ForNew(0666), failure);
}
