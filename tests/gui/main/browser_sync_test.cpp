// The browser sync runs (SyncSafari): what a finished query does to the URL
// fields, the title labels and the HD check, against the fake DevTools
// endpoint with the real bridge; stale result files, a bridge that hangs, a
// window that goes during a run.
#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "BrowserKit.h"
#include "FakeHost.h"
#include "TestSupport.h"
#include "core/WatcherRegistry.h"
#include "ui/main/SyncSafari.h"

using namespace testsupport;
using namespace browserkit;

namespace {

// The four controls a run fills, on a window of their own.
class SyncWindow {
public:
    SyncWindow()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "sync");
        targets.url1 = new wxTextCtrl(frame, wxID_ANY);
        targets.url2 = new wxTextCtrl(frame, wxID_ANY);
        targets.title1 = new wxStaticText(frame, wxID_ANY, "");
        targets.title2 = new wxStaticText(frame, wxID_ANY, "");
    }
    ~SyncWindow() { Close(); }
    void Close()
    {
        if (!frame) return;
        frame->Destroy();
        frame = nullptr;
        RunLoopFor(20);
    }
    void Type(const wxString& text)
    {
        targets.url1->ChangeValue(text);
        targets.url2->ChangeValue(text);
    }

    wxFrame* frame;
    SyncTargets targets;
};

class BrowserSync : public ::testing::Test {
protected:
    void SetUp() override
    {
        SyncSafari::lastSafariTitle.clear();
        UseFakeSiteHosts(site);
    }
    void TearDown() override
    {
        registry.reset();
        SiteHosts::Set(SiteHosts::Defaults());
    }

    wxString Watch(const std::string& id) { return "http://" + site.HostPort("www.yt.localhost") + "/watch?v=" + id; }
    wxString NicoWatch(const std::string& id) { return "http://" + site.HostPort("www.nico.localhost") + "/watch/" + id; }

    void Start(const std::string& endpoint, int timeoutMs = SyncSafari::kDefaultTimeoutMs)
    {
        SyncSafari::Start(registry.get(), window.targets, wxString::FromUTF8(endpoint), inFlight, timeoutMs);
    }
    // One whole run: started, ended, released, its event delivered.
    void RunOnce(const std::string& endpoint)
    {
        Start(endpoint);
        EXPECT_TRUE(*inFlight || registry->Count() == 0);
        ASSERT_TRUE(RunLoopUntil([&] { return registry->Count() == 0; }, 30000)) << "the run never ended";
        EXPECT_FALSE(*inFlight);
        ASSERT_TRUE(HandleQueuedEvents());
    }

    wxString Url1() const { return window.targets.url1->GetValue(); }
    wxString Url2() const { return window.targets.url2->GetValue(); }
    wxString Title1() const { return window.targets.title1->GetLabelText(); }
    wxString Title2() const { return window.targets.title2->GetLabelText(); }

    ScopedRunDir run;
    FakeSite site;
    HdCheckRecorder recorder;
    ScopedFakeHost fake{&recorder};
    SyncWindow window;
    std::unique_ptr<WatcherRegistry> registry = std::make_unique<WatcherRegistry>();
    std::shared_ptr<bool> inFlight = std::make_shared<bool>(false);
};

}  // namespace

