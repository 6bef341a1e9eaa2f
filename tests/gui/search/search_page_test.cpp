// The search page of the main window against the fake site: searches fill
// the grid with hits, marks and the auto-selection; Cancel, clicks and a
// close while a search runs; sort, filter, history, copy, thumbnail and
// the watch page.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/eventfilter.h>
#include <wx/generic/statbmpg.h>
#include <wx/grid.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "../dialogs/DialogTestKit.h"
#include "../main/BrowserKit.h"
#include "../main/MainWindowKit.h"
#include "OwnDisplay.h"
#include "ValgrindRerun.h"
#include "WindowManager.h"
#include "core/CredentialStore.h"
#include "engine/ServerDefinedParam.h"
#include "engine/SiteHosts.h"
#include "engine/VideoDB.h"
#include "ui/dialogs/dlgErrors.h"
#include "ui/dialogs/dlgKeywordSearching.h"

namespace {

using testsupport::ClosedPort;
using testsupport::RunLoopFor;
using testsupport::RunLoopUntil;

const char kNicoMail[] = "searcher@example.com";
const wchar_t kNicoPassword[] = L"p&a+s%s w=\u3042";
constexpr int kWaitMs = 20000;

// Log messages go to standard error: a log box left for the end of the
// program would wait for a click that never comes.
class LogToStderr {
public:
    LogToStderr() : m_old(wxLog::SetActiveTarget(new wxLogStderr)) {}
    ~LogToStderr() { delete wxLog::SetActiveTarget(m_old); }

private:
    wxLog* m_old;
};

// A run that ends with failures shows the error list modally; here its text
// is kept and the list closed at once, so a failed run fails the test with
// the reasons instead of waiting for a click.
class ErrorListCatcher : public wxModalDialogHook {
public:
    ErrorListCatcher() { Register(); }
    ~ErrorListCatcher() override { Unregister(); }

    std::vector<wxString> shown;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* errors = dynamic_cast<dlgErrors*>(dialog);
        shown.push_back(errors ? errors->m_TextErrors->GetValue() : "(unexpected dialog) " + dialog->GetTitle());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

class SearchPage : public mainkit::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const std::string login = "https://" + std::string(site.HostPort("secure.nico.localhost", true).utf8_str()) +
                                  "/secure/search_login";
        mainkit::WriteSettingsFile({
            {"HostYouTube", Host("www.yt.localhost")},
            {"HostYouTubeMedia", Host("media.yt.localhost")},
            {"HostYouTubeData", Host("data.yt.localhost")},
            {"HostYouTubeAccounts", std::string(site.HostPort("accounts.yt.localhost", true).utf8_str())},
            {"HostNico", Host("www.nico.localhost")},
            {"HostNicoLogin", std::string(site.HostPort("secure.nico.localhost", true).utf8_str())},
            {"HostNicoChannel", Host("ch.nico.localhost")},
            {"SiteFragmentYouTube", ".yt.localhost"},
            {"SiteFragmentNico", "nico."},
            {"NicoLoginPattern", login},
            {"VistaMail", kNicoMail},
            {"VistaChkMail", "1"},
            {"VistaChkPass", "1"},
        });
        keyring->Write(CredentialSites::Niconico, kNicoPassword);
        OpenWindow();
        window->m_NoteMain->ChangeSelection(2);
        // Most views first, nothing marked, unless a test says otherwise.
        window->m_ChoiceSort->SetSelection(4);
        window->m_ChoiceBatchDownloadCounts->SetSelection(0);
        window->m_ChoiceYouTubeQuality->SetSelection(0);
    }

    std::string Host(const char* name) const { return std::string(site.HostPort(name).utf8_str()); }
    wxString Http(const char* name) const { return "http://" + site.HostPort(name); }

    void Search(wxButton* button, const wxString& text, int space = 0)
    {
        window->m_ComboboxSearchWords->SetValue(text);
        window->m_ChoiceSpaceChar->SetSelection(space);
        dialogtest::Click(button);
    }
    void SearchYouTube(const wxString& text, int space = 0) { Search(window->m_ButtonSearchYouTube, text, space); }

    // Chooses an item as the user would: the choice's event follows.
    static void Choose(wxChoice* choice, int position)
    {
        choice->SetSelection(position);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(position);
        choice->GetEventHandler()->ProcessEvent(event);
    }

