// The links-from-page dialog: grid, marks, double click, OK, drops, and
// updates against the fake site with real curl through the relay.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/timer.h>

#include "DialogTestKit.h"
#include "FakeHost.h"
#include "TestSupport.h"
#include "engine/ServerDefinedParam.h"
#include "engine/SiteHosts.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/dlgLinks.h"
#include "ui/main/BrowserIntegration.h"

using namespace testsupport;

namespace {

const long kStyleB = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;
const char* const kPassword = "p&a+s%s w=";
const char* const kPasswordEncoded = "p%26a%2Bs%25s+w%3D";
const char* const kMail = "user@example.com";

wxArrayString List(std::initializer_list<const char*> items)
{
    wxArrayString list;
    for (const char* s : items) list.Add(wxString::FromUTF8(s));
    return list;
}

class LinksDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_run = std::make_unique<ScopedRunDir>();
        SetMessageBoxHandler([this](const wxString& message, const wxString&, long) {
            m_boxes.push_back(message);
            return m_boxAnswer;
        });
        m_dialog = new dlgLinks(nullptr, dlgLinks::ID_DLGLINKS, "dlgLinks", wxDefaultPosition, wxSize(500, 600),
                                kStyleB);
    }

    void TearDown() override
    {
        m_dialog->Destroy();
        RunLoopFor(50);
        SetMessageBoxHandler(nullptr);
        SiteHosts::Set(SiteHosts::Defaults());
        m_rules.reset();
        m_site.reset();
        m_run.reset();
    }

    // The fake site, with every host of the system pointed at it.
    void StartSite()
    {
        m_site = std::make_unique<FakeSite>();
        SiteHosts hosts = SiteHosts::Defaults();
        hosts.YouTube = m_site->HostPort("www.yt.localhost");
        hosts.YouTubeAccounts = m_site->HostPort("accounts.yt.localhost", true);
        hosts.Nico = m_site->HostPort("www.nico.localhost");
        hosts.NicoLogin = m_site->HostPort("secure.nico.localhost", true);
        hosts.FragmentYouTube = ".yt.localhost";
        hosts.FragmentNico = "nico.";
        SiteHosts::Set(hosts);
        m_rules = std::make_unique<ServerDefinedParam>();
        m_fake.host.serverParam = m_rules.get();
    }

    void UseShippedRules() { WriteFile(m_run->File("data/rules.txt"), ReadFile(RunDir() + "/rules.txt")); }

    wxString Page(const std::string& host, const std::string& path)
    {
        return "http://" + m_site->HostPort(host) + wxString::FromUTF8(path);
    }

    void Update(const wxString& url)
    {
        m_dialog->m_TextPageURL->SetValue(url);
        dialogtest::Click(m_dialog->m_ButtonUpdate);
    }

    wxGrid* Grid() { return m_dialog->m_GridLinks; }
    int Rows() { return Grid()->GetNumberRows(); }
    wxString Cell(int row, int col) { return Grid()->GetCellValue(row, col); }

    // Rows as "site id title" lines.
    std::vector<std::string> RowTexts()
    {
        std::vector<std::string> rows;
        for (int r = 0; r < Rows(); ++r)
            rows.push_back((Cell(r, 1) + " " + Cell(r, 2) + " " + Cell(r, 3)).ToStdString(wxConvUTF8));
        return rows;
    }

    wxString Hits() { return m_dialog->m_StaticLinkHits->GetLabelText(); }

    void AddRow(const char* site, const char* id)
    {
        wxArrayString ids = List({id}), titles;
        m_dialog->GridShow(false, site, ids, titles);
    }

    void SendGridEvent(wxEventType type, int row, int col)
    {
        wxGridEvent event(Grid()->GetId(), type, Grid(), row, col);
        Grid()->GetEventHandler()->ProcessEvent(event);
    }

    // Every file the run folder keeps of its own (temp, data, the relay script).
    std::vector<std::string> OwnFiles()
    {
        std::vector<std::string> files;
        for (const char* folder : {"temp", "data"}) {
            wxArrayString found;
            wxDir::GetAllFiles(m_run->File(folder), &found);
            for (const auto& f : found) files.push_back(f.ToStdString());
        }
        files.push_back(m_run->File("cores_macosx/command_conv.sh"));
        return files;
    }

    std::vector<std::string> TempLeftovers()
    {
        std::vector<std::string> left;
        wxArrayString found;
        wxDir::GetAllFiles(m_run->File("temp"), &found, "_tmp.*");
        for (const auto& f : found) left.push_back(f.ToStdString());
        return left;
    }

    std::unique_ptr<ScopedRunDir> m_run;
    std::unique_ptr<FakeSite> m_site;
    std::unique_ptr<ServerDefinedParam> m_rules;
    ScopedFakeHost m_fake;
    dlgLinks* m_dialog = nullptr;
    std::vector<wxString> m_boxes;
    int m_boxAnswer = wxYES;
};

}  // namespace

