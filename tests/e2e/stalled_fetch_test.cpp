// A fetch whose server accepts and never answers: the real window against
// the fake site. While curl waits, the window serves its events, and each
// way a user ends the wait ends it at once: the links dialog's Cancel, its
// close box and a signal during Update Links; Stop and the close box during
// a download's watch page or information feed. Each time the fetch's curl is gone and nothing
// is told of a failure. How long each took is printed, not judged.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include <wx/timer.h>

#include "ProcessTree.h"
#include "RunKit.h"
#include "core/CurlCommon.h"
#include "ui/dialogs/dlgLinks.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = 20000;
// curl's own time-out in these tests: without a served wait the fetch would
// end only then, long after the test has given up on it.
constexpr const char* kFetchMaxTime = "5";

// The curl this process runs now for a stalling page (through the relay), or 0.
int RunningCurl()
{
    for (const testsupport::ProcessEntry& p : testsupport::DescendantsOf(getpid())) {
        if (p.name != "curl" || p.state == 'Z') continue;
        if (testsupport::ReadFile("/proc/" + std::to_string(p.pid) + "/cmdline").find("stall") != std::string::npos)
            return p.pid;
    }
    return 0;
}

// Watches from a timer of its own, which fires inside whatever loop serves
// events (the stalled fetch's wait among them): once curl runs, it acts,
// once.
class WhileCurlWaits {
public:
    explicit WhileCurlWaits(std::function<void()> action) : m_action(std::move(action))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (acted) return;
            const int pid = RunningCurl();
            if (pid == 0) return;
            curl = pid;
            acted = true;
            actedAt = Clock::now();
            m_action();
        });
        m_timer.Start(20);
    }
    // Milliseconds from the action to now.
    double MsSinceAction() const
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - actedAt).count();
    }

    bool acted = false;
    int curl = 0;
    Clock::time_point actedAt;

private:
    std::function<void()> m_action;
    wxTimer m_timer;
};

void PrintFigure(const char* what, double ms) { std::printf("[ figure   ] %s answered in %.0f ms\n", what, ms); }

class StalledFetch : public runkit::RunTest {
protected:
    std::map<std::string, std::string> StallSettings()
    {
        std::map<std::string, std::string> settings = Settings(runkit::kNone);
        settings["CurlMaxTime"] = kFetchMaxTime;
        return settings;
    }
    void TearDown() override
    {
        runkit::RunTest::TearDown();
        CurlMaxTime = m_maxTime;
    }

private:
    long m_maxTime = CurlMaxTime;
};

// ---- Update Links ----

enum class DialogEnd { kCancel, kCloseBox, kSignal };

struct DialogCase {
    const char* name;
    DialogEnd end;
};

std::ostream& operator<<(std::ostream& out, const DialogCase& c) { return out << c.name; }

class StalledLinksPage : public StalledFetch, public ::testing::WithParamInterface<DialogCase> {
protected:
    // The links dialog that shows modally now, or null.
    static dlgLinks* ShowingLinks()
    {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<dlgLinks*>(top); dialog && dialog->IsModal()) return dialog;
        return nullptr;
    }
};

