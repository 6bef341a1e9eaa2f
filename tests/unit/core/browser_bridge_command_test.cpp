// The command lines of browser-bridge: every value reaches the program as
// one argument, whatever it holds; only plain http(s) addresses are pushed.
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/BrowserBridge.h"
#include "core/SyncExecute.h"

using namespace testsupport;

namespace {

// Runs a command line with the bridge replaced by a tool that dumps its
// arguments (NUL-separated); returns them.
std::string ArgumentsOf(const ScopedRunDir& run, const wxString& command)
{
    // A fresh bridge path inside the run folder, which the dumping tool replaces for this call.
    std::string bridge = run.File("cores_macosx/browser-bridge");
    std::string dump = run.File("argv");
    // Both files are removed first: symlink fails if the name already exists, and an old dump must
    // not pass for this run's.
    unlink(bridge.c_str());
    unlink(dump.c_str());
    EXPECT_EQ(symlink((SourceDir() + "/tests/fakes/tools/argv_dump.py").c_str(), bridge.c_str()), 0);
    // Tells the tool which file to write to; it is unset again after the run so later commands do
    // not get it.
    setenv("ARGV_DUMP", dump.c_str(), 1);
    wxString out, err;
    // The command must exit with 0, and it is shown when it does not.
    EXPECT_EQ(SyncExecute(command, &out, &err), 0) << command;
    unsetenv("ARGV_DUMP");
    return ReadFile(dump);
}

// Joins the arguments with a NUL between them and none at the end, matching the dump: {"open",
// "u"} becomes "open\0u".
std::string Args(std::initializer_list<std::string> args)
{
    std::string joined;
    for (const auto& a : args) {
        if (&a != args.begin()) joined += '\0';
        joined += a;
    }
    return joined;
}

// Values that a shell would split, expand or run, plus one that looks like an option, one with a
// line break, and non-ASCII text with blanks.
const char* const kHostile[] = {
    "it's \"q\" $(touch x) `touch y` $HOME \\ ; |",
    "-h",
    "line\nbreak",
    "\xe5\x8b\x95\xe7\x94\xbb and blanks",
};

}  // namespace

TEST(BrowserBridgeCommand, QueryPassesEveryValueAsOneArgument)
{
    ScopedRunDir run;
    // An empty first value adds no --devtools argument at all.
    EXPECT_EQ(ArgumentsOf(run, BrowserBridge::QueryCommand("", "/tmp/u", "/tmp/t")), Args({"query", "/tmp/u", "/tmp/t"}));
    for (const char* value : kHostile) {
        SCOPED_TRACE(value);
        wxString v = wxString::FromUTF8(value);
        // A value that is not empty becomes the argument after --devtools, ahead of "query".
        EXPECT_EQ(ArgumentsOf(run, BrowserBridge::QueryCommand(v, "/tmp/a " + v, "/tmp/b" + v)),
                  Args({"--devtools", value, "query", std::string("/tmp/a ") + value, std::string("/tmp/b") + value}));
    }
    // Files x and y would exist only if a shell had run the substitutions in the first hostile
    // value.
    EXPECT_FALSE(FileExists(run.File("x")));
    EXPECT_FALSE(FileExists(run.File("y")));
}

TEST(BrowserBridgeCommand, OpenPassesTheUrlAsOneArgument)
{
    ScopedRunDir run;
    for (const char* value : kHostile) {
        SCOPED_TRACE(value);
        std::string url = std::string("http://www.yt.localhost/watch?v=a") + value;
        EXPECT_EQ(ArgumentsOf(run, BrowserBridge::OpenCommand(wxString::FromUTF8(url))), Args({"open", url}));
    }
    EXPECT_FALSE(FileExists(run.File("x")));
}

TEST(BrowserBridgeCommand, PushesOnlyPlainHttpAndHttpsAddresses)
{
    // The scheme's letter case does not matter; other schemes, an address with nothing after "//",
    // a leading blank, a line break and a DEL character are all refused.
    struct Case {
        const char* url;
        bool pushed;
    } cases[] = {
        {"http://www.yt.localhost/watch?v=abc", true},
        {"HTTPS://page.localhost/a?b='c'&d=\"e\"", true},
        {"http://page.localhost/\xe5\x8b\x95", true},
        {"javascript:alert(1)", false},
        {"JavaScript:location='http://x/'", false},
        {"file:///etc/passwd", false},
        {"data:text/html,hi", false},
        {"http://", false},
        {"", false},
        {" http://page.localhost/", false},
        {"http://page.localhost/\nsecond", false},
        {"http://page.localhost/\x7f", false},
    };
    for (const auto& c : cases) EXPECT_EQ(BrowserBridge::IsPushableUrl(wxString::FromUTF8(c.url)), c.pushed) << c.url;
}
