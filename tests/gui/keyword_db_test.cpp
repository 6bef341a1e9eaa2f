// The keyword history on a real combo box: load into the list, save back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/frame.h>

#include "TestSupport.h"
#include "engine/KeywordDB.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::ScopedRunDir;
using testsupport::WriteFile;

// Each test gets a private run folder and a shown frame holding one drop-down combo box, id 10038,
// which KeywordDB fills and reads.
class KeywordDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "history");
        m_combo = new wxComboBox(m_frame, 10038, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN);
        m_frame->Show();
    }
    void TearDown() override { m_frame->Destroy(); }

    // The history file in the run folder that KeywordDB loads from and saves to.
    std::string Path() const { return m_run.File("data/keyword-utf8.txt"); }

    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        // Converted to UTF-8 so the items compare with the byte strings of the cases.
        for (unsigned int i = 0; i < m_combo->GetCount(); ++i) items.push_back(m_combo->GetString(i).ToStdString(wxConvUTF8));
        return items;
    }

    ScopedRunDir m_run;
    wxFrame* m_frame = nullptr;
    wxComboBox* m_combo = nullptr;
};

TEST_F(KeywordDBTest, LoadsNewestFirstAndSavesTheSameLines)
{
    struct Case {
        const char* name;
        const char* file;  // nullptr: no file
        std::vector<std::string> items;
        std::string text;
        std::string saved;
    };
    // Item 0 is always the clean-history entry, then keywords newest first, that is, the file's
    // last line first, and the text shown is the newest. Saving writes oldest first with LF
    // endings and a final newline, so CR LF endings and a missing last line end are normalised and
    // the byte-order mark is dropped.
    const std::vector<Case> cases = {
        {"three keywords", "a\nb\nc\n", {"(Clean History)", "c", "b", "a"}, "c", "a\nb\nc\n"},
        {"empty file", "", {"(Clean History)"}, "", ""},
        {"no file", nullptr, {"(Clean History)"}, "", ""},
        {"CR LF line ends", "a\r\nb\r\n", {"(Clean History)", "b", "a"}, "b", "a\nb\n"},
        {"no line end after the last", "a\nb", {"(Clean History)", "b", "a"}, "b", "a\nb\n"},
        {"an empty keyword", "a\n\nb\n", {"(Clean History)", "b", "", "a"}, "b", "a\n\nb\n"},
        {"byte-order mark and UTF-8", "\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC\nx y\n",
         {"(Clean History)", "x y", "\xE6\x97\xA5\xE6\x9C\xAC"}, "x y", "\xE6\x97\xA5\xE6\x9C\xAC\nx y\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing items and text gives each case the same starting combo box.
        m_combo->Clear();
        m_combo->SetValue("");
        // unlink ignores a missing file, so the no-file case simply starts without one.
        unlink(Path().c_str());
        if (c.file) WriteFile(Path(), c.file);

        auto db = std::make_unique<KeywordDB>(m_combo);
        EXPECT_EQ(Items(), c.items);
        EXPECT_EQ(m_combo->GetValue().ToStdString(wxConvUTF8), c.text);
        // Destroying the KeywordDB is what saves the history.
        db.reset();
        EXPECT_EQ(ReadFile(Path()), c.saved);
    }
}

TEST_F(KeywordDBTest, TheCleanHistoryItemIsNeverWritten)
{
    WriteFile(Path(), "old\n");
    auto db = std::make_unique<KeywordDB>(m_combo);
    // What the search page does: a new keyword at 1; item 0 is skipped by
    // its position, whatever its text.
    m_combo->Insert("new", 1);
    m_combo->SetString(0, "renamed");
    db.reset();
    // The item at 1 counts as newest, so it is written last; item 0, renamed or not, is left out.
    EXPECT_EQ(ReadFile(Path()), "old\nnew\n");
}

TEST_F(KeywordDBTest, AnEmptiedHistoryWritesAnEmptyFile)
{
    WriteFile(Path(), "a\nb\n");
    auto db = std::make_unique<KeywordDB>(m_combo);
    while (m_combo->GetCount() > 1) m_combo->Delete(1);
    db.reset();
    EXPECT_TRUE(FileExists(Path()));
    // Saving an empty history still leaves a file, with no content.
    EXPECT_EQ(ReadFile(Path()), "");
}

TEST_F(KeywordDBTest, AFailedSaveLeavesTheOldFile)
{
    WriteFile(Path(), "a\n");
    auto db = std::make_unique<KeywordDB>(m_combo);
    m_combo->Insert("b", 1);
    // A directory at the path with .new appended makes the save fail; Save reports false and the
    // old file keeps its content.
    ASSERT_EQ(mkdir((Path() + ".new").c_str(), 0700), 0);
    EXPECT_FALSE(db->Save());
    EXPECT_EQ(ReadFile(Path()), "a\n");
    rmdir((Path() + ".new").c_str());
    // Once the directory is gone, the same KeywordDB saves, with the new keyword last.
    EXPECT_TRUE(db->Save());
    EXPECT_EQ(ReadFile(Path()), "a\nb\n");
}

}  // namespace
