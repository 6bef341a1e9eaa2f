// The keyword history: the file read into the list (damaged files
// included), the list written back only when its text changed, searched
// texts moved first, a write that fails told with its whole path, and what
// is loaded given back unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/log.h>

#include "HostileText.h"
#include "TestSupport.h"
#include "engine/KeywordDB.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::ScopedRunDir;
using testsupport::WriteFile;

// Collects what is logged while it lives.
class LogCapture : public wxLog {
public:
    LogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCapture() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<std::pair<wxLogLevel, wxString>> records;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        records.emplace_back(level, msg);
    }

private:
    wxLog* m_previous;
};

// The file's inode; 0 when there is no file. A file written whole gets a
// new one.
ino_t Inode(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::vector<std::string> Utf8(const wxArrayString& list)
{
    std::vector<std::string> out;
    for (const wxString& s : list) {
        const wxScopedCharBuffer bytes = s.utf8_str();
        out.push_back(std::string(bytes.data(), bytes.length()));
    }
    return out;
}

class KeywordDBTest : public ::testing::Test {
protected:
    std::string Path() const { return m_run.File("data/keyword-utf8.txt"); }
    ScopedRunDir m_run;
};

TEST_F(KeywordDBTest, LoadsNewestFirstAndSavesTheSameLines)
{
    struct Case {
        const char* name;
        std::string file;  // "-": no file
        std::vector<std::string> keywords;
        std::string saved;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const std::vector<Case> cases = {
        {"three keywords", "a\nb\nc\n", {"c", "b", "a"}, "a\nb\nc\n"},
        {"empty file", "", {}, ""},
        {"no file", "-", {}, ""},
        {"CR LF line ends", "a\r\nb\r\n", {"b", "a"}, "a\nb\n"},
        {"CR line ends", "a\rb\r", {"b", "a"}, "a\nb\n"},
        {"no line end after the last", "a\nb", {"b", "a"}, "a\nb\n"},
        {"an empty keyword", "a\n\nb\n", {"b", "", "a"}, "a\n\nb\n"},
        {"a lone line end", "\n", {""}, "\n"},
        {"byte-order mark and UTF-8", "\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC\nx y\n", {"x y", "\xE6\x97\xA5\xE6\x9C\xAC"},
         "\xE6\x97\xA5\xE6\x9C\xAC\nx y\n"},
        // A UTF-32LE mark, then a code point above U+10FFFF: it becomes U+FFFD.
        {"UTF-32LE, code point above U+10FFFF", std::string("\xFF\xFE\0\0\0\0\x11\0a\0\0\0\n\0\0\0", 16),
         {fffd + "a"}, fffd + "a\n"},
        {"UTF-16LE with a lone surrogate", std::string("\xFF\xFE\x00\xD8x\0\n\0y\0", 10), {"y", fffd + "x"},
         fffd + "x\ny\n"},
        {"UTF-16BE", std::string("\xFE\xFF\0k\0\n", 6), {"k"}, "k\n"},
        {"UTF-32BE cut short", std::string("\0\0\xFE\xFF\0\0\0z\0\0", 10), {"z" + fffd}, "z" + fffd + "\n"},
        {"invalid UTF-8", "a\xFF" "b\n\xED\xA0\x80\n", {fffd + fffd + fffd, "a" + fffd + "b"},
         "a" + fffd + "b\n" + fffd + fffd + fffd + "\n"},
        {"NUL inside a keyword", std::string("a\0b\n", 4), {std::string("a\0b", 3)}, std::string("a\0b\n", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(Path().c_str());
        if (c.file != "-") WriteFile(Path(), c.file);

        auto db = std::make_unique<KeywordDB>();
        EXPECT_EQ(Utf8(db->Keywords()), c.keywords);
        db.reset();
        EXPECT_EQ(ReadFile(Path()), c.saved);
    }
}

TEST_F(KeywordDBTest, CountsWhatItCouldNotRead)
{
    WriteFile(Path(), "ok\n\xFF\xFE\n");
    EXPECT_EQ(KeywordDB().UnreadableCharacters(), 2u);
    WriteFile(Path(), "ok\n");
    EXPECT_EQ(KeywordDB().UnreadableCharacters(), 0u);
}

TEST_F(KeywordDBTest, SearchedTextsGoFirstOnce)
{
    WriteFile(Path(), "oldest\nCats\nnewest\n");
    KeywordDB db;
    // A text that differs only in case takes the old keyword's place.
    EXPECT_EQ(db.Remember("cats"), 1);
    EXPECT_EQ(Utf8(db.Keywords()), (std::vector<std::string>{"cats", "newest", "oldest"}));
    EXPECT_EQ(db.Remember("fresh"), wxNOT_FOUND);
    EXPECT_EQ(Utf8(db.Keywords()), (std::vector<std::string>{"fresh", "cats", "newest", "oldest"}));
    // The box's first item is no keyword: its text is one like any other.
    EXPECT_EQ(db.Remember("(Clean History)"), wxNOT_FOUND);
    db.Clear();
    EXPECT_TRUE(db.Keywords().empty());
    EXPECT_TRUE(db.Save());
    EXPECT_TRUE(FileExists(Path()));
    EXPECT_EQ(ReadFile(Path()), "");
}

TEST_F(KeywordDBTest, AFailedSaveLeavesTheOldFileAndSaysWhereAndWhy)
{
    struct Case {
        const char* name;
        bool oldFile;
    };
    for (const Case& c : {Case{"an old file", true}, Case{"no file yet", false}}) {
        SCOPED_TRACE(c.name);
        unlink(Path().c_str());
        if (c.oldFile) WriteFile(Path(), "a\n");
        auto db = std::make_unique<KeywordDB>();
        db->Remember("b");
        ASSERT_EQ(mkdir((Path() + ".new").c_str(), 0700), 0);  // the temporary name is taken
        WriteFailure failure;
        {
            // Told by whoever saves, not logged (a log box would show at exit).
            LogCapture log;
            EXPECT_FALSE(db->Save(&failure));
            EXPECT_TRUE(log.records.empty());
        }
        // The whole path, not one relative to the run folder.
        EXPECT_EQ(failure.path, wxString::FromUTF8(Path()));
        EXPECT_FALSE(failure.why.empty());
        EXPECT_EQ(failure.oldKept, c.oldFile);
        EXPECT_EQ(failure.Describe().Contains("the old file is kept"), c.oldFile) << failure.Describe();
        EXPECT_EQ(FileExists(Path()), c.oldFile);
        if (c.oldFile) EXPECT_EQ(ReadFile(Path()), "a\n");

        // Its deletion tries again, quietly.
        {
            LogCapture log;
            db.reset();
            EXPECT_TRUE(log.records.empty());
        }
        rmdir((Path() + ".new").c_str());
        KeywordDB again;
        again.Remember("b");
        EXPECT_TRUE(again.Save());
        EXPECT_EQ(ReadFile(Path()), c.oldFile ? "a\nb\n" : "b\n");
    }
}

// A history whose text would not change is not written again: the file
// keeps its inode, and a folder the user cannot write raises nothing.
TEST_F(KeywordDBTest, AnUnchangedHistoryIsNotWrittenAgain)
{
    struct Case {
        const char* name;
        std::string file;  // "-": no file
        std::function<void(KeywordDB&)> change;
        bool written;
    };
    const auto none = [](KeywordDB&) {};
    const std::vector<Case> cases = {
        {"loaded and left alone", "a\nb\n", none, false},
        {"the same keyword searched again first", "a\nb\n", [](KeywordDB& db) { db.Remember("b"); }, false},
        {"a keyword moved first", "a\nb\n", [](KeywordDB& db) { db.Remember("a"); }, true},
        {"cleared", "a\n", [](KeywordDB& db) { db.Clear(); }, true},
        // What a damaged file held is written back as valid text.
        {"not UTF-8", "a\xFF\n", none, true},
        {"no file and no keyword", "-", none, false},
        {"no file, a keyword", "-", [](KeywordDB& db) { db.Remember("x"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(Path().c_str());
        if (c.file != "-") WriteFile(Path(), c.file);
        const ino_t before = Inode(Path());
        auto db = std::make_unique<KeywordDB>();
        c.change(*db);
        EXPECT_TRUE(db->Save());
        EXPECT_EQ(Inode(Path()) != before, c.written);
        // Saved: its deletion has nothing left to write.
        const ino_t saved = Inode(Path());
        db.reset();
        EXPECT_EQ(Inode(Path()), saved);
    }
}

TEST_F(KeywordDBTest, AHistoryMadePrivateStaysPrivate)
{
    WriteFile(Path(), "a\n");
    ASSERT_EQ(chmod(Path().c_str(), 0600), 0);
    {
        KeywordDB db;
        db.Remember("b");
        ASSERT_TRUE(db.Save());
    }
    struct stat st;
    ASSERT_EQ(stat(Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadFile(Path()), "a\nb\n");
}

// Generated histories: what is saved loads again unchanged, a first keyword
// that begins with U+FEFF included.
TEST_F(KeywordDBTest, GeneratedHistoriesComeBackUnchanged)
{
    const uint32_t seed = 20240613;
    hostile::Generator gen(seed);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        wxArrayString oldestFirst;
        const int count = gen.Below(12);
        for (int i = 0; i < count; ++i) {
            // One keyword per line: no line ends inside; each one different.
            wxString keyword = gen.Text(12, false) + wxString::Format("#%d", i);
            if (i == 0 && gen.Below(2)) keyword = wxString(wxUniChar(0xFEFF)) + keyword;
            oldestFirst.Add(keyword);
        }
        {
            unlink(Path().c_str());
            KeywordDB db;
            for (const wxString& keyword : oldestFirst) db.Remember(keyword);
        }
        KeywordDB loaded;
        ASSERT_EQ(loaded.Keywords().size(), oldestFirst.size());
        for (size_t i = 0; i < oldestFirst.size(); ++i)
            EXPECT_EQ(loaded.Keywords()[i], oldestFirst[oldestFirst.size() - 1 - i])
                << hostile::Shown(oldestFirst[oldestFirst.size() - 1 - i]);
    }
}

// Any bytes at all: what the history loads, it saves, and loads again
// unchanged; a second save writes the same bytes.
TEST_F(KeywordDBTest, AnyFileLoadsSavesAndLoadsAgainUnchanged)
{
    const uint32_t seed = 7;
    hostile::Generator gen(seed);
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        WriteFile(Path(), gen.Bytes(30));
        wxArrayString first;
        {
            KeywordDB db;
            first = db.Keywords();
        }
        const std::string saved = ReadFile(Path());
        wxArrayString second;
        {
            KeywordDB db;
            second = db.Keywords();
        }
        ASSERT_EQ(second.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(second[i], first[i]) << hostile::Shown(first[i]);
        EXPECT_EQ(ReadFile(Path()), saved);
    }
}

}  // namespace