    void ClickCell(int row, int col, bool ctrl = false, wxEventType type = wxEVT_GRID_CELL_LEFT_CLICK)
    {
        wxGrid* grid = window->m_GridResult;
        wxGridEvent event(grid->GetId(), type, grid, row, col, -1, -1, true, wxKeyboardState(ctrl));
        grid->GetEventHandler()->ProcessEvent(event);
    }

    // Runs `action` once, as soon as `ready` holds, from whatever event loop
    // runs then (the search's own, for one).
    void When(std::function<bool()> ready, std::function<void()> action)
    {
        m_timers.emplace_back(new wxTimer);
        wxTimer* timer = m_timers.back().get();
        timer->Bind(wxEVT_TIMER, [timer, ready, action](wxTimerEvent&) {
            if (!ready()) return;
            timer->Stop();
            action();
        });
        timer->Start(20);
    }
    // The search for keyword has asked the site for its first page.
    std::function<bool()> Asked(const std::string& keyword)
    {
        return [this, keyword] { return Feeds(keyword) >= 1; };
    }

    int Rows() const { return window->m_GridResult->GetNumberRows(); }
    wxString Cell(int row, int col) const { return window->m_GridResult->GetCellValue(row, col); }
    wxString Hits() const { return window->m_StaticHits->GetLabel(); }
    std::set<wxString> MarkedIds() const
    {
        std::set<wxString> ids;
        for (int r = 0; r < Rows(); ++r)
            if (!Cell(r, 0).empty()) ids.insert(window->m_GridResult->GetRowLabelValue(r));
        return ids;
    }
    size_t Feeds(const std::string& keyword) const
    {
        return site.RequestsMatching({"\"/feeds/api/videos\"", "vq=" + keyword + "&"}).size();
    }

    static wxString ClipboardText()
    {
        wxClipboardLocker locker;
        if (!locker) return "(no clipboard)";
        wxTextDataObject data;
        if (!wxTheClipboard->GetData(data)) return "(no text)";
        return data.GetText();
    }
    static void SetClipboardText(const wxString& text)
    {
        wxClipboardLocker locker;
        if (!locker) return;
        wxTheClipboard->SetData(new wxTextDataObject(text));
    }

    LogToStderr logs;
    testsupport::FakeSite site;
    std::vector<std::unique_ptr<wxTimer>> m_timers;
};

TEST_F(SearchPage, YouTubeSearchFillsTheGridWithHitsMarksAndSelection)
{
    window->m_ChoiceBatchDownloadCounts->SetSelection(3);  // the first 5
    // Two keywords: an ideographic space between, a blank after.
    SearchYouTube(L"red\u3000blue ", 2);
    EXPECT_EQ(Feeds("red"), 1u);
    EXPECT_EQ(Feeds("blue"), 1u);
    ASSERT_EQ(Rows(), 15);
    EXPECT_EQ(Hits(), "15 Hits");
    EXPECT_EQ(window->m_SearchSite, CurlParam::SITE_YOUTUBE);
    EXPECT_FALSE(window->m_SearchingDialog->IsShown());

    // Row 0 has the most views: v000.
    EXPECT_EQ(window->m_GridResult->GetRowLabelValue(0), "v000");
    EXPECT_EQ(Cell(0, 0), "(*)");
    EXPECT_EQ(Cell(0, 1), "10/01/01");
    EXPECT_EQ(Cell(0, 2), "5K");
    EXPECT_EQ(Cell(0, 3), "10");
    EXPECT_EQ(Cell(0, 4), "Tube 0");
    EXPECT_EQ(Cell(0, 5), "Description 0");
    EXPECT_FALSE(window->m_GridResult->IsEditable());
    EXPECT_EQ(MarkedIds(), (std::set<wxString>{"v000", "v001", "v002", "v003", "v004"}));

    // The YouTube bar under its button, none under the other.
    EXPECT_EQ(window->m_BitmapSearchYouTubeMark->GetMinSize(),
              wxSize(window->m_ButtonSearchYouTube->GetSize().GetWidth(), 10));
    EXPECT_EQ(window->m_BitmapSearchNicoMark->GetMinSize().GetWidth(), 0);

    // The searched text heads the history.
    ASSERT_GE(window->m_ComboboxSearchWords->GetCount(), 2u);
    EXPECT_EQ(window->m_ComboboxSearchWords->GetString(1), L"red\u3000blue");

    // AND: only what both keywords found.
    Choose(window->m_ChoiceSpaceChar, 1);
    EXPECT_EQ(Rows(), 5);
    EXPECT_EQ(Hits(), "5 Hits");
    EXPECT_EQ(window->m_GridResult->GetRowLabelValue(0), "v005");

    Choose(window->m_ChoiceSpaceChar, 2);
    EXPECT_EQ(Rows(), 15);
    EXPECT_FALSE(dialogtest::SaveScreenshot(window, "search-grid").empty());
}

