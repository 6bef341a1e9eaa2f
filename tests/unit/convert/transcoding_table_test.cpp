// The transcoding table reader: one table of small INI files, each with the
// sections and values it must give.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "convert/ReadTransCoding.h"

namespace {

using testsupport::MakeTempDir;
using testsupport::RemoveTree;
using testsupport::WriteFile;

// One expected lookup: the section's position in the table (counting from 0 in file order, each
// header counted apart), the key as written, and the value in UTF-8; the value "" also stands for
// a key the section lacks.
struct Expect {
    unsigned int section;
    std::string key;
    std::string value;  // UTF-8
};

// One fixture file: its name labels failures through SCOPED_TRACE, file holds its raw bytes (NULs
// included), and count is the Count() the table must report before any lookup is checked.
struct TableCase {
    const char* name;
    std::string file;
    unsigned int count;
    std::vector<Expect> expects;
};

// Each test gets a fresh temporary folder in SetUp, and TearDown removes it with all it holds.
class TranscodingTableTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = MakeTempDir("strimora-ini-"); }
    void TearDown() override { RemoveTree(m_dir); }
    // Always writes the same file name, so each call replaces the file the previous one wrote; the
    // returned path is what the table constructor is given.
    std::string Write(const std::string& bytes)
    {
        std::string path = m_dir + "/Transcoding.ini";
        WriteFile(path, bytes);
        return path;
    }
    std::string m_dir;
};

// "[A]\nTitle=\u00FC\n" in UTF-16LE with its byte-order mark.
constexpr char kUtf16File[] = "\xFF\xFE[\0A\0]\0\n\0T\0i\0t\0l\0e\0=\0\xFC\0\n\0";

// The text in UTF-32LE with its byte-order mark; any 32-bit value may stand
// in it, valid or not.
std::string Utf32LE(const std::u32string& text)
{
    // Built with an explicit length, because the mark holds NULs and the pointer-only constructor
    // would stop after "\xFF\xFE".
    std::string bytes("\xFF\xFE\0\0", 4);
    for (char32_t c : text)
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((c >> shift) & 0xFF);
    return bytes;
}

// Names run from Section1000 upward and keep four digits while n is at most 9000, so each name is
// 11 characters; ManySections(2) gives "[Section1000]\nTitle=T0\n[Section1001]\nTitle=T1\n".
std::string ManySections(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += "[Section" + std::to_string(1000 + i) + "]\nTitle=T" + std::to_string(i) + "\n";
    return s;
}

