// Bytes to valid text and back: byte-order marks, invalid UTF-8, lone
// surrogates, code points above U+10FFFF; line splitting; the converter
// the settings file is read with.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <wx/fileconf.h>

#include "TestSupport.h"
#include "core/FileText.h"
#include "core/FileTextConv.h"

namespace {

// The text as code points, for readable failures.
std::vector<unsigned> CodePoints(const wxString& text)
{
    // Turns the text into numeric code points so that a failed EXPECT_EQ prints the differing
    // values, which are easier to compare than strings holding U+FFFD or NUL.
    std::vector<unsigned> out;
    for (wxUniChar c : text) out.push_back(c.GetValue());
    return out;
}

// True only if IsScalarValue accepts every character, so an empty text passes; the decoders are
// checked with it to show they never yield an invalid character.
bool AllScalarValues(const wxString& text)
{
    for (wxUniChar c : text)
        if (!IsScalarValue(c.GetValue())) return false;
    return true;
}

// Builds the string from an explicit length so a byte literal containing NUL keeps every byte
// after it; built from a plain char pointer it would end at the first NUL.
std::string B(const char* bytes, size_t n) { return std::string(bytes, n); }

}  // namespace

TEST(FileText, DecodesEveryFormToValidText)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<unsigned> text;
        // Expected count of characters the decoder replaced; it counts U+FFFD written, so the
        // overlong pair gives 2 while a sequence cut short at the end gives 1.
        size_t replaced;
    };
    const std::vector<Case> cases = {
        {"plain UTF-8", "a\xC3\xA9\xF0\x9F\x8E\xAC", {'a', 0xE9, 0x1F3AC}, 0},
        {"UTF-8 mark", "\xEF\xBB\xBFx", {'x'}, 0},
        {"UTF-8 mark twice keeps the second", "\xEF\xBB\xBF\xEF\xBB\xBFx", {0xFEFF, 'x'}, 0},
        {"stray byte", "a\xFF" "b", {'a', 0xFFFD, 'b'}, 1},
        {"overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}, 2},
        {"surrogate in UTF-8", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}, 3},
        {"above U+10FFFF in UTF-8", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}, 4},
        {"cut short at the end", "x\xE6\x97", {'x', 0xFFFD}, 1},
        {"cut short before ASCII", "\xE6\x97y", {0xFFFD, 'y'}, 1},
        {"NUL kept", B("a\0b", 3), {'a', 0, 'b'}, 0},
        {"UTF-16LE", B("\xFF\xFE" "a\0\x3C\xD8\xAC\xDF", 8), {'a', 0x1F3AC}, 0},
        {"UTF-16BE", B("\xFE\xFF\0a\xD8\x3C\xDF\xAC", 8), {'a', 0x1F3AC}, 0},
        {"UTF-16 lone high surrogate", B("\xFF\xFE\x3D\xD8" "a\0", 6), {0xFFFD, 'a'}, 1},
        {"UTF-16 lone low surrogate", B("\xFF\xFE\xAC\xDF", 4), {0xFFFD}, 1},
        {"UTF-16 odd last byte", B("\xFF\xFE" "a\0b", 5), {'a', 0xFFFD}, 1},
        {"UTF-32LE above U+10FFFF", B("\xFF\xFE\0\0\0\0\x11\0" "a\0\0\0", 12), {0xFFFD, 'a'}, 1},
        {"UTF-32LE largest", B("\xFF\xFE\0\0\xFF\xFF\xFF\xFF", 8), {0xFFFD}, 1},
        {"UTF-32LE surrogate", B("\xFF\xFE\0\0\0\xD8\0\0", 8), {0xFFFD}, 1},
        {"UTF-32BE", B("\0\0\xFE\xFF\0\x01\xF3\xAC", 8), {0x1F3AC}, 0},
        {"UTF-32BE cut short", B("\0\0\xFE\xFF\0\0", 6), {0xFFFD}, 1},
        {"empty", "", {}, 0},
        {"mark alone", "\xFF\xFE", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at zero in each case, so the count checked is the one this decode reported.
        size_t replaced = 0;
        const wxString text = DecodeFileText(c.bytes, &replaced);
        EXPECT_EQ(CodePoints(text), c.text);
        EXPECT_EQ(replaced, c.replaced);
    }
}