TEST_F(LinksDialog, StartsEmptyWithTheLayoutsControls)
{
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Grid()->GetNumberCols(), 4);
    EXPECT_EQ(Hits(), "0 Hits");
    EXPECT_EQ(Grid()->GetColLabelValue(2), "Movie ID");
    // The narrow columns show their labels and contents whole.
    EXPECT_TRUE(dialogtest::ColumnShowsWhole(Grid(), 0, "DL", true));
    EXPECT_TRUE(dialogtest::ColumnShowsWhole(Grid(), 0, "(*)", false));
    EXPECT_TRUE(dialogtest::ColumnShowsWhole(Grid(), 1, "Site", true));
    for (const char* site : {"Y", "N", "-"}) EXPECT_TRUE(dialogtest::ColumnShowsWhole(Grid(), 1, site, false));
    EXPECT_EQ(m_dialog->m_ButtonAddToList->GetId(), wxID_OK);
    EXPECT_EQ(m_dialog->m_ButtonLinksCancel->GetId(), wxID_CANCEL);
    EXPECT_EQ(m_dialog->m_ButtonSelectAll->GetId(), wxID_SELECTALL);
    EXPECT_TRUE(m_dialog->m_ButtonUpdate->IsThisEnabled());
}

// Ids are cut at "&" and "?", repeats keep their first row, the label counts
// the ids of the call, and ids that could break a line never get a row.
TEST_F(LinksDialog, GridShowCutsIdsAndDropsRepeats)
{
    wxArrayString ids = List({"sm9?from=top&x=1", "sm9", "abc&feature=x", "a b", "x\ny", "", "?only", "tab\tid"});
    wxArrayString noTitles;
    m_dialog->GridShow(false, "NL", ids, noTitles);
    EXPECT_EQ(Hits(), "3 Hits");
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"N sm9 ", "N abc "}));

    wxArrayString more = List({"sm9", "new1", "new2"}), titles = List({"T0", "T & 1"});
    m_dialog->GridShow(true, "YL", more, titles);
    EXPECT_EQ(Hits(), "3 Hits");
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"N sm9 ", "N abc ", "Y new1 T & 1", "Y new2 "}));

    wxArrayString other = List({"zz1"});
    m_dialog->GridShow(false, "Q", other, noTitles);
    EXPECT_EQ(Cell(4, 1), "-");
    EXPECT_EQ(Hits(), "1 Hits");

    // Marks, sites and ids are read-only; a title only where the row came with one.
    EXPECT_TRUE(Grid()->IsReadOnly(0, 0) && Grid()->IsReadOnly(0, 1) && Grid()->IsReadOnly(0, 2));
    EXPECT_FALSE(Grid()->IsReadOnly(0, 3));
    EXPECT_TRUE(Grid()->IsReadOnly(2, 3));
}

