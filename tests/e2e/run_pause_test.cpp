// The pause after "Can not download HD movie.": the real window against the
// fake site, with YouTubeHD chosen for videos that offer no HD. The window
// paints and answers during the pause with everything that could start
// another run locked, and Stop or a close ends the pause and the run.
#include <set>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "RunKit.h"
#include "engine/DataEntry.h"
#include "engine/VideoDB.h"

namespace {

using runkit::Click;
using runkit::RunTest;

constexpr int kRunTimeoutMs = 60000;
constexpr int kYouTubeHD = 2;
const wxString kNoHd = "Can not download HD movie.";

// What the window offered at some tick of the pause (Stop: at every tick).
struct Offered {
    bool start = false, pages = false, links = false, menus = false, stopAlways = true;
};

// Looks at the window on every tick while Rec Start's click is under way and
// the status line says the pause has begun: each tick seen there was served
// by the pause, since the road serves no other events. A tick after the
// status line has painted may act, once.
class PauseWatch : public wxEventFilter {
public:
    explicit PauseWatch(frmMain* w) : m_w(w)
    {
        m_tick.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
        wxEvtHandler::AddFilter(this);
    }
    ~PauseWatch() override { wxEvtHandler::RemoveFilter(this); }

    // Clicks Rec Start and watches until the click has returned.
    void RunStart()
    {
        m_inStart = true;
        m_tick.Start(20);
        Click(m_w->m_ButtonStart);
        m_tick.Stop();
        m_inStart = false;
    }

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        // The window is looked at only while the click is under way: a close
        // destroys it after.
        if (m_inStart && type == wxEVT_PAINT && event.GetEventObject() == m_w->m_StatusBar && InPause())
            painted = true;
        if (acted && type == wxEVT_MENU && kRunEnds.count(event.GetId())) lateReports.push_back(event.GetId());
        return Event_Skip;
    }

    std::function<void()> action;
    int ticks = 0;
    Offered offered;
    bool painted = false;
    bool acted = false;
    // Reports of the run handled after the action.
    std::vector<int> lateReports;

private:
    bool InPause() const { return m_inStart && m_w->m_StatusBar->GetStatusText(0) == kNoHd; }

    void OnTick()
    {
        if (!InPause() || acted) return;
        ++ticks;
        wxMenuBar* menus = m_w->GetMenuBar();
        for (size_t i = 0; i < menus->GetMenuCount(); ++i) offered.menus = offered.menus || menus->IsEnabledTop(i);
        offered.start = offered.start || m_w->m_ButtonStart->IsEnabled();
        offered.pages = offered.pages || m_w->m_NoteMain->IsEnabled();
        offered.links = offered.links || m_w->m_ButtonAddLinksFromPage->IsEnabled();
        offered.stopAlways = offered.stopAlways && m_w->m_ButtonCancel->IsEnabled();
        // The action waits until the status line has painted in the pause.
        if (action && painted) {
            acted = true;
            action();
        }
    }

    inline static const std::set<int> kRunEnds = {ID_CURL_DOWNLOAD_COMPLETE, ID_CURL_DOWNLOAD_ERROR,
                                                  ID_CURL_DOWNLOAD_EXIT, ID_FFMPEG_CONVERT_COMPLETE};
    frmMain* m_w;
    wxTimer m_tick;
    bool m_inStart = false;
};

struct PauseCase {
    const char* name;
    int page;  // 0 Simple, 1 Batch, 2 Retrieval
    std::vector<std::string> ids;
    enum { kWait, kStop, kClose } during;
};

std::ostream& operator<<(std::ostream& out, const PauseCase& c) { return out << c.name; }

const PauseCase kCases[] = {
    {"SimplePageWaitsItOut", 0, {"avnohd1"}, PauseCase::kWait},
    {"BatchPageWaitsItOut", 1, {"avnohd2"}, PauseCase::kWait},
    {"RetrievalPageWaitsItOut", 2, {"avnohd3"}, PauseCase::kWait},
    {"StopEndsThePauseAndTheRun", 0, {"avnohd4"}, PauseCase::kStop},
    {"CloseEndsTheRunThenTheWindow", 1, {"avnohd5", "avnohd6"}, PauseCase::kClose},
};