TEST_F(SearchPage, MarksSurviveASortAndTheSelectionChoice)
{
    SearchYouTube("red", 0);
    ASSERT_EQ(Rows(), 10);
    EXPECT_TRUE(MarkedIds().empty());
    ClickCell(2, 0);  // v002
    ClickCell(7, 0);  // v007
    ClickCell(7, 0);  // and back
    ClickCell(9, 0);  // v009
    EXPECT_EQ(MarkedIds(), (std::set<wxString>{"v002", "v009"}));

    Choose(window->m_ChoiceSort, 5);  // fewest views first
    EXPECT_EQ(window->m_GridResult->GetRowLabelValue(0), "v009");
    EXPECT_EQ(MarkedIds(), (std::set<wxString>{"v002", "v009"}));
    Choose(window->m_ChoiceSort, 0);  // marked first
    EXPECT_EQ(MarkedIds(), (std::set<wxString>{"v002", "v009"}));
    EXPECT_EQ(Cell(0, 0), "(*)");
    EXPECT_EQ(Cell(1, 0), "(*)");
    EXPECT_EQ(Cell(2, 0), "");

    // 6 percent of 10 rounds down to none; position 110 marks all.
    Choose(window->m_ChoiceBatchDownloadCounts, 16);
    EXPECT_TRUE(MarkedIds().empty());
    Choose(window->m_ChoiceBatchDownloadCounts, 110);
    EXPECT_EQ(MarkedIds().size(), 10u);
}

TEST_F(SearchPage, CtrlClickCopiesTheRowAndAClickShowsTheThumbnail)
{
    SearchYouTube("fields");
    ASSERT_EQ(Rows(), 1);
    const wxString url = Http("www.yt.localhost") + "/watch?v=v900";

    SetClipboardText("before");
    ClickCell(0, 4);
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(window->m_StatusBar->GetStatusText(0), url);
    EXPECT_EQ(window->m_GridResult->GetSelectedRows().size(), 1u);

    // The copy holds the texts as the grid shows them: "&amp;" read as "&";
    // the store keeps what the site sent.
    ClickCell(0, 2, true);
    EXPECT_EQ(ClipboardText(), "\"" + url + "\",\"09/05/12\",\"3000000K\",\"185\",\"Fish & Chips\",\"All about fish\"");
    EXPECT_EQ(window->m_VideoDB->retDataList[0]->title, "Fish &amp; Chips");

    // The thumbnail (a 40x30 red picture) arrives in the preview.
    EXPECT_TRUE(RunLoopUntil([&] { return window->m_BitmapThumbnail->GetBitmap().IsOk(); }, kWaitMs));
    EXPECT_TRUE(RunLoopUntil([&] { return site.RequestsMatching({"/_thumbs/red.png"}).size() == 2; }, kWaitMs));
}

TEST_F(SearchPage, DoubleClickAndThumbnailClickOpenTheWatchPage)
{
    browserkit::FakeOpener opener;
    SearchYouTube("red");
    ClickCell(3, 0, false, wxEVT_GRID_CELL_LEFT_DCLICK);
    const wxString url = Http("www.yt.localhost") + "/watch?v=v003";
    EXPECT_EQ(window->m_TextURL->GetValue(), url);
    EXPECT_EQ(window->m_TextURL2->GetValue(), url);
    EXPECT_EQ(opener.WaitForArguments(), url.ToStdString());

    // With an MP4 quality the address asks for format 18.
    opener.Forget();
    window->m_ChoiceYouTubeQuality->SetSelection(1);
    ClickCell(5, 1);  // selects row 5
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(window->m_BitmapThumbnail);
    window->m_BitmapThumbnail->GetEventHandler()->ProcessEvent(up);
    const wxString withFormat = Http("www.yt.localhost") + "/watch?v=v005&fmt=18";
    EXPECT_EQ(window->m_TextURL->GetValue(), withFormat);
    EXPECT_EQ(opener.WaitForArguments(), withFormat.ToStdString());
}

