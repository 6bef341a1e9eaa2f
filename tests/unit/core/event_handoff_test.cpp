// Engines queue notifications on their target; the main window is found only
// while it has announced itself.
#include <gtest/gtest.h>

#include <vector>

#include <wx/app.h>

#include "FakeHost.h"
#include "TestSupport.h"
#include "core/Events.h"
#include "core/MainWindowHost.h"
#include "core/ProcLauncherBase.h"

using namespace testsupport;

namespace {

class Recorder : public wxEvtHandler {
public:
    Recorder() { Bind(wxEVT_COMMAND_MENU_SELECTED, &Recorder::OnEvent, this); }
    void OnEvent(wxCommandEvent& e) { seen.push_back({e.GetId(), e.GetString(), e.GetInt()}); }
    struct Seen {
        int id;
        wxString text;
        int value;
    };
    std::vector<Seen> seen;
};

class Engine : public ProcLauncherBase {
public:
    using ProcLauncherBase::ProcLauncherBase;
    void Cancel() override {}
};

}  // namespace

TEST(EventHandoff, QueuedInOrderAndHandledLater)
{
    Recorder target;
    Engine engine(&target);
    engine.postEvent(ID_CURL_DOWNLOAD_COMPLETE, "abc.mp4", 0);
    engine.postEvent(ID_CURL_DOWNLOAD_EXIT, ProcLauncherBase::MSG_STATUS);
    engine.postEvent(ID_CURL_DOWNLOAD_MESSAGE, "title", ProcLauncherBase::MSG_TITLE);
    EXPECT_TRUE(target.seen.empty()) << "nothing runs inside the posting code";
    RunLoopUntil([&] { return target.seen.size() >= 3; }, 5000);
    ASSERT_EQ(target.seen.size(), 3u);
    EXPECT_EQ(target.seen[0].id, ID_CURL_DOWNLOAD_COMPLETE);
    EXPECT_EQ(target.seen[0].text, "abc.mp4");
    EXPECT_EQ(target.seen[1].id, ID_CURL_DOWNLOAD_EXIT);
    EXPECT_EQ(target.seen[2].value, ProcLauncherBase::MSG_TITLE);
}

// An engine without a target queues nothing, not even on the main window:
// a marker queued after its posts is the first and only thing that arrives.
TEST(EventHandoff, NullTargetPostsNothing)
{
    Recorder mainWindow;
    ScopedFakeHost scoped(&mainWindow);
    Engine engine(nullptr);
    engine.postEvent(ID_CURL_DOWNLOAD_START, "id", 0);
    engine.postEvent(ID_CURL_DOWNLOAD_MESSAGE, "text", ProcLauncherBase::MSG_STATUS);
    engine.postEvent(ID_CURL_DOWNLOAD_EXIT, ProcLauncherBase::MSG_STATUS);
    EXPECT_FALSE(wxAppConsole::GetInstance()->HasPendingEvents());

    Engine marker(&mainWindow);
    marker.postEvent(ID_FFMPEG_CONVERT_EXIT, "marker", 0);
    ASSERT_TRUE(RunLoopUntil([&] { return !mainWindow.seen.empty(); }, 5000));
    ASSERT_EQ(mainWindow.seen.size(), 1u);
    EXPECT_EQ(mainWindow.seen[0].text, "marker");
}

// The main window is found from the moment it announces itself until it
// withdraws; another host's withdrawal leaves it in place.
TEST(EventHandoff, TheMainWindowIsFoundWhileItIsAnnounced)
{
    Recorder target;
    FakeHost window(&target), other;
    EXPECT_EQ(FindMainWindowHost(), nullptr);
    SetMainWindowHost(&window);
    EXPECT_EQ(FindMainWindowHost(), &window);
    EXPECT_EQ(FindMainWindowTarget(), &target);
    ClearMainWindowHost(&other);
    EXPECT_EQ(FindMainWindowHost(), &window);
    ClearMainWindowHost(&window);
    EXPECT_EQ(FindMainWindowHost(), nullptr);
    EXPECT_EQ(FindMainWindowTarget(), nullptr);
}

TEST(EventHandoff, PostEventWithStringNeedsTheMainWindow)
{
    // No main window: nothing happens.
    postEventWithString(ID_YOUTUBE_CHECK_HD, "http://x/");
    EXPECT_FALSE(wxAppConsole::GetInstance()->HasPendingEvents());

    Recorder target;
    ScopedFakeHost scoped(&target);
    postEventWithString(ID_YOUTUBE_CHECK_HD, "http://x/");
    RunLoopUntil([&] { return !target.seen.empty(); }, 5000);
    ASSERT_EQ(target.seen.size(), 1u);
    EXPECT_EQ(target.seen[0].id, ID_YOUTUBE_CHECK_HD);
    EXPECT_EQ(target.seen[0].text, "http://x/");
    EXPECT_EQ(target.seen[0].value, 0);
}

TEST(SyncExecuteWXTest, OutputOnlyOnSuccess)
{
    wxString out = "x", err = "y";
    EXPECT_EQ(ProcLauncherBase::SyncExecuteWX("echo a; echo b >&2; exit 1", &out, &err), 1);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(err.empty());
    EXPECT_EQ(ProcLauncherBase::SyncExecuteWX("printf 'l1\\r\\nl2'; echo e >&2", &out, &err), 0);
    EXPECT_EQ(out, "l1\nl2\n");
    EXPECT_EQ(err, "e\n");
    // Arguments reach the shell as one line, not split by the toolkit.
    EXPECT_EQ(ProcLauncherBase::SyncExecuteWX("printf '%s|' \"a b\" 'c\"d'", &out, &err), 0);
    EXPECT_EQ(out, "a b|c\"d|\n");
}