TEST_F(TranscodingTableTest, ReadsEveryFixtureAsTheRulesSay)
{
    // Rules the cases fix: only a ';' in the first column hides a line; a line without a header
    // before it is dropped; blanks around '=' belong to key and value, so "Title = spaced" stores
    // key "Title " and a lookup of "Title" is empty; a header seen again, as in [A] [B] [A],
    // counts as a new position, and both [A] positions hold the lines of both runs, the later
    // value winning.
    const std::vector<TableCase> cases = {
        {"plain", "[A]\nTitle=First\nCommand0=\"x\" -i \"<%InputFile%>\"\n[B]\nTitle=Second\n", 2,
         {{0, "Title", "First"}, {0, "Command0", "\"x\" -i \"<%InputFile%>\""}, {1, "Title", "Second"},
          {1, "Command0", ""}}},
        {"empty section name", "[]\nTitle=Nameless\n", 1, {{0, "Title", "Nameless"}}},
        {"blank before a bracket is an ordinary line", "[A]\nTitle=a\n [B]\nTitle2=b\n", 1,
         {{0, " [B]", ""}, {0, "Title2", "b"}}},
        {"a lone bracket is no header", "[A]\n[\nTitle=a\n", 1, {{0, "[", ""}, {0, "Title", "a"}}},
        {"key with = and nothing else, key without =", "[A]\nCommand0=\nCommand1\n", 1,
         {{0, "Command0", ""}, {0, "Command1", ""}}},
        {"trailing blanks are dropped, leading kept", "[A]\nCommand0=run  \t \n  Lead=x\n", 1,
         {{0, "Command0", "run"}, {0, "  Lead", "x"}}},
        {"blanks around = stay in key and value", "[A]\nTitle = spaced\n", 1,
         {{0, "Title", ""}, {0, "Title ", " spaced"}}},
        {"value holds further =", "[A]\nCommand0=a=b=c\n", 1, {{0, "Command0", "a=b=c"}}},
        {"last of a repeated key wins", "[A]\nTitle=one\nTitle=two\n", 1, {{0, "Title", "two"}}},
        {"a repeated name merges both runs into both entries", "[A]\nTitle=one\nX=1\n[B]\nTitle=b\n[A]\nTitle=two\n", 3,
         {{0, "Title", "two"}, {0, "X", "1"}, {1, "Title", "b"}, {2, "Title", "two"}, {2, "X", "1"}}},
        {"comments", "[A]\n;Title=hidden\n#Title=kept\n ;x=y\nTitle=a\n", 1,
         {{0, "Title", "a"}, {0, "#Title", "kept"}, {0, " ;x", "y"}}},
        {"lines before the first header are ignored", "Title=orphan\n[A]\nKey=v\n", 1,
         {{0, "Title", ""}, {0, "Key", "v"}}},
        {"no header at all", "Title=orphan\n", 0, {}},
        {"empty file", "", 0, {}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF[A]\nTitle=\xC3\xBC\n", 1, {{0, "Title", "\xC3\xBC"}}},
        {"UTF-16LE byte-order mark", std::string(kUtf16File, sizeof(kUtf16File) - 1), 1,
         {{0, "Title", "\xC3\xBC"}}},
        {"CR line ends", "[A]\rTitle=cr\r[B]\rTitle=b\r", 2, {{0, "Title", "cr"}, {1, "Title", "b"}}},
        {"CR LF line ends and no final line end", "[A]\r\nTitle=crlf\r\nCommand0=x", 1,
         {{0, "Title", "crlf"}, {0, "Command0", "x"}}},
        {"empty lines inside a section", "[A]\n\nTitle=a\n\n\nKey=b\n", 1, {{0, "Title", "a"}, {0, "Key", "b"}}},
        {"a header with trailing blanks", "[A]   \nTitle=a\n", 1, {{0, "Title", "a"}}},
        // A UTF-32LE mark and a code point above U+10FFFF: what cannot be
        // read becomes U+FFFD.
        {"UTF-32LE, code point above U+10FFFF", Utf32LE(U"[A]\nTitle=\x110000x\n"), 1,
         {{0, "Title", "\xEF\xBF\xBDx"}}},
        {"UTF-32LE, code point above U+10FFFF in a name", Utf32LE(U"[\x110000]\nTitle=t\n"), 1,
         {{0, "Title", "t"}}},
        {"invalid UTF-8", "[A]\nTitle=a\xFF\xC0\n", 1, {{0, "Title", "a\xEF\xBF\xBD\xEF\xBF\xBD"}}},
    };
    // All cases share one file path, so every case rewrites it before its table is read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadTransCoding table(Write(c.file));
        // An ASSERT inside the loop ends the whole test at the first case with a wrong count, and
        // the cases after it are not run.
        ASSERT_EQ(table.Count(), c.count);
        // Keys and expected values both go through UTF-8 conversion, so non-ASCII expectations
        // compare as text and not as bytes.
        for (const auto& e : c.expects)
            EXPECT_EQ(table.GetValueString(e.section, wxString::FromUTF8(e.key)), wxString::FromUTF8(e.value))
                << "key '" << e.key << "' of section " << e.section;
    }
}

TEST_F(TranscodingTableTest, MissingFileGivesAnEmptyTable)
{
    // A path that does not exist gives no error, only a table with no sections.
    ReadTransCoding table(m_dir + "/none.ini");
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.GetValueString(0, "Title"), "");
}

TEST_F(TranscodingTableTest, PositionsBeyondTheTableReadAsEmpty)
{
    ReadTransCoding table(Write("[A]\nTitle=a\n"));
    EXPECT_EQ(table.GetValueString(1, "Title"), "");
    // Even the largest unsigned position reads as empty and does not fail.
    EXPECT_EQ(table.GetValueString(0xFFFFFFFFu, "Title"), "");
}

TEST_F(TranscodingTableTest, SectionNamesStopAtTheBufferLimit)
{
    // Each name "SectionNNNN" takes 11 characters and a terminator: 341 fit
    // in 4096 characters (4092), the 342nd and later do not.
    ReadTransCoding table(Write(ManySections(400)));
    ASSERT_EQ(table.Count(), 341u);
    // Position 340 is the 341st and last name kept, Section1340, whose Title is T340.
    EXPECT_EQ(table.GetValueString(340, "Title"), "T340");
}

TEST_F(TranscodingTableTest, SectionLinesStopAtTheBufferLimit)
{
    // Lines of 99 characters and a terminator: 40 fit (4000), the 41st
    // would pass 4096 and ends the section, also for its later run.
    std::string file = "[A]\n";
    // Keys run from K10 to K54, so each key stays three characters long.
    for (int i = 0; i < 45; ++i) {
        std::string key = "K" + std::to_string(10 + i) + "=";
        file += key + std::string(99 - key.size(), 'v') + "\n";
    }
    file += "[A]\nLate=1\n";
    ReadTransCoding table(Write(file));
    // The second [A] header counts as a position of its own, so the table has 2 entries.
    ASSERT_EQ(table.Count(), 2u);
    // K49 is the 40th line: 40 × 100 = 4000 characters, which still fits.
    EXPECT_NE(table.GetValueString(0, "K49"), "");
    // K50 would bring the total to 4100, past 4096, so it and every later line are cut.
    EXPECT_EQ(table.GetValueString(0, "K50"), "");
    // Late comes after the cut in the merged [A] text, so position 0 never holds it.
    EXPECT_EQ(table.GetValueString(0, "Late"), "");
}