TEST_F(SearchPage, CancelInTheMiddleLeavesAnEmptyGrid)
{
    SearchYouTube("red");
    ASSERT_EQ(Rows(), 10);
    bool shownDuringSearch = false;
    When(Asked("slow"), [&] {
        shownDuringSearch = window->m_SearchingDialog->IsShown();
        dialogtest::Click(window->m_SearchingDialog->m_ButtonSearchCancel);
    });
    SearchYouTube("slow");
    EXPECT_TRUE(shownDuringSearch);
    EXPECT_EQ(Feeds("slow"), 1u);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Hits(), "0 Hits");
    EXPECT_EQ(window->m_VideoDB->GetHashMapCounts(), 0);
}

TEST_F(SearchPage, NicoSearchTakesTheWholeTextAsOneKeyword)
{
    Search(window->m_ButtonSearchNico, "red blue", 1);
    EXPECT_EQ(site.RequestsMatching({"\"/search/red+blue\"", "page=1"}).size(), 1u);
    EXPECT_EQ(Hits(), "0 Hits");
    EXPECT_EQ(window->m_SearchSite, CurlParam::SITE_NICONICO);
    EXPECT_EQ(window->m_BitmapSearchNicoMark->GetMinSize().GetWidth(),
              window->m_ButtonSearchNico->GetSize().GetWidth());
    EXPECT_EQ(window->m_BitmapSearchYouTubeMark->GetMinSize().GetWidth(), 0);

    Search(window->m_ButtonSearchNico, "red");
    ASSERT_EQ(Rows(), 10);
    EXPECT_EQ(window->m_GridResult->GetRowLabelValue(0), "sm0");
    EXPECT_EQ(Cell(0, 2), "100K");
    ClickCell(0, 4, false, wxEVT_GRID_CELL_LEFT_DCLICK);
    EXPECT_EQ(window->m_TextURL->GetValue(), Http("www.nico.localhost") + "/watch/sm0");
}

// What the screen shows of the window, as a picture; empty when it could
// not be taken.
wxImage WindowShot(wxWindow* window)
{
    const std::string path = dialogtest::SaveScreenshot(window, "search-marks-probe");
    wxLogNull quiet;
    wxImage shot;
    if (!path.empty()) shot.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    return shot;
}

// The pixels of either site colour in the band under a search button of
// the window, where its site mark stands.
int MarkPixelsUnder(const wxImage& shot, wxWindow* window, wxWindow* button, const wxColour& colour)
{
    const wxRect r = button->GetScreenRect();
    const wxPoint origin = window->GetScreenPosition();
    wxRect band(r.x - origin.x, r.GetBottom() + 1 - origin.y, r.width, 16);
    band.Intersect(wxRect(0, 0, shot.GetWidth(), shot.GetHeight()));
    int count = 0;
    for (int y = band.GetTop(); y <= band.GetBottom(); ++y)
        for (int x = band.GetLeft(); x <= band.GetRight(); ++x)
            if (shot.GetRed(x, y) == colour.Red() && shot.GetGreen(x, y) == colour.Green() &&
                shot.GetBlue(x, y) == colour.Blue())
                ++count;
    return count;
}

// After a search exactly one mark shows, the searched site's, whichever
// site was searched before.
TEST_F(SearchPage, OneSiteMarkShowsAfterEachSearch)
{
    const wxColour red(255, 0, 0), green(0, 255, 0);
    window->Show();
    for (bool nicoFirst : {true, false}) {
        SCOPED_TRACE(nicoFirst ? "NicoNico-Douga first" : "YouTube first");
        for (bool nico : {nicoFirst, !nicoFirst}) {
            Search(nico ? window->m_ButtonSearchNico : window->m_ButtonSearchYouTube, "red");
            ASSERT_EQ(window->m_SearchSite, nico ? CurlParam::SITE_NICONICO : CurlParam::SITE_YOUTUBE);
            wxButton* active = nico ? window->m_ButtonSearchNico : window->m_ButtonSearchYouTube;
            wxButton* other = nico ? window->m_ButtonSearchYouTube : window->m_ButtonSearchNico;
            wxGenericStaticBitmap* activeMark =
                nico ? window->m_BitmapSearchNicoMark : window->m_BitmapSearchYouTubeMark;
            wxGenericStaticBitmap* otherMark = nico ? window->m_BitmapSearchYouTubeMark : window->m_BitmapSearchNicoMark;
            EXPECT_TRUE(activeMark->IsShown());
            EXPECT_FALSE(otherMark->IsShown());
            EXPECT_EQ(activeMark->GetSize().GetWidth(), active->GetSize().GetWidth());
            // What the screen shows once it is painted: a bar of the site's
            // colour under the searched button, neither colour under the other.
            const int full = active->GetSize().GetWidth() * 4;
            int activeBar = 0, otherBar = 0;
            RunLoopUntil(
                [&] {
                    const wxImage shot = WindowShot(window);
                    if (!shot.IsOk()) return false;
                    activeBar = MarkPixelsUnder(shot, window, active, nico ? green : red);
                    otherBar = MarkPixelsUnder(shot, window, other, red) + MarkPixelsUnder(shot, window, other, green);
                    return activeBar > full && otherBar == 0;
                },
                kWaitMs);
            EXPECT_GT(activeBar, full);
            EXPECT_EQ(otherBar, 0);
        }
        ASSERT_FALSE(dialogtest::SaveScreenshot(window, nicoFirst ? "search-marks-youtube" : "search-marks-nico")
                         .empty());
    }
}