TEST_F(LinksDialog, ModeOneSwapsTheCaptures)
{
    wxString text = "<a id='x1'>first</a><a id='x2'>second</a>";
    wxString site = "Y";
    wxArrayString patterns = List({"<a id='(.*?)'>(.*?)</a>"});
    wxString mode = "1";
    m_dialog->GridUpdateVidTitle(text, site, mode, patterns);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Y first x1", "Y second x2"}));

    mode = "0";
    wxCommandEvent update;
    m_dialog->OnButtonUpdateClick(update);  // empties the grid (no rules file: nothing else)
    EXPECT_EQ(Rows(), 0);
    m_dialog->GridUpdateVidTitle(text, site, mode, patterns);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Y x1 first", "Y x2 second"}));

    // A page's titles read as text.
    m_dialog->OnButtonUpdateClick(update);
    text = "<a id='x3'>Tom &amp; Jerry &#x3042;</a>";
    m_dialog->GridUpdateVidTitle(text, site, mode, patterns);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Y x3 Tom & Jerry \xe3\x81\x82"}));
}

// Every "-1" line of the file contributes with its own site; the label shows
// the last line's count.
TEST_F(LinksDialog, GenericPageUsesEveryGenericLine)
{
    WriteFile(m_run->File("data/rules.txt"),
              "Y\t0\t/known\t(k)(k)\n"
              "Y\t-1\t.\tv=(\\w+)\n"
              "Q\t0\t/other\t(o)\n"
              "N\t-1\t.\tn/(\\w+)\tm/(\\w+)\n");
    wxString text = "v=a1 v=a2 v=a3 n/b1 n/b2 m/b3 m/a1 n/b1";
    m_dialog->GridUpdateVid(text);
    EXPECT_EQ(Hits(), "5 Hits");
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Y a1 ", "Y a2 ", "Y a3 ", "N b1 ", "N b2 ", "N b3 "}));
}

TEST_F(LinksDialog, ClicksMarkAndSelect)
{
    AddRow("Y", "a1");
    AddRow("N", "b1");
    SendGridEvent(wxEVT_GRID_CELL_LEFT_CLICK, 1, 0);
    EXPECT_EQ(Cell(1, 0), "(*)");
    EXPECT_EQ(Cell(0, 0), "");
    SendGridEvent(wxEVT_GRID_CELL_LEFT_CLICK, 1, 0);
    EXPECT_EQ(Cell(1, 0), "");

    SendGridEvent(wxEVT_GRID_CELL_LEFT_CLICK, 0, 2);
    EXPECT_TRUE(Grid()->IsInSelection(0, 3));
    SendGridEvent(wxEVT_GRID_CELL_LEFT_CLICK, 1, 3);
    EXPECT_TRUE(Grid()->IsInSelection(1, 0));
    EXPECT_FALSE(Grid()->IsInSelection(0, 3));
    EXPECT_EQ(Cell(1, 0), "");

    dialogtest::Click(m_dialog->m_ButtonSelectAll);
    EXPECT_EQ(Cell(0, 0) + Cell(1, 0), "(*)(*)");
    dialogtest::Click(m_dialog->m_ButtonDeselectAll);
    EXPECT_EQ(Cell(0, 0) + Cell(1, 0), "");
}

// A double click opens the row's watch page in the browser; "&fmt=18" only
// with the MP4 quality.
TEST_F(LinksDialog, DoubleClickOpensTheWatchPage)
{
    StartSite();
    AddRow("Y", "a1");
    AddRow("N", "sm9");
    AddRow("Q", "zz");
    auto& opened = m_fake.host.safariUrls;
    const wxString yt = "http://" + SiteHosts::Get().YouTube + "/watch?v=a1";

    m_fake.host.quality = 1;
    SendGridEvent(wxEVT_GRID_CELL_LEFT_DCLICK, 0, 0);  // the mark column opens nothing
    EXPECT_TRUE(opened.empty());
    SendGridEvent(wxEVT_GRID_CELL_LEFT_DCLICK, 0, 2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], yt + "&fmt=18");

    for (int quality : {0, 2, 3}) {
        m_fake.host.quality = quality;
        SendGridEvent(wxEVT_GRID_CELL_LEFT_DCLICK, 0, 1);
        EXPECT_EQ(opened.back(), yt);
    }
    SendGridEvent(wxEVT_GRID_CELL_LEFT_DCLICK, 1, 3);
    EXPECT_EQ(opened.back(), "http://" + SiteHosts::Get().Nico + "/watch/sm9");
    size_t before = opened.size();
    SendGridEvent(wxEVT_GRID_CELL_LEFT_DCLICK, 2, 2);
    EXPECT_EQ(opened.size(), before);
}