// Any bytes at all give valid text, and valid text survives a trip through
// UTF-8 unchanged.
TEST(FileText, AnyBytesGiveValidText)
{
    // A fixed seed makes all 2000 rounds repeatable, and it is printed in every trace so a failing
    // round can be reproduced.
    const uint32_t seed = 1313;
    std::mt19937 rng(seed);
    const char* const marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "\xFF\xFE\0\0", "\0\0\xFE\xFF"};
    // Lengths are given apart from the marks because several marks contain NUL bytes and would
    // otherwise be cut at the first one; the empty mark leaves the bytes unmarked, so plain UTF-8
    // is tried too.
    const size_t markLengths[] = {0, 3, 2, 2, 4, 4};
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        const int mark = static_cast<int>(rng() % 6);
        std::string bytes(marks[mark], markLengths[mark]);
        const size_t length = rng() % 64;
        // About one byte in four is forced to zero so NULs, which fill the UTF-16 and UTF-32
        // forms, are frequent; the rest are any byte value.
        for (size_t i = 0; i < length; ++i) bytes += static_cast<char>(rng() % 4 == 0 ? 0 : rng() & 0xFF);
        const wxString text = DecodeFileText(bytes);
        ASSERT_TRUE(AllScalarValues(text));
        const std::string utf8 = EncodeUtf8(text);
        // Encoding the decoded text to UTF-8 and decoding it again must give the same code points,
        // so nothing decoded is lost or changed on the way out.
        EXPECT_EQ(CodePoints(DecodeUtf8(utf8.data(), utf8.size(), BadUtf8::Replace)), CodePoints(text));
        // The raw bytes, mark included, read straight as UTF-8 with Drop must still give only
        // scalar values.
        EXPECT_TRUE(AllScalarValues(DecodeUtf8(bytes.data(), bytes.size(), BadUtf8::Drop)));
    }
}

TEST(FileText, DropLeavesOutWhatReplaceMarks)
{
    const std::string bytes = "a\xFF\xE6\x97" "b\xC3\xA9";
    size_t dropped = 0;
    EXPECT_EQ(CodePoints(DecodeUtf8(bytes.data(), bytes.size(), BadUtf8::Drop, &dropped)),
              (std::vector<unsigned>{'a', 'b', 0xE9}));
    // Drop reports the two characters it left out, at the same places where Replace writes two
    // U+FFFD below.
    EXPECT_EQ(dropped, 2u);
    EXPECT_EQ(CodePoints(DecodeUtf8(bytes.data(), bytes.size(), BadUtf8::Replace)),
              (std::vector<unsigned>{'a', 0xFFFD, 0xFFFD, 'b', 0xE9}));
}

TEST(FileText, EncodingWritesEveryCharacter)
{
    wxString text("a");
    text += wxUniChar(0);
    text += wxUniChar(0x1F3AC);
    // Both the NUL and the character beyond U+FFFF must appear in the output; B keeps the NUL in
    // the expected bytes.
    EXPECT_EQ(EncodeUtf8(text), B("a\0\xF0\x9F\x8E\xAC", 6));
    // What the toolkit cannot convert is written as U+FFFD, never dropped
    // or cut.
    std::wstring bad = L"x";
    bad += static_cast<wchar_t>(0x110000);
    bad += static_cast<wchar_t>(0xDC00);
    bad += L'y';
    // Built from a wide string with an explicit length so the value above U+10FFFF and the lone
    // low surrogate reach the wxString as they are.
    const wxString invalid(bad.data(), bad.size());
    EXPECT_EQ(EncodeUtf8(invalid), "x\xEF\xBF\xBD\xEF\xBF\xBDy");
    // ValidText swaps each invalid character for one U+FFFD in place, keeping the others and their
    // order.
    EXPECT_EQ(CodePoints(ValidText(invalid)), (std::vector<unsigned>{'x', 0xFFFD, 0xFFFD, 'y'}));
    EXPECT_EQ(ValidText("ok"), "ok");
}

