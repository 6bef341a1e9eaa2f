// browser-bridge against a fake DevTools endpoint (the fake site's
// /json/list on 127.0.0.1) and, when installed, a real headless Chromium.
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeDevTools.h"
#include "HeadlessChromium.h"
#include "TestSupport.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"

using namespace testsupport;

namespace {

// Path of the browser-bridge program under the run directory; every test runs this binary as its
// own process.
std::string Bridge()
{
    return RunDir() + "/cores_macosx/browser-bridge";
}

// Runs the bridge with the arguments (each quoted); returns its exit code.
int RunBridge(const std::vector<std::string>& args)
{
    // Each part goes through QuoteSingle so that a URL with quotes, $(...), backticks, blanks or a
    // semicolon reaches the bridge as one argument; HandsTheUrlOverAsOneArgument depends on this.
    wxString command = QuoteSingle(Bridge());
    for (const auto& a : args) command += " " + QuoteSingle(wxString::FromUTF8(a));
    wxString out, err;
    // Standard output and error are collected but never looked at; only the exit status matters to
    // the tests.
    int status = SyncExecute(command, &out, &err);
    // A bridge killed by a signal yields -1, which no test expects, so a crash fails the check
    // instead of passing as exit 0 or 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives each test a fresh temporary directory and the two paths that query writes to: one for the
// front page's URL and one for its title.
class BridgeQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = MakeTempDir("bridge-");
        m_url = m_dir + "/_sync-url.txt";
        m_title = m_dir + "/_sync-title.txt";
    }
    // Removing the tree also removes any output files the bridge wrote.
    void TearDown() override { RemoveTree(m_dir); }

    int Query(const std::string& endpoint)
    {
        std::vector<std::string> args;
        // An empty endpoint leaves out --devtools entirely; the "no endpoint set" case uses this
        // to check that the bridge writes nothing when it is given none.
        if (!endpoint.empty()) args = {"--devtools", endpoint};
        args.insert(args.end(), {"query", m_url, m_title});
        return RunBridge(args);
    }

    std::string m_dir, m_url, m_title;
};

}  // namespace

// What the browser lists, and what lands in the two files.
TEST_F(BridgeQuery, WritesTheFrontPageUrlAndTitle)
{
    FakeSite site;
    struct Case {
        const char* name;
        std::string list;
        std::string url;
        std::string title;
    } cases[] = {
        {"plain", R"([{"type":"page","url":"http://www.yt.localhost/watch?v=abc","title":"Plain title"}])",
         "http://www.yt.localhost/watch?v=abc", "Plain title"},
        {"raw UTF-8", "[{\"type\":\"page\",\"url\":\"http://www.nico.localhost/watch/sm9\",\"title\":\"\xe5\x8b\x95\xe7\x94\xbb caf\xc3\xa9\"}]",
         "http://www.nico.localhost/watch/sm9", "\xe5\x8b\x95\xe7\x94\xbb caf\xc3\xa9"},
        {"escapes and a surrogate pair",
         R"([{"title":"caf\u00e9 \"q\" back\\slash \/ \u52d5\ud83d\ude00","type":"page","url":"http:\/\/x.localhost\/a?b=1&c=2"}])",
         "http://x.localhost/a?b=1&c=2", "caf\xc3\xa9 \"q\" back\\slash / \xe5\x8b\x95\xf0\x9f\x98\x80"},
        {"line breaks become blanks", R"([{"type":"page","url":"http://a.localhost/","title":"one\ntwo\r\tthree"}])",
         "http://a.localhost/", "one two  three"},
        {"HTML-escaped title as the browser lists it",
         R"([{"type":"page","url":"http://a.localhost/","title":"Tom &amp; Jerry &lt;b&gt; &quot;x&quot; &#39;y&#39; &amp;lt;"}])",
         "http://a.localhost/", "Tom & Jerry <b> \"x\" 'y' &lt;"},
        {"lone surrogate", R"([{"type":"page","url":"http://a.localhost/","title":"a\ud800b\udc00"}])",
         "http://a.localhost/", "a\xef\xbf\xbd" "b\xef\xbf\xbd"},
        {"the first page, after other kinds",
         R"([{"type":"service_worker","url":"http://sw.localhost/","title":"sw"},
             {"type":"page","url":"http://first.localhost/","title":"first","extra":[1,2.5e3,null,true,{"k":false}]},
             {"type":"page","url":"http://second.localhost/","title":"second"}])",
         "http://first.localhost/", "first"},
        {"no title", R"([{"type":"page","url":"http://a.localhost/"}])", "http://a.localhost/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new directory so that a file left by an earlier case cannot match;
        // m_url and m_title are rebuilt because they still point into the old directory.
        RemoveTree(m_dir);
        m_dir = MakeTempDir("bridge-");
        m_url = m_dir + "/_sync-url.txt";
        m_title = m_dir + "/_sync-title.txt";
        // The fake site's /json/list now serves this case's list.
        SetDevTools(site, "list", c.list);
        EXPECT_EQ(Query(DevToolsEndpoint(site)), 0);
        EXPECT_EQ(ReadFile(m_url), c.url);
        // Checked on its own so that the no-title case proves an empty title file was written,
        // rather than none at all.
        EXPECT_TRUE(FileExists(m_title));
        EXPECT_EQ(ReadFile(m_title), c.title);
    }
}