// OK adds the watch URLs of the marked rows, in order, and shows the Batch page.
TEST_F(LinksDialog, OkAddsTheMarkedRowsToTheBatchList)
{
    StartSite();
    AddRow("Y", "a1");
    AddRow("N", "sm9");
    AddRow("Y", "b-2_x");
    AddRow("Q", "zz");
    AddRow("N", "p%c#d/e");
    int result = dialogtest::ShowModalAndDo(m_dialog, [&] {
        SendGridEvent(wxEVT_GRID_CELL_LEFT_CLICK, 0, 0);
        SendGridEvent(wxEVT_GRID_CELL_LEFT_CLICK, 1, 0);
        SendGridEvent(wxEVT_GRID_CELL_LEFT_CLICK, 3, 0);
        SendGridEvent(wxEVT_GRID_CELL_LEFT_CLICK, 4, 0);
        dialogtest::Click(m_dialog->m_ButtonAddToList);
    });
    EXPECT_EQ(result, wxID_OK);
    // Ids from a page are percent-encoded inside the URL.
    EXPECT_EQ(m_fake.host.batchEntries,
              (std::vector<wxString>{"http://" + SiteHosts::Get().YouTube + "/watch?v=a1",
                                     "http://" + SiteHosts::Get().Nico + "/watch/sm9",
                                     "http://" + SiteHosts::Get().Nico + "/watch/p%25c%23d%2Fe"}));
    EXPECT_EQ(m_fake.host.batchPageSelected, 1);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(LinksDialog, OkWithMarksOfOtherSitesOnlyAddsNothingAndStillEnds)
{
    AddRow("Q", "zz");
    int result = dialogtest::ShowModalAndDo(m_dialog, [&] {
        dialogtest::Click(m_dialog->m_ButtonSelectAll);
        dialogtest::Click(m_dialog->m_ButtonAddToList);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(m_fake.host.batchEntries.empty());
    EXPECT_EQ(m_fake.host.batchPageSelected, 1);
}

// Nothing marked: the question; No keeps the dialog open, Yes ends it.
TEST_F(LinksDialog, OkWithoutMarksAsksBeforeClosing)
{
    AddRow("Y", "a1");
    bool stillOpenAfterNo = false;
    int result = dialogtest::ShowModalAndDo(m_dialog, [&] {
        m_boxAnswer = wxNO;
        dialogtest::Click(m_dialog->m_ButtonAddToList);
        stillOpenAfterNo = m_dialog->IsModal();
        m_boxAnswer = wxYES;
        dialogtest::Click(m_dialog->m_ButtonAddToList);
    });
    EXPECT_TRUE(stillOpenAfterNo);
    EXPECT_NE(result, wxID_OK);
    EXPECT_EQ(m_boxes, (std::vector<wxString>{"No items selected. Do you want to close?",
                                               "No items selected. Do you want to close?"}));
    EXPECT_TRUE(m_fake.host.batchEntries.empty());
    EXPECT_EQ(m_fake.host.batchPageSelected, 0);
}

// A drop replaces the page field (once, not appended) and starts nothing.
TEST_F(LinksDialog, DroppedTextReplacesThePageField)
{
    EXPECT_NE(dynamic_cast<DnDTextLinks*>(m_dialog->m_TextPageURL->GetDropTarget()), nullptr);
    m_dialog->m_TextPageURL->SetValue("http://old.localhost/");
    EXPECT_TRUE(m_dialog->AddDownloadEntryLinks("http://page.localhost/links.html"));
    ASSERT_TRUE(HandleQueuedEvents());
    EXPECT_EQ(m_dialog->m_TextPageURL->GetValue(), "http://page.localhost/links.html");
    EXPECT_EQ(Rows(), 0);
}

// Without rules.txt an update only empties the grid.
TEST_F(LinksDialog, UpdateWithoutRulesFileOnlyEmptiesTheGrid)
{
    AddRow("Y", "a1");
    Update("http://page.localhost/links.html");
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(m_dialog->m_ButtonUpdate->IsThisEnabled());
    EXPECT_TRUE(m_dialog->m_TextPageURL->IsThisEnabled());
}

// A generic page with the shipped rules: ids of both sites, titles from the
// sites afterwards, the controls back and no file left behind.
TEST_F(LinksDialog, GenericPageFillsTheGridWithTitles)
{
    StartSite();
    UseShippedRules();
    Update(Page("page.localhost", "/links.html"));
    std::vector<std::string> rows = RowTexts();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "Y fastA1 Fast video clip");
    EXPECT_EQ(rows[1], "Y slowB2 Slow \xe5\x8b\x95\xe7\x94\xbb");
    EXPECT_EQ(Cell(2, 1) + " " + Cell(2, 2), "N sm9");
    EXPECT_EQ(Cell(3, 1) + " " + Cell(3, 2), "N nm2");
    EXPECT_EQ(Hits(), "3 Hits");
    for (wxWindow* w : {static_cast<wxWindow*>(m_dialog->m_TextPageURL), static_cast<wxWindow*>(m_dialog->m_ButtonUpdate),
                        static_cast<wxWindow*>(m_dialog->m_ButtonAddToList), static_cast<wxWindow*>(m_dialog->m_ButtonLinksCancel)})
        EXPECT_TRUE(w->IsThisEnabled());
    EXPECT_EQ(m_dialog->m_StatusBarLinks->GetStatusText(0), "");
    EXPECT_TRUE(TempLeftovers().empty());
    // Only the first 2048 bytes of a title page are asked for.
    auto details = m_site->RequestsMatching({"/api2_rest", "video_id=fastA1", "dev_id=Qv7mRz-Hb2K"});
    EXPECT_EQ(details.size(), 1u);
}

TEST_F(LinksDialog, TitleLookupIsSkippedWithoutDeveloperId)
{
    StartSite();
    UseShippedRules();
    m_rules->DevID.clear();
    Update(Page("page.localhost", "/links.html"));
    ASSERT_EQ(Rows(), 4);
    EXPECT_EQ(Cell(0, 3), "");
    EXPECT_TRUE(m_site->RequestsMatching({"/api2_rest"}).empty());
}

// A listing of a known site: ids and titles in one pass, "&" kept as text.
TEST_F(LinksDialog, KnownSiteListingGivesIdsAndTitles)
{
    StartSite();
    UseShippedRules();
    Update(Page("page.localhost", "/results?search_query=x"));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Y resA1 Result & one", "Y resB2 Result two"}));
    EXPECT_EQ(Hits(), "3 Hits");
}

// The YouTube login of a "YL" rule: the password reaches the site whole,
// form-encoded, and stands in no file and on no command line.
TEST_F(LinksDialog, YouTubeLoginSendsThePasswordOnlyInTheForm)
{
    StartSite();
    UseShippedRules();
    m_fake.host.youtubeMail = kMail;
    m_fake.host.youtubePass = wxString::FromUTF8(kPassword);
    Update(Page("www.yt.localhost", "/feed/subscriptions"));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Y subA1 Subscribed one", "Y subB2 Subscribed two"}));
    EXPECT_TRUE(m_boxes.empty());

    EXPECT_EQ(m_site->RequestsMatching({"ServiceLoginAuth", std::string("Passwd=") + kPasswordEncoded}).size(), 1u);
    EXPECT_EQ(m_site->RequestsMatching({"/__argv_scan", "\"clean\""}).size(), 1u);
    EXPECT_TRUE(m_site->RequestsMatching({"/__argv_scan", "\"leak\""}).empty());
    for (const auto& file : OwnFiles()) {
        std::string bytes = ReadFile(file);
        EXPECT_EQ(bytes.find(kPassword), std::string::npos) << file;
        EXPECT_EQ(bytes.find(kPasswordEncoded), std::string::npos) << file;
    }
    EXPECT_TRUE(TempLeftovers().empty());
}

TEST_F(LinksDialog, RefusedYouTubeLoginIsReported)
{
    StartSite();
    UseShippedRules();
    m_fake.host.youtubeMail = kMail;
    m_fake.host.youtubePass = "wrong";
    Update(Page("www.yt.localhost", "/feed/subscriptions"));
    EXPECT_EQ(m_boxes, (std::vector<wxString>{"Login Failed."}));
    for (const auto& row : RowTexts()) EXPECT_EQ(row.find("subA1"), std::string::npos);

    // Without login data: the reminder, and no second box.
    m_boxes.clear();
    m_fake.host.youtubeMail.clear();
    Update(Page("www.yt.localhost", "/feed/subscriptions"));
    EXPECT_EQ(m_boxes, (std::vector<wxString>{"You need to enter youtube login info."}));
}

// The login's pauses serve the event loop through the main window's host:
// the dialog answers meanwhile, while its Update Links stays disabled. (Its
// Cancel and close box end the update: see the stalled-fetch tests.)
TEST_F(LinksDialog, LoginPausesServeTheLoopWithTheUpdateLocked)
{
    StartSite();
    UseShippedRules();
    m_fake.host.youtubeMail = kMail;
    m_fake.host.youtubePass = wxString::FromUTF8(kPassword);
    m_dialog->Show();
    bool updating = false;
    int ticks = 0;
    bool updateOffered = false;
    wxTimer tick;
    tick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!updating) return;
        ++ticks;
        updateOffered = updateOffered || m_dialog->m_ButtonUpdate->IsEnabled();
    });
    tick.Start(10);
    updating = true;
    Update(Page("www.yt.localhost", "/feed/subscriptions"));
    updating = false;
    tick.Stop();

    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(updateOffered);
    EXPECT_TRUE(m_dialog->IsShown());
    // Each of the four pauses of the login went through the host.
    EXPECT_EQ(std::count(m_fake.host.serveTimeouts.begin(), m_fake.host.serveTimeouts.end(), 250), 4);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Y subA1 Subscribed one", "Y subB2 Subscribed two"}));
    EXPECT_TRUE(m_dialog->m_ButtonUpdate->IsEnabled());
}