// Read once, the table still follows the profile calls section by section.
TEST_F(TranscodingTableTest, ALargeTableReadsAsTheProfileCallsDo)
{
    std::string file;
    for (int i = 0; i < 5000; ++i) {
        // Short names, some repeated, so many fit in the names' buffer.
        file += "[" + std::to_string(i % 700) + "]\nTitle=T" + std::to_string(i) + "\nCommand0=c\n";
    }
    const std::string path = Write(file);
    ReadTransCoding table(path);
    const std::wstring widePath = wxString(path).ToStdWstring();
    // Both buffers are 4096 characters, the same limit the table works within.
    std::vector<wchar_t> names(4096), lines(4096);
    const unsigned int nameCount = ReadTransCoding::GetPrivateProfileSectionNames(names.data(), 4096, widePath.c_str());
    std::vector<std::wstring> expectedNames;
    // Each NUL ends one name: "A\0\0B\0" gives "A", "" and "B".
    for (unsigned int start = 0, i = 0; i < nameCount; ++i)
        if (names[i] == L'\0') expectedNames.emplace_back(names.data() + start, i - start), start = i + 1;
    ASSERT_EQ(table.Count(), expectedNames.size());
    // Checks every 97th position (0, 97, 194, ...) so the test makes fewer profile calls.
    for (unsigned int k = 0; k < table.Count(); k += 97) {
        const unsigned int n =
            ReadTransCoding::GetPrivateProfileSection(expectedNames[k].c_str(), lines.data(), 4096, widePath.c_str());
        // The last Title line that fits in the section's buffer wins.
        std::wstring lastTitle;
        for (unsigned int start = 0, i = 0; i < n; ++i) {
            if (lines[i] != L'\0') continue;
            std::wstring line(lines.data() + start, i - start);
            // 6 is the length of "Title="; each later Title line replaces the earlier one.
            if (line.rfind(L"Title=", 0) == 0) lastTitle = line.substr(6);
            start = i + 1;
        }
        EXPECT_EQ(table.GetValueString(k, "Title"), wxString(lastTitle)) << k;
    }
}

TEST_F(TranscodingTableTest, ProfileCallsWriteNulTerminatedTexts)
{
    std::wstring path = wxString(Write("[A]\nx=1\n[]\n[B]\ny=2\n")).ToStdWstring();
    wchar_t buf[32];
    unsigned int n = ReadTransCoding::GetPrivateProfileSectionNames(buf, 32, path.c_str());
    // The nameless section [] appears as an empty name, so the names read A, then "", then B, each
    // followed by its NUL.
    EXPECT_EQ(std::wstring(buf, n), std::wstring(L"A\0\0B\0", 5));
    n = ReadTransCoding::GetPrivateProfileSectionNames(buf, 3, path.c_str());
    // With room for 3 characters, the result holds "A", its NUL and the empty name's NUL; B does
    // not fit.
    EXPECT_EQ(std::wstring(buf, n), std::wstring(L"A\0\0", 3));
    n = ReadTransCoding::GetPrivateProfileSection(L"B", buf, 32, path.c_str());
    // Section B holds only its line and that line's NUL: 4 characters.
    EXPECT_EQ(std::wstring(buf, n), std::wstring(L"y=2\0", 4));
}

// Our own table: the shape that the output-format choice and the chain rely on.
TEST_F(TranscodingTableTest, DefaultTableHasTheExpectedShape)
{
    // Reads the table that ships in the source tree's resources folder.
    ReadTransCoding table(testsupport::SourceDir() + "/resources/Transcoding.ini");
    ASSERT_GE(table.Count(), 3u);  // the first start selects position 2
    EXPECT_NE(table.GetValueString(0, "Title"), "");
    EXPECT_EQ(table.GetValueString(0, "Command0"), "");  // position 0: no conversion
    for (unsigned int i = 1; i < table.Count(); ++i) {
        SCOPED_TRACE(table.GetValueString(i, "Title").ToStdString());
        EXPECT_NE(table.GetValueString(i, "Title"), "");
        wxString command = table.GetValueString(i, "Command0");
        // Opens with two quotes: the whole command is quoted, and so is the program path inside
        // it. The ASSERT stops the test at the first entry that does not match.
        ASSERT_TRUE(command.StartsWith("\"\"<%AppPath%>/cores_macosx/ffmpeg\" -nostdin -y "));
        EXPECT_TRUE(command.Contains("\"<%InputFile%>\""));
        EXPECT_TRUE(command.EndsWith("\""));
        // For a command ending in .mp3"" the text after the last '.' is mp3"", and the extension
        // becomes mp3 once the quotes are removed.
        wxString ext = command.AfterLast('.');
        ext.Replace("\"", "");
        EXPECT_TRUE(command.EndsWith("\"<%OutputFile%>." + ext + "\"\""));
        for (const char* download : {"flv", "mp4", "swf"}) EXPECT_NE(ext, download);
        // None of these shell operator strings may appear anywhere in a command.
        for (const char* op : {";", "|", "&", " > ", " < ", "2>", "$", "`"}) EXPECT_FALSE(command.Contains(op)) << op;
    }
}

}  // namespace