// Run after run, as the browser's front page changes.
TEST_F(BrowserSync, FollowsTheFrontPageRunByRun)
{
    struct Step {
        const char* name;
        std::string list;        // what the browser lists
        wxString typed;          // what the user typed into the fields before the run
        wxString url;            // both fields afterwards
        wxString title;          // both labels afterwards
        std::vector<wxString> hd;  // every HD check so far
    };
    const wxString yt = Watch("abc-_9");
    const wxString nico = NicoWatch("sm12");
    const wxString ja = wxString::FromUTF8("\xe5\x8b\x95\xe7\x94\xbb \"q\" <b>");
    const Step steps[] = {
        {"a watch page: fields, labels, one HD check", PageList(yt.ToStdString(), "Tom &amp; Jerry"), "", yt,
         "Tom & Jerry", {yt}},
        {"the same title again: fields set once more, no HD check", PageList(yt.ToStdString(), "Tom &amp; Jerry"),
         "typed", yt, "Tom & Jerry", {yt}},
        {"a page of another site: nothing changes",
         PageList("http://" + site.HostPort("page.localhost").ToStdString() + "/links.html", "Links"), "typed", "typed",
         "Tom & Jerry", {yt}},
        {"no page after a success: nothing changes", "[]", "typed 2", "typed 2", "Tom & Jerry", {yt}},
        {"a watch page of the other site with a new title",
         PageList(nico.ToStdString(), "\\u52d5\\u753b \\\"q\\\" &lt;b&gt;"), "typed 2", nico, ja, {yt, nico}},
        {"a look-alike address: the fragment is not in the host",
         PageList("http://" + site.HostPort("page.localhost").ToStdString() + "/watch?v=abc&h=.yt.localhost", "Fake"),
         "typed 3", "typed 3", ja, {yt, nico}},
        {"an empty title is a new title", PageList(yt.ToStdString(), ""), "", yt, "", {yt, nico, yt}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        SetDevTools(site, "list", s.list);
        window.Type(s.typed);
        RunOnce(DevToolsEndpoint(site));
        EXPECT_EQ(Url1(), s.url);
        EXPECT_EQ(Url2(), s.url);
        EXPECT_EQ(Title1(), s.title);
        EXPECT_EQ(Title2(), s.title);
        EXPECT_EQ(recorder.urls, s.hd);
    }
}

// What an earlier run left in the temp folder is never taken: both files
// are emptied before the query, and with no browser set nothing is asked.
TEST_F(BrowserSync, NeverTakesWhatAnEarlierRunLeft)
{
    SetDevTools(site, "list", "[]");
    for (std::string endpoint : {DevToolsEndpoint(site), std::string()}) {
        SCOPED_TRACE(endpoint.empty() ? "no endpoint set" : "no page");
        WriteFile(run.File("temp/_sync-url.txt"), Watch("stale").ToStdString());
        WriteFile(run.File("temp/_sync-title.txt"), "Stale title");
        window.Type("typed");
        RunOnce(endpoint);
        EXPECT_EQ(Url1(), "typed");
        EXPECT_EQ(Url2(), "typed");
        EXPECT_EQ(Title1(), "");
        EXPECT_TRUE(recorder.urls.empty());
        EXPECT_FALSE(FileExists(run.File("temp/_sync-url.txt")));
        EXPECT_FALSE(FileExists(run.File("temp/_sync-title.txt")));
    }
}

// A bridge that wrote the URL but no title: the fields only.
TEST_F(BrowserSync, WithoutATitleFileSetsTheFieldsOnly)
{
    InstallFakeBridge(run, "while [ \"$1\" != query ]; do shift; done\nprintf '%s' '" + Watch("abc").ToStdString() +
                               "' > \"$2\"");
    RunOnce(DevToolsEndpoint(site));
    EXPECT_EQ(Url1(), Watch("abc"));
    EXPECT_EQ(Url2(), Watch("abc"));
    EXPECT_EQ(Title1(), "");
    EXPECT_TRUE(recorder.urls.empty());
}

// The bridge gets the endpoint and the two absolute result paths, each as
// one argument, and no endpoint option while the setting is unset.
TEST_F(BrowserSync, PassesTheEndpointAndAbsoluteResultFiles)
{
    std::string dump = run.File("argv");
    InstallFakeBridge(run, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dump + "'");
    const std::string files = run.File("temp/_sync-url.txt") + "\n" + run.File("temp/_sync-title.txt") + "\n";
    RunOnce("127.0.0.1:9222");
    EXPECT_EQ(ReadFile(dump), "--devtools\n127.0.0.1:9222\nquery\n" + files);
    RunOnce("");
    EXPECT_EQ(ReadFile(dump), "query\n" + files);
}

// A bridge that never ends is killed after the time-out; nothing changes.
TEST_F(BrowserSync, KillsABridgeThatHangs)
{
    std::string pidFile = run.File("bridge.pid");
    InstallFakeBridge(run, "echo $$ > '" + pidFile + "'\nexec sleep 60");
    window.Type("typed");
    Start(DevToolsEndpoint(site), 1500);
    EXPECT_TRUE(*inFlight);
    pid_t pid = ReadPid(pidFile);
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(ProcessGone(pid));
    ASSERT_TRUE(RunLoopUntil([&] { return registry->Count() == 0; }, 30000));
    EXPECT_FALSE(*inFlight);
    EXPECT_TRUE(WaitUntilGone(pid));
    EXPECT_EQ(Url1(), "typed");
    EXPECT_TRUE(recorder.urls.empty());
}

// The window goes while a run is under way. When the registry goes with it,
// the bridge is killed at once; when the controls go first, the run still
// ends cleanly without touching them.
TEST_F(BrowserSync, EndsCleanlyWhenTheWindowGoesDuringARun)
{
    std::string pidFile = run.File("bridge.pid");
    InstallFakeBridge(run, "echo $$ > '" + pidFile + "'\nexec sleep 60");
    Start(DevToolsEndpoint(site));
    pid_t pid = ReadPid(pidFile);
    ASSERT_GT(pid, 0);
    registry.reset();
    EXPECT_TRUE(WaitUntilGone(pid));
    EXPECT_FALSE(*inFlight);
    window.Close();
    RunLoopFor(50);

    SyncWindow other;
    window.targets = other.targets;
    registry = std::make_unique<WatcherRegistry>();
    InstallFakeBridge(run, "while [ \"$1\" != query ]; do shift; done\nsleep 1\nprintf '%s' '" +
                               Watch("abc").ToStdString() + "' > \"$2\"\nprintf 'Title' > \"$3\"");
    Start(DevToolsEndpoint(site));
    other.Close();
    ASSERT_TRUE(RunLoopUntil([&] { return registry->Count() == 0; }, 30000));
    ASSERT_TRUE(HandleQueuedEvents());
    EXPECT_EQ(recorder.urls, std::vector<wxString>{Watch("abc")});
}