// A page that did not come is told as the keyword search tells it, and the
// hit count shows no number: "0 Hits" would read as a page without videos.
// A page that came keeps its count.
TEST_F(LinksDialog, AFailedFetchIsToldNotCounted)
{
    StartSite();
    UseShippedRules();
    const struct {
        const char* name;
        wxString url;
        wxString status;
        wxString hits;
    } cases[] = {
        {"error answer", Page("page.localhost", "/missing.html"),
         "The page could not be fetched: the site answered with an error (HTTP 404).", ""},
        {"refused port", "http://page.localhost:" + wxString::Format("%d", ClosedPort()) + "/links.html",
         "The page could not be fetched: connection failed (curl error 7).", ""},
        {"fetched page", Page("page.localhost", "/links.html"), "", "3 Hits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Update(c.url);
        EXPECT_EQ(m_dialog->m_StatusBarLinks->GetStatusText(0), c.status);
        EXPECT_EQ(Hits(), c.hits);
        EXPECT_TRUE(m_dialog->m_ButtonUpdate->IsThisEnabled());
    }
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(TempLeftovers().empty());
}

// A follow address that is not a web address is never handed to curl.
TEST_F(LinksDialog, YouTubeLoginFollowsOnlyWebAddresses)
{
    StartSite();
    UseShippedRules();
    m_fake.host.youtubeMail = "hostile@example.com";
    m_fake.host.youtubePass = wxString::FromUTF8(kPassword);
    Update(Page("www.yt.localhost", "/feed/subscriptions"));
    EXPECT_EQ(ReadFile(m_run->File("cores_macosx/command_conv.sh")).find("file:"), std::string::npos);
    EXPECT_TRUE(m_site->RequestsMatching({"/signin_follow"}).empty());
}

// The login of an "NL" rule: the password reaches the site whole through
// the form file, and the page is fetched with the session cookie.
TEST_F(LinksDialog, NicoLoginSendsThePasswordOnlyInTheForm)
{
    StartSite();
    UseShippedRules();
    m_rules->NicoLoginPattern = "https://" + m_site->HostPort("secure.nico.localhost", true) + "/secure/links_login";
    m_fake.host.nicoMail = kMail;
    m_fake.host.nicoPass = wxString::FromUTF8(kPassword);
    Update(Page("www.nico.localhost", "/my/mylist"));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"N sm301 My first", "N nm302 My second"}));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_site->RequestsMatching({"/secure/links_login", std::string("password=") + kPasswordEncoded}).size(), 1u);
    EXPECT_EQ(m_site->RequestsMatching({"/__links_login_argv", "\"clean\""}).size(), 1u);
    for (const auto& file : OwnFiles()) {
        std::string bytes = ReadFile(file);
        EXPECT_EQ(bytes.find(kPassword), std::string::npos) << file;
        EXPECT_EQ(bytes.find(kPasswordEncoded), std::string::npos) << file;
    }
    EXPECT_TRUE(TempLeftovers().empty());

    // A refused login is reported, and the page shows what a visitor sees.
    m_fake.host.nicoPass = "wrong";
    Update(Page("www.nico.localhost", "/my/mylist"));
    EXPECT_EQ(m_boxes, (std::vector<wxString>{"NicoNico-Douga Login faled. Please check login setting."}));
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Hits(), "0 Hits");
}