// No browser, no page, or an answer that is not a list: nothing is written
// (files an earlier run left stay as they are) and the exit status is 0.
TEST_F(BridgeQuery, WritesNothingWithoutADocument)
{
    FakeSite site;
    struct Case {
        const char* name;
        std::string list;
        std::string status;
        std::string endpoint;
    } cases[] = {
        {"empty list", "[]", "200", DevToolsEndpoint(site)},
        {"no page", R"([{"type":"background_page","url":"http://a/","title":"t"}])", "200", DevToolsEndpoint(site)},
        {"page without URL", R"([{"type":"page","url":"","title":"t"}])", "200", DevToolsEndpoint(site)},
        {"URL with a line break", R"([{"type":"page","url":"http://a/\nx","title":"t"}])", "200", DevToolsEndpoint(site)},
        {"not JSON", "<html>hello</html>", "200", DevToolsEndpoint(site)},
        {"cut JSON", R"([{"type":"page","url":"http://a/")", "200", DevToolsEndpoint(site)},
        {"raw control character", "[{\"type\":\"page\",\"url\":\"http://a/\",\"title\":\"a\x01\"}]", "200", DevToolsEndpoint(site)},
        {"error status", R"([{"type":"page","url":"http://a/","title":"t"}])", "500", DevToolsEndpoint(site)},
        {"nothing listens", "[]", "200", "127.0.0.1:" + std::to_string(ClosedPort())},
        {"no endpoint set", "[]", "200", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetDevTools(site, "list", c.list);
        // List and status are both set on every pass, so no case depends on what the case before
        // it left on the fake site.
        SetDevTools(site, "status", c.status);
        // Files from an earlier run are planted first; the bridge must leave them untouched,
        // neither truncating nor overwriting them.
        WriteFile(m_url, "earlier url");
        WriteFile(m_title, "earlier title");
        EXPECT_EQ(Query(c.endpoint), 0);
        EXPECT_EQ(ReadFile(m_url), "earlier url");
        EXPECT_EQ(ReadFile(m_title), "earlier title");
        // The same query then runs with no files present, and it must not create them either.
        unlink(m_url.c_str());
        unlink(m_title.c_str());
        EXPECT_EQ(Query(c.endpoint), 0);
        EXPECT_FALSE(FileExists(m_url));
        EXPECT_FALSE(FileExists(m_title));
    }
}

// An endpoint that accepts and never answers: the bridge gives up by itself.
TEST_F(BridgeQuery, GivesUpOnAnEndpointThatNeverAnswers)
{
    FakeSite site;
    SetDevTools(site, "list", R"([{"type":"page","url":"http://a/","title":"t"}])");
    // The fake endpoint holds its answer back; the test can only finish because the bridge stops
    // waiting by itself, still exiting 0 and writing nothing.
    SetDevTools(site, "hang", "60");
    EXPECT_EQ(Query(DevToolsEndpoint(site)), 0);
    EXPECT_FALSE(FileExists(m_url));
    EXPECT_FALSE(FileExists(m_title));
}

TEST_F(BridgeQuery, RefusesAMalformedEndpointAndWrongArguments)
{
    // These endpoints lack a host or a port, have a port above 65535, contain a blank, or leave a
    // bracket unclosed; each is refused with exit 2 and produces no output file.
    for (const char* endpoint : {"nohostport", "127.0.0.1:", ":9222", "127.0.0.1:99999", "a b:1", "[::1:5"}) {
        SCOPED_TRACE(endpoint);
        EXPECT_EQ(Query(endpoint), 2);
        EXPECT_FALSE(FileExists(m_url));
    }
    // Exit 2 also covers no arguments, a query missing its title path, an unknown option and an
    // unknown command word.
    EXPECT_EQ(RunBridge({}), 2);
    EXPECT_EQ(RunBridge({"query", m_url}), 2);
    EXPECT_EQ(RunBridge({"--bogus", "query", m_url, m_title}), 2);
    EXPECT_EQ(RunBridge({"fetch", "http://a/"}), 2);
}

namespace {

// Points ARGV_DUMP at a file in a fresh directory; the tests read that file to see what the opener
// was handed.
class BridgeOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = MakeTempDir("bridge-open-");
        m_dump = m_dir + "/argv";
        setenv("ARGV_DUMP", m_dump.c_str(), 1);
    }
    void TearDown() override
    {
        // Unset so that later tests in this process do not see the variable.
        unsetenv("ARGV_DUMP");
        RemoveTree(m_dir);
    }

    int Open(const std::string& url, const std::string& opener = SourceDir() + "/tests/fakes/tools/argv_dump.py")
    {
        return RunBridge({"--opener", opener, "open", url});
    }

    // The opener runs detached: wait for its dump.
    bool WaitForDump()
    {
        // The bridge returns before the detached opener finishes, so the event loop runs for up to
        // 10000 ms until the dump appears.
        return RunLoopUntil([&] { return FileExists(m_dump); }, 10000);
    }

    std::string m_dir, m_dump;
};

}  // namespace

// Only http and https reach the opener; nothing else runs it.
TEST_F(BridgeOpen, RefusesEverythingButHttpAndHttps)
{
    for (const char* url : {"javascript:alert(document.cookie)", "JavaScript:location='http://x/'", "file:///etc/passwd",
                            "ftp://a.localhost/", "data:text/html,hi", "http://", "https://", "", "-http://a/",
                            "http://a.localhost/\nsecond line", "www.yt.localhost/watch?v=a"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(Open(url), 2);
    }
    // Waits 200 ms after the last refusal so that an opener, had one been started, would have had
    // time to write its dump.
    RunLoopFor(200);
    EXPECT_FALSE(FileExists(m_dump));
}

// The URL reaches the opener as its one argument, byte for byte.
TEST_F(BridgeOpen, HandsTheUrlOverAsOneArgument)
{
    // Quotes, command substitution, backticks, a blank and a semicolon, then an upper-case scheme
    // with raw UTF-8; each must arrive unchanged, so nothing on the way may let a shell split the
    // URL or run any of it.
    const std::string urls[] = {
        "http://www.yt.localhost/watch?v=a'b\"c$(touch x)`y` z;rm -rf ~",
        "HTTPS://page.localhost/\xe5\x8b\x95\xe7\x94\xbb?q=a&b=c",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        // Removes the previous URL's dump so that WaitForDump waits for this one.
        unlink(m_dump.c_str());
        EXPECT_EQ(Open(url), 0);
        ASSERT_TRUE(WaitForDump());
        // The file can exist before the opener has finished writing it; this waits up to 5000 ms
        // for the full URL, and the next line reports any difference.
        RunLoopUntil([&] { return ReadFile(m_dump) == url; }, 5000);
        EXPECT_EQ(ReadFile(m_dump), url);
    }
}

TEST_F(BridgeOpen, ReportsAnOpenerThatCannotRun)
{
    // A missing opener gives exit 1, which is distinct from the 2 used for refused arguments.
    EXPECT_EQ(Open("http://a.localhost/", m_dir + "/no-such-opener"), 1);
}

TEST_F(BridgeQuery, ReadsTheFrontPageOfARealBrowser)
{
    if (access(HeadlessChromium::kProgram, X_OK) != 0) GTEST_SKIP() << "chromium is not installed (apt-get install chromium)";
    FakeSite site;
    std::string page = "http://page.localhost:" + std::to_string(site.HttpPort()) + "/links.html";
    HeadlessChromium browser(page);
    std::string endpoint = browser.Endpoint();
    ASSERT_FALSE(endpoint.empty()) << "chromium did not open its DevTools port";
    // Each try removes the title file first, so a title from an earlier try cannot satisfy the
    // check; tries continue for up to 30000 ms until the page has loaded and its title is listed.
    bool loaded = RunLoopUntil(
        [&] {
            unlink(m_title.c_str());
            return Query(endpoint) == 0 && ReadFile(m_title) == "Links & videos";
        },
        30000);
    EXPECT_TRUE(loaded) << "title: " << ReadFile(m_title);
    // The URL file must hold exactly the address the browser was opened with.
    EXPECT_EQ(ReadFile(m_url), page);
}