// A search whose site could not be reached or answered an error says so on
// the status line and in the title once it has ended, with the keyword and
// curl's exit code or the site's status; the grid and the hit count show
// what came. A search that finds nothing tells no failure, nor leaves the
// previous one's standing.
TEST_F(SearchPage, FailedSearchSaysSoOnTheStatusLine)
{
    struct Case {
        const char* name;
        bool nico;
        const char* keyword;
        bool closedPort;  // the site's search address points where nothing listens
        int rows;
        const char* status;  // empty: no failure shown
    };
    const Case cases[] = {
        {"YouTube unreachable", false, "red", true, 0,
         "Search for \"red\" failed: connection failed (curl error 7)."},
        {"YouTube HTTP 500", false, "broken", false, 0,
         "Search for \"broken\" failed: the site answered with an error (HTTP 500)."},
        {"YouTube nothing found", false, "nothing", false, 0, ""},
        {"Nico unreachable", true, "red", true, 0, "Search for \"red\" failed: connection failed (curl error 7)."},
        {"Nico HTTP 500", true, "broken", false, 0,
         "Search for \"broken\" failed: the site answered with an error (HTTP 500)."},
        {"Nico nothing found", true, "nothing", false, 0, ""},
        // The first page's results stay.
        {"YouTube HTTP 500 on page 2", false, "halfway", false, 50,
         "Search for \"halfway\" failed: the site answered with an error (HTTP 500)."},
    };
    const SiteHosts hosts = SiteHosts::Get();
    ServerDefinedParam& rules = *window->m_ServerDefinedParam;
    const wxString nicoSearch = rules.NicoSearchPattern;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SiteHosts closed = hosts;
        const int port = ClosedPort();
        if (c.closedPort) closed.YouTubeData = wxString::Format("data.yt.localhost:%d", port);
        SiteHosts::Set(closed);
        rules.NicoSearchPattern =
            c.closedPort ? wxString::Format("http://www.nico.localhost:%d/search/", port) : nicoSearch;

        Search(c.nico ? window->m_ButtonSearchNico : window->m_ButtonSearchYouTube, c.keyword);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(Hits(), wxString::Format("%d Hits", c.rows));
        const wxString status = window->m_StatusBar->GetStatusText(0);
        if (*c.status) {
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(window->GetTitle(), c.status);
        } else {
            EXPECT_FALSE(status.Contains("failed")) << status;
            EXPECT_FALSE(window->GetTitle().Contains("failed")) << window->GetTitle();
        }
        EXPECT_TRUE(boxes.shown.empty());
    }
    SiteHosts::Set(hosts);
}

// The next search takes a failure text away: the status line and the title
// show again what they showed before it, each where it still shows the
// failure; what came after the failure stays.
TEST_F(SearchPage, NextSearchRestoresWhatTheFailureCovered)
{
    const wxString failure = "Search for \"broken\" failed: the site answered with an error (HTTP 500).";
    const wxString title = window->GetTitle();
    ASSERT_FALSE(title.empty());
    SearchYouTube("red");
    ClickCell(0, 4);
    const wxString url = window->m_StatusBar->GetStatusText(0);
    ASSERT_TRUE(url.Contains("watch?v=")) << url;

    SearchYouTube("broken");
    ASSERT_EQ(window->m_StatusBar->GetStatusText(0), failure);
    ASSERT_EQ(window->GetTitle(), failure);
    SearchYouTube("red");
    EXPECT_EQ(window->m_StatusBar->GetStatusText(0), url);
    EXPECT_EQ(window->GetTitle(), title);

    // A click after the failure put a watch address on the status line:
    // that stays, only the title comes back.
    SearchYouTube("halfway");
    ASSERT_EQ(Rows(), 50);
    ASSERT_EQ(window->GetTitle(), "Search for \"halfway\" failed: the site answered with an error (HTTP 500).");
    ClickCell(1, 4);
    const wxString clicked = window->m_StatusBar->GetStatusText(0);
    ASSERT_TRUE(clicked.Contains("watch?v=")) << clicked;
    SearchYouTube("red");
    EXPECT_EQ(window->m_StatusBar->GetStatusText(0), clicked);
    EXPECT_EQ(window->GetTitle(), title);
}

