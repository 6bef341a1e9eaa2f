// Settings files the toolkit's INI reader would warn or fail an assertion
// on: each such line becomes a form the reader takes without a word (a
// comment, or the line mended where the value stays plain), is counted, and
// stays in the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/arrstr.h>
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
    // A group named again: its header becomes a comment, and its section
    // joins the group's first one, with the comments above its header; the
    // comments below stay with the header after them.
    {"a group named twice: its second section", "[param]\nA=1\n[param]\nB=2\n# c\n[x]\nC=3\n",
     "[param]\nA=1\n;[param]\nB=2\n# c\n[x]\nC=3\n", 1},
    {"a group named twice: the second section moves to the first",
     "[param]\nA=1\n\n; the next group\n[x]\nC=3\n\n; added\n[param]\nB=2\n; inner\nD=4\n\n; last\n",
     "[param]\nA=1\n\n; added\n;[param]\nB=2\n; inner\nD=4\n\n; the next group\n[x]\nC=3\n\n; last\n", 1},
    {"a name in both sections: the later value", "[param]\nA=1\nB=1\n[x]\n[param]\na=2\n",
     "[param]\n;A=1\nB=1\n;[param]\na=2\n[x]\n", 2},
    {"letter case and paths name the same group", "[a]\n[A]\nk=1\n[b/../a]\n[./b]\nm=2\n",
     "[a]\n;[A]\nk=1\n;[b/../a]\n[./b]\nm=2\n", 2},
    {"a third section follows the second", "[a]\nk=1\n[b]\n[A]\nm=2\n[c]\n[b/../a] x\nk=3\n",
     "[a]\n;k=1\n;[A]\nm=2\n;[b/../a] x\nk=3\n[b]\n[c]\n", 3},
    {"a subgroup named twice", "[a]\n[a/b]\nk=1\n[c]\n[a/B]\nk=2\n[a]\nm=1\n",
     "[a]\n;[a]\nm=1\n[a/b]\n;k=1\n;[a/B]\nk=2\n[c]\n", 3},
    {"a header without its bracket ends the section that moves", "[p]\nA=1\n[q]\n[p]\nB=2\n[p\nC=3\n",
     "[p]\nA=1\n;[p]\nB=2\n[q]\n;[p\n;C=3\n", 3},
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
    {"a header above the root names no group's first section", "[b/../../a]\nk=1\n[a]\nk=2\n",
     ";[b/../../a]\n;k=1\n[a]\nk=2\n", 2},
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
    EXPECT_EQ(value, "2");
    EXPECT_TRUE(config.Read("param/B", &value));
    EXPECT_EQ(value, "3");
}

// A block with its own header added to a file that has that group already,
// as a user pastes one: the toolkit's reader takes every block into the
// group, a name of two blocks with the later value, and the file written
// back holds the group's header once.
TEST(SettingsLines, AGroupGivenAgainIsReadAsOne)
{
    struct Value {
        const char* key;
        const char* value;
    };
    struct GroupCase {
        const char* name;
        std::string text;
        std::vector<Value> values;
        std::vector<wxString> headers;  // of the file written back, in order
    };
    const GroupCase cases[] = {
        {"the hosts given again",
         "[param]\nHostYouTube=www.youtube.com\nDestFolder=/v\n\n[other]\nk=1\n\n"
         "; test site\n[param]\nHostYouTube=www.yt.localhost:8080\nHostNico=www.nico.localhost:8080\n",
         {{"param/HostYouTube", "www.yt.localhost:8080"},
          {"param/HostNico", "www.nico.localhost:8080"},
          {"param/DestFolder", "/v"},
          {"other/k", "1"}},
         {"[param]", "[other]"}},
        {"three times, in other letter cases and paths",
         "[param]\nA=1\n[x]\n[PARAM]\nA=2\nB=2\n[x/../param]\nB=3\n",
         {{"param/A", "2"}, {"param/B", "3"}},
         {"[param]", "[x]"}},
        {"a subgroup",
         "[a/b]\nk=1\n[c]\nk=c\n[a/b]\nm=2\n",
         {{"a/b/k", "1"}, {"a/b/m", "2"}, {"c/k", "c"}},
         {"[a/b]", "[c]", "[param]"}},
    };
    testsupport::ScopedRunDir run;
    const std::string path = run.File("settings.ini");
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(path, c.text);
        {
            wxFileConfig config(wxEmptyString, wxEmptyString, wxString::FromUTF8(path), wxEmptyString,
                                wxCONFIG_USE_LOCAL_FILE, FileTextConv(nullptr, ReadableSettingsText));
            for (const Value& v : c.values) {
                wxString value;
                EXPECT_TRUE(config.Read(v.key, &value)) << v.key;
                EXPECT_EQ(value, v.value) << v.key;
            }
            config.Write("param/Written", "yes");
        }
        const std::string written = testsupport::ReadFile(path);
        std::vector<wxString> headers;
        for (const wxString& line : wxSplit(wxString::FromUTF8(written), '\n', '\0'))
            if (line.StartsWith("[")) headers.push_back(line);
        EXPECT_EQ(headers, c.headers) << written;
    }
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