TEST_P(StalledLinksPage, EndsTheFetchAtOnce)
{
    const DialogCase& c = GetParam();
    testsupport::WriteFile(runDir.File("data/rules.txt"), testsupport::ReadFile(testsupport::RunDir() + "/rules.txt"));
    frmMain* w = Open(StallSettings());
    w->Show();
    // The dialog opens with the Simple page's address in its page field.
    w->m_TextURL->ChangeValue("http://" + site->HostPort("page.localhost") + "/stall");

    WhileCurlWaits during([&c] {
        dlgLinks* dialog = ShowingLinks();
        if (c.end == DialogEnd::kCancel) runkit::Click(dialog->m_ButtonLinksCancel);
        else if (c.end == DialogEnd::kCloseBox) dialog->Close();
        else kill(getpid(), SIGTERM);
    });
    double answeredMs = -1;
    bool curlGoneAtOnce = false;
    bool dialogEnded = false;
    wxString told;
    wxTimer opened;
    opened.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        dlgLinks* dialog = ShowingLinks();
        if (!dialog) return;
        opened.Stop();
        runkit::Click(dialog->m_ButtonUpdate);
        if (during.acted) {
            answeredMs = during.MsSinceAction();
            curlGoneAtOnce = !testsupport::IsRunning(during.curl);
        }
        dialogEnded = !dialog->IsModal();
        told = dialog->m_StatusBarLinks->GetStatusText(0);
        // A dialog that nothing ended would hold the test up.
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    opened.Start(20);
    runkit::Click(w->m_ButtonAddLinksFromPage);

    ASSERT_TRUE(during.acted) << "curl never ran while the window served its events";
    PrintFigure(c.name, answeredMs);
    EXPECT_TRUE(curlGoneAtOnce) << "the fetch's curl still ran when the update returned";
    EXPECT_TRUE(dialogEnded) << "the dialog stayed";
    // A cancelled update tells nothing (one that ran into curl's time-out would).
    EXPECT_EQ(told, "");
    EXPECT_TRUE(boxes.shown.empty());
    if (c.end == DialogEnd::kSignal) {
        EXPECT_TRUE(WaitUntilWindowGone(kWaitMs));
    } else {
        EXPECT_TRUE(window->IsShown());
    }
    EXPECT_EQ(RunningCurl(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, StalledLinksPage,
                         ::testing::Values(DialogCase{"Cancel", DialogEnd::kCancel},
                                           DialogCase{"CloseBox", DialogEnd::kCloseBox},
                                           DialogCase{"SIGTERM", DialogEnd::kSignal}),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// ---- A download's watch page ----

enum class RunEnd { kStop, kCloseBox };

struct RunCase {
    const char* name;
    const char* videoId;  // "stallfeed...": the information feed stalls; "stall...": the watch page
    RunEnd end;
};

std::ostream& operator<<(std::ostream& out, const RunCase& c) { return out << c.name; }

class StalledWatchPage : public StalledFetch, public ::testing::WithParamInterface<RunCase> {};

TEST_P(StalledWatchPage, EndsTheRunAtOnce)
{
    const RunCase& c = GetParam();
    frmMain* w = Open(StallSettings());
    w->Show();
    runkit::EnterItems(w, 0, {c.videoId}, [this](const std::string& id) { return WatchUrl(id); }, "\n");
    runkit::DialogCatcher dialogs;

    WhileCurlWaits during([&c, w] {
        if (c.end == RunEnd::kStop) runkit::Click(w->m_ButtonCancel);
        else w->Close();
    });
    runkit::Click(w->m_ButtonStart);
    const double answeredMs = during.acted ? during.MsSinceAction() : -1;
    const bool curlGoneAtOnce = during.acted && !testsupport::IsRunning(during.curl);

    ASSERT_TRUE(during.acted) << "curl never ran while the window served its events";
    PrintFigure(c.name, answeredMs);
    EXPECT_TRUE(curlGoneAtOnce) << "the fetch's curl still ran when Rec Start's click returned";
    // A cancelled fetch is no failure: no box, no error list, no transfer.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(dialogs.errorLists.empty());
    EXPECT_TRUE(site->RequestsMatching({"/get_video.php", c.videoId}).empty());
    if (c.end == RunEnd::kStop) {
        EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "The Downloader canceled.");
        EXPECT_TRUE(w->m_ButtonStart->IsEnabled());
    } else {
        EXPECT_TRUE(WaitUntilWindowGone(kWaitMs));
    }
    EXPECT_EQ(RunningCurl(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, StalledWatchPage,
                         ::testing::Values(RunCase{"StopAtTheWatchPage", "stall1", RunEnd::kStop},
                                           RunCase{"CloseBoxAtTheWatchPage", "stall2", RunEnd::kCloseBox},
                                           RunCase{"StopAtTheInformationFeed", "stallfeed1", RunEnd::kStop}),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

}  // namespace