// Cancel tells no failure, even when an earlier keyword's page failed: the
// status line and the title stay as they were.
TEST_F(SearchPage, CancelAfterAFailedKeywordTellsNoFailure)
{
    const wxString status = window->m_StatusBar->GetStatusText(0);
    const wxString title = window->GetTitle();
    When(Asked("slow"), [&] { dialogtest::Click(window->m_SearchingDialog->m_ButtonSearchCancel); });
    // Split at the blank: "broken" fails first, then "slow" is cancelled.
    SearchYouTube("broken slow", 2);
    ASSERT_EQ(Feeds("broken"), 1u);
    ASSERT_EQ(Feeds("slow"), 1u);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(window->m_StatusBar->GetStatusText(0), status);
    EXPECT_EQ(window->GetTitle(), title);
}

TEST_F(SearchPage, BlankTextIsNoSearch)
{
    SearchYouTube("red");
    boxes.shown.clear();
    Search(window->m_ButtonSearchNico, L" \u3000 ");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].message, "Please input keywords");
    EXPECT_EQ(boxes.shown[0].caption, "Strimora");
    EXPECT_EQ(window->m_SearchSite, CurlParam::SITE_YOUTUBE);
    EXPECT_EQ(Rows(), 10);
    EXPECT_TRUE(site.RequestsMatching({"/secure/search_login"}).empty());
}

TEST_F(SearchPage, CleanHistoryEmptiesTheBoxAndTheGridButNotTheStore)
{
    SearchYouTube("red");
    SearchYouTube("blue");
    ASSERT_EQ(window->m_ComboboxSearchWords->GetCount(), 3u);
    window->m_ComboboxSearchWords->SetSelection(0);
    wxCommandEvent pick(wxEVT_COMBOBOX, window->m_ComboboxSearchWords->GetId());
    pick.SetEventObject(window->m_ComboboxSearchWords);
    pick.SetInt(0);
    window->m_ComboboxSearchWords->GetEventHandler()->ProcessEvent(pick);
    EXPECT_EQ(window->m_ComboboxSearchWords->GetCount(), 1u);
    EXPECT_EQ(window->m_ComboboxSearchWords->GetValue(), "");
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Hits(), "10 Hits");

    Choose(window->m_ChoiceSort, 5);
    EXPECT_EQ(Rows(), 10);
}

TEST_F(SearchPage, KeywordsAfterThe32ndAreDroppedWithAStatusLine)
{
    wxString text;
    for (int i = 0; i < 33; ++i) text += wxString::Format("none%d ", i);
    SearchYouTube(text, 2);
    EXPECT_EQ(Feeds("none31"), 1u);
    EXPECT_EQ(Feeds("none32"), 0u);
    EXPECT_EQ(window->m_KeywordCount, 32);
    EXPECT_TRUE(window->m_StatusBar->GetStatusText(0).Contains("Only the first 32 keywords are searched"));
}

// Runs an action once, while the search of a keyword runs: when the engine
// tells the progress box which page of it comes next. Every wait of the
// search hands that message on, however busy the machine is (a timer may
// come late there).
class DuringSearchOf : public wxEventFilter {
public:
    DuringSearchOf(const wxString& keyword, std::function<void()> action)
        : m_keyword(keyword), m_action(std::move(action))
    {
        wxEvtHandler::AddFilter(this);
    }
    ~DuringSearchOf() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (m_done || event.GetEventType() != wxEVT_MENU || event.GetId() != ID_CURL_DOWNLOAD_MESSAGE)
            return Event_Skip;
        if (!static_cast<wxCommandEvent&>(event).GetString().Contains(" " + m_keyword + " ")) return Event_Skip;
        m_done = true;
        m_action();
        return Event_Skip;
    }

private:
    wxString m_keyword;
    std::function<void()> m_action;
    bool m_done = false;
};