class NoHdPause : public RunTest, public ::testing::WithParamInterface<PauseCase> {
protected:
    frmMain* OpenForRun(const PauseCase& c)
    {
        frmMain* w = Open(Settings(runkit::kNone));
        w->Show();
        w->m_ChoiceYouTubeQuality->SetSelection(kYouTubeHD);
        if (c.page < 2) {
            runkit::EnterItems(w, c.page, c.ids, [this](const std::string& id) { return WatchUrl(id); }, "\n");
            return w;
        }
        for (const std::string& id : c.ids) {
            auto* entry = new DataEntry;
            entry->vid = wxString::FromUTF8(id.c_str());
            entry->dl_flag = 1;
            w->m_VideoDB->AddEntry(entry);
        }
        w->m_VideoDB->HashMap2List(0, 0);
        w->m_SearchSite = CurlParam::SITE_YOUTUBE;
        w->m_NoteMain->ChangeSelection(2);
        return w;
    }

    size_t MediaRequests(const std::string& id) const
    {
        return site->RequestsMatching({"\"/get_video.php\"", "video_id=" + id + "&"}).size();
    }
};

TEST_P(NoHdPause, ServesTheWindowWithTheRunLocked)
{
    const PauseCase& c = GetParam();
    runkit::DialogCatcher dialogs;
    frmMain* w = OpenForRun(c);
    PauseWatch watch(w);
    bool closeRefused = false;
    if (c.during == PauseCase::kStop) watch.action = [&] { Click(w->m_ButtonCancel); };
    if (c.during == PauseCase::kClose) watch.action = [&] { closeRefused = !w->Close(false); };

    watch.RunStart();

    // The pause served the window: ticks came and the status line painted.
    ASSERT_GT(watch.ticks, 0);
    EXPECT_TRUE(watch.painted);
    // Nothing that starts a run or changes it took input; Stop did.
    EXPECT_FALSE(watch.offered.start);
    EXPECT_FALSE(watch.offered.pages);
    EXPECT_FALSE(watch.offered.links);
    EXPECT_FALSE(watch.offered.menus);
    EXPECT_TRUE(watch.offered.stopAlways);
    EXPECT_TRUE(dialogs.others.empty()) << dialogs.others[0];

    if (c.during == PauseCase::kWait) {
        // After the pause the run fetches the MP4 and completes.
        ASSERT_TRUE(WaitForIdle(kRunTimeoutMs));
        EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "Completed.");
        EXPECT_EQ(site->RequestsMatching({"\"/get_video.php\"", "video_id=" + c.ids[0] + "&t=tok-" + c.ids[0] +
                                                                     "&fmt=18\""})
                      .size(),
                  1u);
        EXPECT_TRUE(testsupport::FileExists(Out("Clip_" + c.ids[0] + ".mp4")));
        EXPECT_TRUE(w->m_NoteMain->IsEnabled());
        EXPECT_TRUE(w->GetMenuBar()->IsEnabledTop(0));
        EXPECT_TRUE(w->m_ButtonAddLinksFromPage->IsEnabled());
        return;
    }

    // Stop or a close: the road returned at once, with no transfer started
    // and nothing reported.
    ASSERT_TRUE(watch.acted);
    ASSERT_TRUE(testsupport::HandleQueuedEvents());
    for (const std::string& id : c.ids) EXPECT_EQ(MediaRequests(id), 0u) << id;
    EXPECT_TRUE(runkit::ProcessesLeft(outDir).empty());
    EXPECT_TRUE(runkit::FilesIn(outDir).empty());
    if (c.during == PauseCase::kStop) {
        EXPECT_TRUE(watch.lateReports.empty());
        EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "The Downloader canceled.");
        EXPECT_TRUE(w->m_ButtonStart->IsEnabled());
        EXPECT_TRUE(w->m_NoteMain->IsEnabled());
        return;
    }
    // The close waited for the road: the window is still there when Rec
    // Start's click has returned, and goes after.
    EXPECT_TRUE(closeRefused);
    EXPECT_EQ(wxWindow::FindWindowById(ID_FRMMAIN), w);
    EXPECT_FALSE(w->m_ButtonStart->IsEnabled());
    EXPECT_TRUE(WaitUntilWindowGone());
    EXPECT_TRUE(watch.lateReports.empty());
    EXPECT_TRUE(runkit::ProcessesLeft(outDir).empty());
    EXPECT_TRUE(testsupport::FileExists(std::string(mainkit::SettingsPath().fn_str())));
}

INSTANTIATE_TEST_SUITE_P(Pauses, NoHdPause, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

}  // namespace
