// Settings files the toolkit's INI reader would fail an assertion on: lines
// it cannot take become comments, are counted, and stay in the file.
#include <gtest/gtest.h>

#include <string>

#include <wx/fileconf.h>

#include "TestSupport.h"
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
    {"lines the reader skips itself stay", "[param\nno equals\n[param]\nA=1\n",
     "[param\nno equals\n[param]\nA=1\n", 0},
    {"a NUL ends a line for the reader", std::string("[a\0]\n[a]\n=\0x\n", 13), std::string("[a\0]\n[a]\n;=\0x\n", 14), 1},
};

TEST(SettingsLines, LinesTheReaderCannotTakeBecomeComments)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        size_t unreadable = 0;
        const wxString text(c.text.data(), wxConvUTF8, c.text.size());
        const wxString readable = ReadableSettingsText(text, &unreadable);
        EXPECT_EQ(std::string(readable.utf8_str().data(), readable.utf8_str().length()), c.readable);
        EXPECT_EQ(unreadable, c.unreadable);
    }
}

// Through the toolkit's reader: no assertion (the test program fails on
// one), what is readable is read, and the file keeps every line.
TEST(SettingsLines, TheReaderTakesThemWithoutAssertion)
{
    testsupport::ScopedRunDir run;
    const std::string path = run.File("settings.ini");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(path, c.text);
        size_t unreadable = 0;
        {
            wxFileConfig config(wxEmptyString, wxEmptyString, wxString::FromUTF8(path), wxEmptyString,
                                wxCONFIG_USE_LOCAL_FILE, FileTextConv(&unreadable, ReadableSettingsText));
            config.Write("param/Written", "yes");
        }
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

}  // namespace