// Clicks, a second search and a close while a search runs: nothing is
// touched that the search is filling; the close cancels the search as its
// Cancel does, waits for it, and then closes the window.
TEST_F(SearchPage, ClicksAndCloseDuringASearch)
{
    SearchYouTube("red");
    ASSERT_EQ(Rows(), 10);
    wxWeakRef<frmMain> alive(window);
    bool disabled = false, boxEnabled = false;
    DuringSearchOf during("slow", [&] {
        disabled = !window->IsEnabled();
        boxEnabled = window->m_SearchingDialog->IsEnabled();
        ClickCell(0, 0);
        ClickCell(1, 3);
        ClickCell(2, 4, true);
        ClickCell(3, 1, false, wxEVT_GRID_CELL_LEFT_DCLICK);
        wxMouseEvent up(wxEVT_LEFT_UP);
        window->m_BitmapThumbnail->GetEventHandler()->ProcessEvent(up);
        SearchYouTube("blue");  // refused: one search at a time
        window->Close();
    });
    SearchYouTube("slow");
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(boxEnabled);
    EXPECT_EQ(Feeds("blue"), 0u);
    // The close waited for the search: the window is still whole, and the
    // cancelled search left nothing.
    EXPECT_TRUE(alive);
    EXPECT_FALSE(window->IsBeingDeleted());
    EXPECT_TRUE(window->IsEnabled());
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(WaitUntilWindowGone(kWaitMs));
}

// The close box as a window manager sends it (WM_DELETE_WINDOW) while a
// search disables the window: the toolkit would drop it; it ends the search
// as its Cancel does and closes the program.
TEST_F(SearchPage, TheCloseBoxDuringASearchEndsItAndTheProgram)
{
    wxWeakRef<frmMain> alive(window);
    DuringSearchOf during("slow", [&] { testsupport::SendCloseBox(window); });
    SearchYouTube("slow");
    ASSERT_TRUE(alive);
    EXPECT_EQ(Rows(), 0) << "the search ran to its end";
    EXPECT_TRUE(WaitUntilWindowGone(kWaitMs));
}

TEST_F(SearchPage, RecStartDownloadsTheMarkedResults)
{
    // Every transfer runs through the relay of the tools folder.
    ASSERT_EQ(access(runDir.File("cores_macosx/CommandConvStderr").c_str(), X_OK), 0)
        << "the relay is not built: build the whole tree, not only this test";
    ErrorListCatcher errorLists;
    const std::string out = runDir.File("out");
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    window->m_TextOutputFolder->SetValue(wxString::FromUTF8(out));
    window->m_ChoiceOutputFormat->SetSelection(0);
    window->m_ChoiceFileNameFormat->SetSelection(3);  // the video id
    window->m_ChoiceBatchDownloadCounts->SetSelection(2);  // the first 3
    SearchYouTube("red");
    ASSERT_EQ(MarkedIds(), (std::set<wxString>{"v000", "v001", "v002"}));
    ClickCell(1, 0);  // v001 no longer
    ClickCell(5, 0);  // v005 too

    dialogtest::Click(window->m_ButtonStart);
    const std::vector<std::string> expected = {"v000.flv", "v002.flv", "v005.flv"};
    auto done = [&] {
        if (!errorLists.shown.empty()) return true;  // the run ended with failures
        for (const std::string& name : expected)
            if (!testsupport::FileExists(out + "/" + name)) return false;
        return window->m_ButtonStart->IsEnabled();
    };
    EXPECT_TRUE(RunLoopUntil(done, 60000));
    for (const wxString& list : errorLists.shown) ADD_FAILURE() << "error list: " << list;
    EXPECT_FALSE(testsupport::FileExists(out + "/v001.flv"));
    EXPECT_EQ(site.RequestsMatching({"media.yt.localhost", "video_id=v00"}).size(), 3u);
}

