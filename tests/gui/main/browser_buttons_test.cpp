// The main window's side of the browser integration: the two "Sync Browser"
// boxes, the sync timer's one run at a time, the "Syn" buttons that push a
// URL into the browser and "Add links from page".
#include <unistd.h>

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "BrowserKit.h"
#include "FakeHost.h"
#include "MainWindowKit.h"
#include "TestSupport.h"
#include "core/WatcherRegistry.h"
#include "ui/dialogs/dlgLinks.h"
#include "ui/main/BrowserIntegration.h"
#include "ui/main/LinksFromPage.h"
#include "ui/main/SyncSafari.h"

using namespace testsupport;
using namespace browserkit;

namespace {

class MainWindowBrowser : public mainkit::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SyncSafari::lastSafariTitle.clear();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SiteHosts::Set(SiteHosts::Defaults());
    }

    // The window, with both sites and the browser's endpoint on the fake site.
    frmMain* Open(const std::string& endpoint)
    {
        mainkit::WriteSettingsFile({{"HostYouTube", site.HostPort("www.yt.localhost").ToStdString()},
                                    {"HostNico", site.HostPort("www.nico.localhost").ToStdString()},
                                    {"SiteFragmentYouTube", ".yt.localhost"},
                                    {"SiteFragmentNico", "nico."},
                                    {"BrowserDevTools", endpoint}});
        return OpenWindow();
    }

    wxString Watch(const std::string& id) { return "http://" + site.HostPort("www.yt.localhost") + "/watch?v=" + id; }

    // A click on a check box, as the toolkit delivers it.
    void Click(wxCheckBox* box)
    {
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(box->GetValue());
        box->GetEventHandler()->ProcessEvent(event);
    }
    void Click(wxWindowID button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button);
        window->GetEventHandler()->ProcessEvent(event);
    }

    // The links dialog that is being shown modally, if any: not one that
    // an earlier step destroyed and the toolkit has yet to delete.
    static dlgLinks* ModalLinksDialog()
    {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<dlgLinks*>(top);
            if (dialog && dialog->IsModal() && !dialog->IsBeingDeleted()) return dialog;
        }
        return nullptr;
    }

    bool WaitForRunEnd()
    {
        bool ended = RunLoopUntil([&] { return !window->m_SyncTimer->IsRunInFlight(); }, 30000);
        return HandleQueuedEvents() && ended;
    }

    FakeSite site;
    HdCheckRecorder recorder;
    ScopedFakeHost fake{&recorder};
};

}  // namespace

// Clicking either box gives the other its state and asks the browser at
// once; unchecked, a tick asks nothing.
TEST_F(MainWindowBrowser, SyncBoxesMirrorEachOtherAndRunATickAtOnce)
{
    SetDevTools(site, "list", PageList(Watch("abc").ToStdString(), "Title"));
    frmMain* w = Open(DevToolsEndpoint(site));
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "the Batch page's box" : "the Simple page's box");
        wxCheckBox* clicked = second ? w->m_CheckSync2 : w->m_CheckSync;
        wxCheckBox* other = second ? w->m_CheckSync : w->m_CheckSync2;
        w->m_TextURL->ChangeValue("typed");
        w->m_TextURL2->ChangeValue("typed");
        SyncSafari::lastSafariTitle.clear();
        recorder.urls.clear();

        Click(clicked);
        EXPECT_TRUE(other->GetValue());
        EXPECT_TRUE(w->m_SyncTimer->IsRunInFlight());
        ASSERT_TRUE(WaitForRunEnd());
        EXPECT_EQ(w->m_TextURL->GetValue(), Watch("abc"));
        EXPECT_EQ(w->m_TextURL2->GetValue(), Watch("abc"));
        EXPECT_EQ(w->m_StaticTitle->GetLabelText(), "Title");
        EXPECT_EQ(w->m_StaticTitle2->GetLabelText(), "Title");
        EXPECT_EQ(recorder.urls, std::vector<wxString>{Watch("abc")});

        Click(clicked);
        EXPECT_FALSE(other->GetValue());
        EXPECT_FALSE(w->m_SyncTimer->IsRunInFlight());
        w->m_SyncTimer->Notify();
        EXPECT_FALSE(w->m_SyncTimer->IsRunInFlight());
    }
}

// While a run is under way no tick starts another; a run that hangs is
// killed, and the next tick starts a new one.
TEST_F(MainWindowBrowser, OnlyOneSyncRunAtATime)
{
    std::string starts = runDir.File("starts");
    InstallFakeBridge(runDir, "echo started >> '" + starts + "'\nexec sleep 60");
    frmMain* w = Open(DevToolsEndpoint(site));
    w->m_SyncTimer->SetRunTimeout(1500);
    Click(w->m_CheckSync);
    for (int i = 0; i < 3; ++i) w->m_SyncTimer->Notify();
    EXPECT_TRUE(w->m_SyncTimer->IsRunInFlight());
    EXPECT_EQ(w->m_Watchers->Count(), 1u);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(ReadFile(starts), "started\n");
    w->m_SyncTimer->Notify();
    EXPECT_TRUE(w->m_SyncTimer->IsRunInFlight());
    RunLoopUntil([&] { return ReadFile(starts) == "started\nstarted\n"; }, 10000);
    EXPECT_EQ(ReadFile(starts), "started\nstarted\n");
}