TEST(FileText, SplitsLinesAtEveryLineEnd)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Each of \r\n, \r and \n ends a line; a final line end adds no empty last line, but an empty
    // line inside is kept, so "\r\r\n" gives two empty lines.
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},
        {"\r\r\n", {"", ""}},
    };
    for (const Case& c : cases) {
        const wxArrayString lines = SplitLines(c.text);
        // Copied into std::string so the comparison can print both lists on failure.
        std::vector<std::string> got(lines.begin(), lines.end());
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

TEST(FileText, MissingFileIsNotRead)
{
    wxString text = "stale";
    EXPECT_FALSE(ReadFileText("/nonexistent/strimora/file.txt", &text));
    // The out-parameter is cleared on failure, so a caller never sees text left from before.
    EXPECT_EQ(text, "");
}

// The settings file through the toolkit's INI reader: a damaged file is read
// as far as it is readable, and written back as valid UTF-8 with every key.
TEST(FileTextConvTest, DamagedSettingsFilesKeepWhatTheyHold)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<unsigned> value;  // of param/Title
        size_t unreadable;
    };
    // The UTF-32LE length is written out because the bytes contain NULs: 4 for the mark, then 8
    // four-byte units for the section line and 9 for the Title line.
    const std::vector<Case> cases = {
        {"UTF-32LE with a code point above U+10FFFF",
         B("\xFF\xFE\0\0[\0\0\0p\0\0\0a\0\0\0r\0\0\0a\0\0\0m\0\0\0]\0\0\0\n\0\0\0"
           "T\0\0\0i\0\0\0t\0\0\0l\0\0\0e\0\0\0=\0\0\0\0\0\x11\0" "a\0\0\0\n\0\0\0",
           4 + 8 * 4 + 9 * 4),
         {0xFFFD, 'a'},
         1},
        {"invalid UTF-8", "[param]\nTitle=x\xFFy\nOther=kept\n", {'x', 0xFFFD, 'y'}, 1},
        {"UTF-16LE", B("\xFF\xFE[\0p\0a\0r\0a\0m\0]\0\n\0T\0i\0t\0l\0e\0=\0\xE9\0\n\0", 34), {0xE9}, 0},
    };
    testsupport::ScopedRunDir run;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = wxString::FromUTF8(run.File("settings.ini"));
        testsupport::WriteFile(run.File("settings.ini"), c.bytes);
        // Reset for each case, since the converter adds to this count for the whole life of the
        // config object.
        size_t unreadable = 0;
        {
            // The inner block matters: wxFileConfig writes its changes back when destroyed, so the
            // file is rewritten at the closing brace, before the count and the file are checked.
            wxFileConfig config(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE,
                                FileTextConv(&unreadable));
            wxString value;
            EXPECT_TRUE(config.Read("param/Title", &value));
            EXPECT_EQ(CodePoints(value), c.value);
            // A new key is added so that the file is written back, and every old and new key must
            // be in it.
            config.Write("param/Added", "new");
        }
        EXPECT_EQ(unreadable, c.unreadable);
        // Written back as UTF-8, every key kept.
        const std::string written = testsupport::ReadFile(run.File("settings.ini"));
        // Decoding with Replace and encoding again gives back the same bytes only if nothing had
        // to be replaced, which shows the written file is valid UTF-8.
        EXPECT_EQ(EncodeUtf8(DecodeUtf8(written.data(), written.size(), BadUtf8::Replace)), written);
        EXPECT_EQ(ByteOrderMarkLength(written), 0u);
        EXPECT_NE(written.find("Added=new"), std::string::npos);
        // A second reader, with a converter that keeps no count, must see the same Title, so what
        // was written back is the repaired text.
        wxFileConfig again(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE, FileTextConv());
        wxString value;
        EXPECT_TRUE(again.Read("param/Title", &value));
        EXPECT_EQ(CodePoints(value), c.value);
    }
}