// The login address comes from the site rules: the form goes only to an
// https address on the configured login host.
TEST_F(LinksDialog, NicoLoginGoesOnlyToTheConfiguredHttpsHost)
{
    StartSite();
    UseShippedRules();
    m_fake.host.nicoMail = kMail;
    m_fake.host.nicoPass = wxString::FromUTF8(kPassword);
    const wxString elsewhere[] = {
        "http://" + m_site->HostPort("secure.nico.localhost") + "/secure/login?site=niconico",
        "https://" + m_site->HostPort("page.localhost", true) + "/secure/login?site=niconico",
        "https://user@" + m_site->HostPort("secure.nico.localhost", true) + "/secure/login",
        "file:///etc/passwd",
    };
    for (const auto& address : elsewhere) {
        SCOPED_TRACE(address.ToStdString());
        m_boxes.clear();
        m_rules->NicoLoginPattern = address;
        Update(Page("www.nico.localhost", "/my/mylist"));
        EXPECT_EQ(m_boxes, (std::vector<wxString>{"NicoNico-Douga Login faled. Please check login setting."}));
    }
    EXPECT_TRUE(m_site->RequestsMatching({"/secure/login"}).empty());
    EXPECT_TRUE(m_site->RequestsMatching({"\"POST\""}).empty());
    EXPECT_TRUE(TempLeftovers().empty());
}

TEST_F(LinksDialog, Screenshot)
{
    StartSite();
    UseShippedRules();
    m_dialog->Show();
    Update(Page("page.localhost", "/links.html"));
    dialogtest::Click(m_dialog->m_ButtonSelectAll);
    SendGridEvent(wxEVT_GRID_CELL_LEFT_CLICK, 1, 0);
    EXPECT_FALSE(dialogtest::SaveScreenshot(m_dialog, "dlgLinks").empty());
}
