// Settings files the toolkit's INI reader would warn or fail an assertion
// on: each such line becomes a form the reader takes without a word (a
// comment, or the line mended where the value stays plain), is counted, and
// stays in the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/fileconf.h>
#include <wx/log.h>

#include "TestSupport.h"
#include "core/FileText.h"
#include "core/FileTextConv.h"
#include "ui/main/SettingsLines.h"

namespace {

struct Case {
    const char* name;
    std::string text;
    std::string readable;
    size_t unreadable;
};

const Case kCases[] = {
    {"sound lines stay", "[param]\nA=1\n; note\n\n[other]\nB = 2\n", "[param]\nA=1\n; note\n\n[other]\nB = 2\n", 0},
    {"a group named twice: its second section", "[param]\nA=1\n[param]\nB=2\n# c\n[x]\nC=3\n",
     "[param]\nA=1\n;[param]\n;B=2\n# c\n[x]\nC=3\n", 2},
    {"letter case and paths name the same group", "[a]\n[A]\nk=1\n[b/../a]\n[./b]\nm=2\n",
     "[a]\n;[A]\n;k=1\n;[b/../a]\n[./b]\nm=2\n", 3},
    {"an empty entry name", "[param]\n=v\n  \t= w\nA=1\n", "[param]\n;=v\n;  \t= w\nA=1\n", 2},
    {"an escaped name is not empty", "[param]\n\\==v\n", "[param]\n\\==v\n", 0},
    {"an escape before a blank alone is", "[param]\n\\ =v\n", "[param]\n;\\ =v\n", 1},
    {"the root group may come again", "[]\nk=1\n[/]\nk2=2\n", "[]\nk=1\n[/]\nk2=2\n", 0},
    {"a header without its bracket: its section", "[param\nA=1\n[param]\nA=2\n", ";[param\n;A=1\n[param]\nA=2\n",
     2},
    {"a line that is no entry", "[param]\nno equals\nA=1\n", "[param]\n;no equals\nA=1\n", 1},
    // What the reader does not read goes: written back, a NUL would cut the
    // line short.
    {"a NUL ends a line for the reader", std::string("[a\0]\n[a]\n=\0x\nk=ab\0cd\n", 21), ";[a\n[a]\n;=\nk=ab\n", 3},
    // What the reader's unquoting warns of: a quote before the end of a
    // quoted value, a backslash at the end.
    {"a quoted value with text after it", "[param]\nDestFolder=\"/home/me/Videos\" b\nA=1\n",
     "[param]\n;DestFolder=\"/home/me/Videos\" b\nA=1\n", 1},
    {"stray bytes after an empty quoted value", "c=\"\"\xD2\n", ";c=\"\"\xEF\xBF\xBD\n", 2},
    {"quotes in the middle", "a=\"x\"y\"\nb=\"\" \"\"\n", ";a=\"x\"y\"\n;b=\"\" \"\"\n", 2},
    {"blanks after the closing quote", "a=\"x y\"  \t\n", "a=\"x y\"\n", 1},
    {"a backslash at the end", "a=abc\\\nb=\"q\\\n", "a=abc\nb=\"q\n", 2},
    {"quotes and escapes the reader takes", "a=\\\"x\"y\nb=x\"y\"\nc=\"q\\\"r\"\nd=\"\"\ne=\"\nf=a\\\\\n",
     "a=\\\"x\"y\nb=x\"y\"\nc=\"q\\\"r\"\nd=\"\"\ne=\"\nf=a\\\\\n", 0},
    // What the header rules warn of.
    {"text after a header", "[param] x\nA=1\n[b]\t; note\n", "[param] ;x\nA=1\n[b]\t; note\n", 1},
    {"a header above the root", "[..]\nk=1\n[a/../..]\n[a]\nk=2\n", ";[..]\n;k=1\n;[a/../..]\n[a]\nk=2\n", 3},
    // What the entry rules warn of, or the program's own write at exit would.
    {"a name the group already has: the last value stays", "A=1\na=2\n[g]\nA=3\n[]\nA=4\n",
     ";A=1\n;a=2\n[g]\nA=3\n[]\nA=4\n", 2},
    {"a locked entry loses its lock, not its value", "[param]\n!DestFolder=/srv/videos\n\\!B=2\n",
     "[param]\nDestFolder=/srv/videos\nB=2\n", 2},
    {"a locked name the group already has: the last value stays", "A=1\n!a=2\n", ";A=1\na=2\n", 2},
    {"a name that is empty or still locked without its lock", "!=3\n! =4\n!!A=1\n\\!!B=2\n",
     ";!=3\n;! =4\n;!!A=1\n;\\!!B=2\n", 4},
    {"a locked name that would start the file with a byte-order mark",
     "!\xEF\xBB\xBFk=1\n!\xEF\xBB\xBFm=2\n", ";!\xEF\xBB\xBFk=1\n\xEF\xBB\xBFm=2\n", 2},
    // Written back, a U+FEFF at the start would read as a byte-order mark.
    {"byte-order marks after the first", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[a]\nk=1\n", "[a]\nk=1\n", 1},
};

// The text as the program reads the file: bytes decoded, then the lines.
std::string Readable(const std::string& bytes, size_t* unreadable)
{
    const wxString readable = ReadableSettingsText(DecodeFileText(bytes, unreadable), unreadable);
    return EncodeUtf8(readable);
}

// Records what the toolkit logs as a warning or an error.
class LoggedProblems : public wxLog {
public:
    LoggedProblems() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LoggedProblems() override { wxLog::SetActiveTarget(m_previous); }
    LoggedProblems(const LoggedProblems&) = delete;
    LoggedProblems& operator=(const LoggedProblems&) = delete;

    std::vector<wxString> messages;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning) messages.push_back(message);
    }

private:
    wxLog* m_previous;
};