// A real browser showing a watch page of the fake site: with the box
// checked, the sync fills both URL fields and titles and queues one HD check.
TEST_F(MainWindowBrowser, FollowsARealBrowserWhileTheBoxIsChecked)
{
    if (access(HeadlessChromium::kProgram, X_OK) != 0)
        GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
    const wxString page = Watch("fast");
    HeadlessChromium browser(page.ToStdString());
    std::string endpoint = browser.Endpoint();
    ASSERT_FALSE(endpoint.empty()) << "chromium did not open its DevTools port";
    ASSERT_TRUE(browser.WaitForTitle(endpoint, "fast - YouTube")) << "the browser never showed the watch page";

    frmMain* w = Open(endpoint);
    Click(w->m_CheckSync);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(w->m_TextURL->GetValue(), page);
    EXPECT_EQ(w->m_TextURL2->GetValue(), page);
    EXPECT_EQ(w->m_StaticTitle->GetLabelText(), "fast - YouTube");
    EXPECT_EQ(w->m_StaticTitle2->GetLabelText(), "fast - YouTube");
    EXPECT_EQ(recorder.urls, std::vector<wxString>{page});
}

// Closing the window while a run hangs ends the bridge with it.
TEST_F(MainWindowBrowser, ClosingTheWindowEndsARunningSync)
{
    std::string pidFile = runDir.File("bridge.pid");
    InstallFakeBridge(runDir, "echo $$ > '" + pidFile + "'\nexec sleep 60");
    frmMain* w = Open(DevToolsEndpoint(site));
    Click(w->m_CheckSync);
    pid_t pid = ReadPid(pidFile);
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(ProcessGone(pid));
    CloseWindow();
    EXPECT_TRUE(WaitUntilGone(pid));
}

// Both "Syn" buttons push the Simple page's URL, or the Batch page's while
// the first is empty; only plain http(s) addresses are pushed, each as one
// argument.
TEST_F(MainWindowBrowser, SynButtonsPushTheUrlIntoTheBrowser)
{
    std::string pushed = runDir.File("pushed");
    InstallFakeBridge(runDir, "printf '%s|' \"$@\" >> '" + pushed + "'\nprintf '\\n' >> '" + pushed + "'");
    frmMain* w = Open("");
    struct Case {
        const char* name;
        const char* url1;
        const char* url2;
        const char* pushed;  // the bridge's arguments, nullptr: the bridge does not run
    } cases[] = {
        {"the Simple page's URL", "http://www.yt.localhost/watch?v=a", "http://page.localhost/b",
         "open|http://www.yt.localhost/watch?v=a|"},
        {"the Batch page's URL while the first is empty", "", "http://page.localhost/b", "open|http://page.localhost/b|"},
        {"quotes and a backslash unchanged", "https://page.localhost/a?q='x'&r=\"y\"\\z", "",
         "open|https://page.localhost/a?q='x'&r=\"y\"\\z|"},
        {"both empty: nothing", "", "", nullptr},
        {"a script address: nothing", "javascript:alert(document.cookie)", "http://page.localhost/b", nullptr},
        {"a file: nothing", "file:///etc/passwd", "", nullptr},
    };
    for (wxWindowID button : {frmMain::ID_BUTTON_SYNC_BROWSER, frmMain::ID_BUTTON_SYNC_BROWSER2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            unlink(pushed.c_str());
            w->m_TextURL->ChangeValue(wxString::FromUTF8(c.url1));
            w->m_TextURL2->ChangeValue(wxString::FromUTF8(c.url2));
            Click(button);
            if (c.pushed) EXPECT_EQ(ReadFile(pushed), std::string(c.pushed) + "\n");
            else EXPECT_FALSE(FileExists(pushed));
        }
    }
}

// The real bridge hands a pushed URL to the desktop opener as one argument.
TEST_F(MainWindowBrowser, PushedUrlReachesTheDesktopOpener)
{
    FakeOpener opener;
    frmMain* w = Open("");
    const wxString url = "http://www.yt.localhost/watch?v=a'b\"c$(touch x) `y` z";
    w->UseSafari(url);
    EXPECT_EQ(opener.WaitForArguments(), url.ToStdString());
    EXPECT_FALSE(FileExists(runDir.File("x")));
}

// "Add links from page" shows the links dialog on the page URL it is given,
// also an empty one; a text dropped on its page field replaces the field,
// once. The dialog is gone when it returns.
TEST_F(MainWindowBrowser, LinksFromPageShowsTheDialogOnThePageUrl)
{
    const wxString dropped = "http://page.localhost/dropped.html";
    Open("");
    for (const char* url : {"http://page.localhost/links.html", ""}) {
        SCOPED_TRACE(url);
        wxString seen = "(no dialog)";
        wxString afterDrop;
        bool dropAccepted = false;
        window->CallAfter([&] {
            dlgLinks* dialog = ModalLinksDialog();
            if (!dialog) return;
            seen = dialog->m_TextPageURL->GetValue();
            auto* target = dynamic_cast<DnDTextLinks*>(dialog->m_TextPageURL->GetDropTarget());
            if (target) dropAccepted = target->OnDropText(0, 0, dropped);
            dialog->m_TextPageURL->WriteText(dropped);  // what the toolkit adds on its own
            dialog->CallAfter([&, dialog] {
                afterDrop = dialog->m_TextPageURL->GetValue();
                dialog->EndModal(wxID_CANCEL);
            });
        });
        ShowLinksFromPage(url);
        EXPECT_EQ(seen.utf8_string(), url);
        EXPECT_TRUE(dropAccepted);
        EXPECT_EQ(afterDrop, dropped);
        // Destroyed, which the toolkit carries out when it is next idle.
        EXPECT_TRUE(RunLoopUntil([] { return !wxWindow::FindWindowById(dlgLinks::ID_DLGLINKS); }, 10000));
    }
}
