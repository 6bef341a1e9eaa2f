// A run's working files (the relay script, the item's info file, a cleaned
// page) live for one run: the window's thread never waits on the disk for
// them. The sync calls of the whole process are counted; the unit test of
// the writer shows that the stored form's calls are counted.
#include <sys/stat.h>

#include <wx/textctrl.h>

#include "RunKit.h"
#include "SyncCalls.h"

namespace {

using runkit::Click;
using runkit::DialogCatcher;
using runkit::RunTest;
using runkit::StatusRecorder;

constexpr int kRunTimeoutMs = 60000;

class RunWorkingFiles : public RunTest {};

// A Simple run through the real relay, curl and ffmpeg, whose feed holds a
// byte that is no UTF-8, so the fetched page is cleaned and written back too.
TEST_F(RunWorkingFiles, SimpleRunMakesNoSyncCall)
{
    frmMain* w = Open(Settings(runkit::kMp3));
    StatusRecorder status(w);
    DialogCatcher dialogs;
    w->m_NoteMain->ChangeSelection(0);
    w->m_TextURL->ChangeValue(WatchUrl("avbadbyte1"));

    const int before = testsupport::SyncCallsSoFar();
    Click(w->m_ButtonStart);
    int atCompleted = -1;
    ASSERT_TRUE(testsupport::RunLoopUntil(
        [&] {
            if (w->m_StatusBar->GetStatusText(0) == "Completed.") atCompleted = testsupport::SyncCallsSoFar();
            return atCompleted >= 0;
        },
        kRunTimeoutMs))
        << status.Dump();
    EXPECT_EQ(atCompleted - before, 0);
    ASSERT_TRUE(WaitForIdle(kRunTimeoutMs)) << status.Dump();

    // The run went the whole way and wrote what it writes.
    EXPECT_TRUE(testsupport::FileExists(Out("Clip_avbadbyte1.mp3")));
    EXPECT_EQ(w->m_TextMovieInfo->GetValue(), "A clip for the tests");  // the stray byte dropped
    struct stat relay;
    ASSERT_EQ(stat(runDir.File("cores_macosx/command_conv.sh").c_str(), &relay), 0);
    EXPECT_EQ(relay.st_mode & 07777, 0700u);
    const std::string info = testsupport::ReadFile(runDir.File("temp/_info.Pellavo.utf8.txt"));
    EXPECT_EQ(info.substr(0, info.find('\n')), "Clip_avbadbyte1");
    EXPECT_TRUE(dialogs.errorLists.empty());
    EXPECT_TRUE(dialogs.others.empty());
}

}  // namespace