// A stored result whose id holds "&" is queued whole, encoded: the run never
// downloads the shorter id the text starts with, on either site.
TEST_F(SearchPage, RecStartQueuesAStoredIdWhole)
{
    struct Case {
        const char* siteWord;
        const char* id;
        const char* host;
        const char* watchPath;
        const char* shorterId;
    };
    const Case cases[] = {
        {"youtube", "v003&x=1", "www.yt.localhost", "/watch?v=v003%26x%3D1", "v003"},
        {"niconico", "sm3&x=1", "www.nico.localhost", "/watch/sm3%26x%3D1", "sm3"},
    };
    ErrorListCatcher errorLists;
    const std::string out = runDir.File("out");
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.siteWord);
        CloseWindow();
        testsupport::WriteFile(runDir.File("data/search-utf8.csv"),
                               std::string(c.siteWord) + "\n\"" + c.id +
                                   "\",\"Stored\",\"1262304000\",\"10\",\"10\",\"\",\"1\",\"1\"\n");
        OpenWindow();
        window->m_NoteMain->ChangeSelection(2);
        ASSERT_EQ(Rows(), 1);
        ASSERT_EQ(Cell(0, 0), "(*)");
        window->m_TextOutputFolder->SetValue(wxString::FromUTF8(out));

        dialogtest::Click(window->m_ButtonStart);
        EXPECT_TRUE(RunLoopUntil([&] { return window->m_ButtonStart->IsEnabled(); }, kWaitMs));
        ASSERT_EQ(window->m_Queue.GetCount(), 1u);
        EXPECT_EQ(window->m_Queue[0], Http(c.host) + c.watchPath);
        EXPECT_TRUE(site.RequestsMatching({c.shorterId}).empty()) << "another video was fetched";
        EXPECT_EQ(window->m_StatusBar->GetStatusText(0), "The error occurred by the Downloader.");
    }
}

TEST(SearchPageMemory, ClicksAndCloseDuringASearchAreCleanUnderValgrind)
{
    testsupport::ExpectCleanUnderValgrind("SearchPage.ClicksAndCloseDuringASearch");
}

}  // namespace

namespace {

// The search page with a window manager (openbox) that manages the window
// from its start, on a display of the test's own.
class SearchUnderWindowManager : public SearchPage {
protected:
    // Outside its own display the test only runs itself there: no window.
    void SetUp() override
    {
        if (!testsupport::OnOwnDisplay()) return;
        wm = std::make_unique<testsupport::RunningWindowManager>();
        SearchPage::SetUp();
    }
    void TearDown() override
    {
        SearchPage::TearDown();
        wm.reset();
    }
    std::unique_ptr<testsupport::RunningWindowManager> wm;
};

}  // namespace

// The progress box of a three-page NicoNico-Douga search shows each page's
// text on the screen (its pixels, read from the X server), and stands
// centred over the main window.
TEST_F(SearchUnderWindowManager, TheProgressBoxShowsEachPageCentredOverTheWindow)
{
    if (!testsupport::OnOwnDisplay()) {
        EXPECT_TRUE(testsupport::PassesOnOwnDisplay());
        return;
    }
    ASSERT_TRUE(wm->Managing());
    ASSERT_TRUE(RunLoopUntil([this] { return window->IsShownOnScreen(); }, kWaitMs));
    RunLoopFor(300);  // the window manager has placed it
    window->m_ServerDefinedParam->Search_Max_Page_Nico = "3";
    dlgKeywordSearching* box = window->m_SearchingDialog.get();

    // What the screen showed of the label while it held each text (the
    // last look: the text had long been painted by then), and where the box
    // stood, sampled while the search runs.
    std::map<wxString, testsupport::ScreenPixels> shown;
    testsupport::ScreenGeometry boxAt, windowAt;
    wxTimer sampler;
    sampler.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!box->IsShownOnScreen()) return;
        shown[box->m_StaticMessage->GetLabelText()] = testsupport::PixelsOnScreen(box->m_StaticMessage);
        boxAt = testsupport::FrameGeometry(box);
        windowAt = testsupport::FrameGeometry(window);
    });
    sampler.Start(40);
    Search(window->m_ButtonSearchNico, "thirty");
    sampler.Stop();

    EXPECT_EQ(Rows(), 80);
    std::set<unsigned long> digests;
    for (int page = 1; page <= 3; ++page) {
        const wxString text = wxString::Format("Search download for thirty   (%d/3)", page);
        SCOPED_TRACE(text);
        ASSERT_EQ(shown.count(text), 1u) << "the label never held it";
        EXPECT_GT(shown[text].dark, 0) << "no text on the screen";
        digests.insert(shown[text].digest);
    }
    EXPECT_EQ(digests.size(), 3u) << "the screen did not follow the pages";
    const int dx = (boxAt.x + boxAt.width / 2) - (windowAt.x + windowAt.width / 2);
    const int dy = (boxAt.y + boxAt.height / 2) - (windowAt.y + windowAt.height / 2);
    printf("box %dx%d+%d+%d, window %dx%d+%d+%d, centres %d,%d apart\n", boxAt.width, boxAt.height, boxAt.x, boxAt.y,
           windowAt.width, windowAt.height, windowAt.x, windowAt.y, dx, dy);
    constexpr int kTolerance = 30;
    EXPECT_LE(std::abs(dx), kTolerance);
    EXPECT_LE(std::abs(dy), kTolerance);
}