TEST(SettingsLines, LinesTheReaderCannotTakeBecomeComments)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        size_t unreadable = 0;
        EXPECT_EQ(Readable(c.text, &unreadable), c.readable);
        EXPECT_EQ(unreadable, c.unreadable);
        // What it gives is taken as it is: the file written back at exit
        // reads the same.
        size_t again = 0;
        EXPECT_EQ(Readable(c.readable, &again), c.readable);
        EXPECT_EQ(again, 0u);
    }
}

// Through the toolkit's reader: no assertion (the test program fails on
// one), no warning, what is readable is read, and the file keeps every line
// and reads back as it was written.
TEST(SettingsLines, TheReaderTakesThemWithoutAssertion)
{
    testsupport::ScopedRunDir run;
    const std::string path = run.File("settings.ini");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(path, c.text);
        size_t unreadable = 0;
        LoggedProblems logged;
        {
            wxFileConfig config(wxEmptyString, wxEmptyString, wxString::FromUTF8(path), wxEmptyString,
                                wxCONFIG_USE_LOCAL_FILE, FileTextConv(&unreadable, ReadableSettingsText));
            config.Write("param/Written", "yes");
        }
        {
            wxFileConfig again(wxEmptyString, wxEmptyString, wxString::FromUTF8(path), wxEmptyString,
                               wxCONFIG_USE_LOCAL_FILE, FileTextConv(nullptr, ReadableSettingsText));
            EXPECT_TRUE(again.HasEntry("param/Written"));
        }
        for (const wxString& message : logged.messages) ADD_FAILURE() << message;
        EXPECT_EQ(unreadable, c.unreadable);
        const std::string written = testsupport::ReadFile(path);
        EXPECT_NE(written.find("Written=yes"), std::string::npos);
        // Every line of the readable text is in the file, commented or not.
        size_t start = 0;
        while (start < c.readable.size()) {
            const size_t end = c.readable.find('\n', start);
            const std::string line = c.readable.substr(start, end - start);
            EXPECT_NE(written.find(line), std::string::npos) << line;
            start = end + 1;
        }
    }
    testsupport::WriteFile(path, "[param]\nA=1\n[param]\nA=2\nB=3\n");
    wxFileConfig config(wxEmptyString, wxEmptyString, wxString::FromUTF8(path), wxEmptyString, wxCONFIG_USE_LOCAL_FILE,
                        FileTextConv(nullptr, ReadableSettingsText));
    wxString value;
    EXPECT_TRUE(config.Read("param/A", &value));
    EXPECT_EQ(value, "1");
    EXPECT_FALSE(config.HasEntry("param/B"));
}

// Sound lines, and lines mended in place, keep the values the user wrote.
TEST(SettingsLines, ValuesStay)
{
    struct Value {
        const char* key;
        const char* value;
    };
    const std::string text =
        "Top=1\n"
        "[param] x\n"
        "DestFolder=/home/me/Videos\n"
        "Quoted=\"  two  \"   \n"
        "Escapes=a\\tb\\\\c\\\"d\n"
        "Ending=abc\\\n"
        "Spaced = v w \n"
        "Bad=\"x\" y\n"
        "Bad=again\n"
        "!Locked=/srv/videos\n"
        "[Other]\n"
        "Mail=me@example.com\n";
    const Value values[] = {
        {"Top", "1"},
        {"param/DestFolder", "/home/me/Videos"},
        {"param/Quoted", "  two  "},
        {"param/Escapes", "a\tb\\c\"d"},
        {"param/Ending", "abc"},
        {"param/Spaced", "v w "},
        {"param/Locked", "/srv/videos"},
        {"other/Mail", "me@example.com"},
        // A value that would be a guess is not read; a later line of its
        // name is.
        {"param/Bad", "again"},
    };
    testsupport::ScopedRunDir run;
    const std::string path = run.File("settings.ini");
    testsupport::WriteFile(path, text);
    wxFileConfig config(wxEmptyString, wxEmptyString, wxString::FromUTF8(path), wxEmptyString, wxCONFIG_USE_LOCAL_FILE,
                        FileTextConv(nullptr, ReadableSettingsText));
    config.SetExpandEnvVars(false);
    for (const Value& v : values) {
        SCOPED_TRACE(v.key);
        wxString value;
        EXPECT_TRUE(config.Read(v.key, &value));
        EXPECT_EQ(value, wxString::FromUTF8(v.value));
    }
}

}  // namespace
