// Nothing of the program outlives it, however it ends: killed (SIGKILL)
// during a download or a conversion, by its id or by its name as killall
// and pkill would do it, killed after its keeper alone was killed, or its
// display gone during a download. The real program runs on an X server of the test's own, against
// the fake site, and the test clicks its Rec Start there. Within 3 s no
// process the program started runs and the output folder grows no more;
// after a lost display the partial download and the program's temporary
// files are gone as well, as at a close. What the killed program was writing
// never carries a finished name: a new start does the same video again,
// whole, and asks nothing about the cut file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/button.h>

#include "PrivateXServer.h"
#include "ProcessTree.h"
#include "RunKit.h"
#include "core/ChildSpawn.h"
#include "core/KeeperProcess.h"
#include "core/OrphanReaper.h"

namespace {

using testsupport::ProcessEntry;

constexpr int kWaitMs = 30000;
// How many clicks on Rec Start the test tries: a click that comes while the
// window is not ready yet does nothing.
constexpr int kClicks = 5;
constexpr int kClickAnsweredMs = 3000;

long FileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

std::map<std::string, long> SizesIn(const std::string& folder)
{
    std::map<std::string, long> sizes;
    for (const std::string& name : runkit::FilesIn(folder)) sizes[name] = FileSize(folder + "/" + name);
    return sizes;
}

enum class Ending {
    kSigkill,
    kByCommandName,      // killall -9 Pellavo2, pkill -9 Pellavo2
    kByCommandLine,      // pkill -9 -f Pellavo2
    kKeeperThenProgram,  // SIGKILL to the keeper alone, then to the program
    kLostDisplay,
};

struct EndCase {
    const char* name;
    const char* mediaHost;  // the fake site's media host
    const char* videoId;
    runkit::Format format;
    const char* worker;      // the program's child at work when it ends
    const char* outputFile;  // the file that child writes in the output folder (a working name)
    Ending ending;
    // The start after the end: the finished name of outputFile, where the
    // same video is fetched from, the format, the page and the length in
    // seconds of the run's output, which it names.
    const char* finishedFile = nullptr;
    const char* againMediaHost = nullptr;
    runkit::Format againFormat = runkit::kNone;
    int againPage = 0;
    const char* againOutput = nullptr;
    double againSeconds = 0;
};

std::ostream& operator<<(std::ostream& out, const EndCase& c) { return out << c.name; }

class ProgramEnd : public runkit::RunTest, public ::testing::WithParamInterface<EndCase> {
protected:
    void SetUp() override
    {
        runkit::RunTest::SetUp();
        // A copy of its own, not the link into the build: the program works
        // in its executable's folder.
        unlink(runDir.File("Pellavo2").c_str());
        const std::string copy = "cp '" + testsupport::RunDir() + "/Pellavo2' '" + runDir.File("Pellavo2") + "'";
        ASSERT_EQ(system(copy.c_str()), 0);
        // What the program leaves comes to this program, which reaps it.
        OrphanReaper::Enable();
    }
    void TearDown() override
    {
        EndProgram();
        runkit::RunTest::TearDown();
    }

    std::map<std::string, std::string> ProgramSettings()
    {
        std::map<std::string, std::string> settings = Settings(GetParam().format);
        settings["HostYouTubeMedia"] = std::string(site->HostPort(GetParam().mediaHost).utf8_str());
        settings["DownloadMode"] = "0";
        settings["SourceURL"] = std::string(WatchUrl(GetParam().videoId).utf8_str());
        return settings;
    }

    // Where the middle of Rec Start stands in the main window: read from
    // the window of this build opened here with the same settings.
    wxPoint StartButtonOffset()
    {
        frmMain* w = Open(ProgramSettings());
        testsupport::RunLoopUntil([&] { return w->IsShownOnScreen(); }, kWaitMs);
        testsupport::HandleQueuedEvents();
        const wxRect button = w->m_ButtonStart->GetScreenRect();
        const wxPoint offset = button.GetPosition() + button.GetSize() / 2 - w->GetScreenPosition();
        CloseWindow();
        return offset;
    }

    // On the test's display unless another is named.
    bool StartProgram(const std::string& displayName = std::string())
    {
        const std::string program = runDir.File("Pellavo2");
        const std::string log = runDir.File("program.log");
        pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", (displayName.empty() ? display.Name() : displayName).c_str(), 1);
            const int devNull = open("/dev/null", O_RDONLY);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(devNull, 0);
            dup2(out, 1);
            dup2(out, 2);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // This test reaps it: the reaper of orphans must leave it alone.
        if (pid > 0) OrphanReaper::Own(pid);
        return pid > 0;
    }

    // Clicks Rec Start until the output file appears.
    bool PressRecStart(const wxPoint& offset)
    {
        int x = 0, y = 0;
        if (!testsupport::RunLoopUntil([&] { return display.FindWindow(pid, "Strimora2", &x, &y); }, kWaitMs))
            return false;
        for (int i = 0; i < kClicks; ++i) {
            display.Click(x + offset.x, y + offset.y);
            if (testsupport::RunLoopUntil([&] { return !runkit::FilesIn(outDir).empty(); }, kClickAnsweredMs))
                return true;
        }
        return false;
    }

    // Waits until the worker runs under the program and its file grows;
    // then the processes below the program.
    bool WorkRuns(std::vector<ProcessEntry>* below)
    {
        const std::string file = Out(GetParam().outputFile);
        long first = -1;
        return testsupport::RunLoopUntil(
            [&] {
                *below = testsupport::DescendantsOf(pid);
                const long size = FileSize(file);
                if (first <= 0) first = size;
                return testsupport::CountNamed(*below, GetParam().worker) == 1 && first > 0 && size > first;
            },
            kWaitMs);
    }

    bool ProgramEnded()
    {
        int status;
        if (!testsupport::RunLoopUntil([&] { return WaitPidRetry(pid, &status, WNOHANG) == pid; }, kWaitMs))
            return false;
        OrphanReaper::Release(pid);
        pid = -1;
        return true;
    }

    void EndProgram()
    {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        ProgramEnded();
    }

    // The program's keeper, once it runs as itself (started, a child is a
    // copy of the program until it has loaded its own program).
    int Keeper()
    {
        int keeper = -1, count = 0;
        for (const ProcessEntry& entry : testsupport::DescendantsOf(pid))
            if (entry.parent == pid && entry.name == kKeeperProgramName && entry.state != 'Z') {
                keeper = entry.pid;
                ++count;
            }
        return count == 1 ? keeper : -1;
    }

    // The keeper alone: the program sees it end and starts another.
    void KillTheKeeper()
    {
        const int keeper = Keeper();
        ASSERT_GT(keeper, 0) << "no keeper of its own name, or more than one";
        kill(keeper, SIGKILL);
        EXPECT_TRUE(testsupport::RunLoopUntil(
            [&] {
                const int now = Keeper();
                return now > 0 && now != keeper;
            },
            3000))
            << "the keeper was not replaced";
    }

    std::string Log() const { return testsupport::ReadFile(runDir.File("program.log")); }

    // Starts the program, presses Rec Start and waits until its worker runs
    // and writes; the processes below the program go to *below.
    void StartAndWaitForWork(std::vector<ProcessEntry>* below)
    {
        const EndCase& c = GetParam();
        ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
        const wxPoint offset = StartButtonOffset();
        mainkit::WriteSettingsFile(ProgramSettings());  // the window here wrote its own at its close
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(PressRecStart(offset)) << "no transfer started on " << display.Name() << "\n" << Log();
        const bool working = WorkRuns(below);
        if (!working) testsupport::KillThoseStillRunning(*below);
        ASSERT_TRUE(working) << c.worker << " did not run or " << c.outputFile << " did not grow\n" << Log();
    }

    testsupport::PrivateXServer display;
    int pid = -1;
};

}  // namespace

TEST_P(ProgramEnd, LeavesNothingRunningOrGrowing)
{
    const EndCase& c = GetParam();
    std::vector<ProcessEntry> below;
    StartAndWaitForWork(&below);
    if (HasFatalFailure()) return;

    const std::string temp = runDir.File("temp");
    switch (c.ending) {
    case Ending::kSigkill: kill(pid, SIGKILL); break;
    case Ending::kByCommandName: testsupport::KillAsByName(pid, testsupport::NameMatch::kCommandName); break;
    case Ending::kByCommandLine: testsupport::KillAsByName(pid, testsupport::NameMatch::kCommandLine); break;
    case Ending::kKeeperThenProgram:
        KillTheKeeper();
        kill(pid, SIGKILL);
        break;
    case Ending::kLostDisplay:
        ASSERT_FALSE(runkit::FilesIn(temp).empty()) << "the program keeps no temporary files";
        display.Stop();
        break;
    }
    ASSERT_TRUE(ProgramEnded());
    EXPECT_TRUE(testsupport::RunLoopUntil([&] { return testsupport::StillRunning(below).empty(); }, 3000))
        << "still running:\n" << testsupport::StillRunning(below);
    // A window in which nothing must happen: no file grows (the transfer
    // and the step write every few hundredths of a second).
    const std::map<std::string, long> sizes = SizesIn(outDir);
    testsupport::RunLoopFor(500);
    EXPECT_EQ(SizesIn(outDir), sizes);
    if (c.ending == Ending::kLostDisplay) {
        EXPECT_FALSE(testsupport::FileExists(Out(c.outputFile))) << "the partial download stays";
        EXPECT_TRUE(runkit::FilesIn(temp).empty()) << "temporary files stay";
        EXPECT_FALSE(testsupport::FileExists(runDir.File("cores_macosx/command_conv.sh")));
    }
    testsupport::KillThoseStillRunning(below);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ProgramEnd,
    ::testing::Values(EndCase{"KilledDuringADownload", "media.yt.localhost", "slow1", runkit::kMp3, "curl",
                              "Clip_slow1.tmp (unfinished).mp4", Ending::kSigkill},
                      EndCase{"DisplayGoneDuringADownload", "media.yt.localhost", "slow2", runkit::kMp3, "curl",
                              "Clip_slow2.tmp (unfinished).mp4", Ending::kLostDisplay},
                      EndCase{"KilledDuringAConversion", "media.av.localhost", "avlong1", runkit::kPaced, "ffmpeg",
                              "Clip_avlong1 (unfinished).wav", Ending::kSigkill},
                      EndCase{"KilledByCommandNameDuringADownload", "media.yt.localhost", "slow3", runkit::kMp3,
                              "curl", "Clip_slow3.tmp (unfinished).mp4", Ending::kByCommandName},
                      EndCase{"KilledByCommandLineDuringAConversion", "media.av.localhost", "avlong2", runkit::kPaced,
                              "ffmpeg", "Clip_avlong2 (unfinished).wav", Ending::kByCommandLine},
                      EndCase{"KeeperKilledAloneThenTheProgramDuringADownload", "media.yt.localhost", "slow4",
                              runkit::kMp3, "curl", "Clip_slow4.tmp (unfinished).mp4", Ending::kKeeperThenProgram}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

class ProgramKilled : public ProgramEnd {};

// The program killed while it writes, then started again for the same
// video: the cut file is no finished download or output, so the Simple page
// asks nothing and the Batch page neither skips the video nor stops at "…
// exists already"; the run ends with "Completed." and a whole file.
TEST_P(ProgramKilled, AStartAfterwardsDoesTheVideoWhole)
{
    const EndCase& c = GetParam();
    std::vector<ProcessEntry> below;
    StartAndWaitForWork(&below);
    if (HasFatalFailure()) return;
    kill(pid, SIGKILL);
    ASSERT_TRUE(ProgramEnded());
    EXPECT_TRUE(testsupport::RunLoopUntil([&] { return testsupport::StillRunning(below).empty(); }, 3000))
        << "still running:\n" << testsupport::StillRunning(below);
    testsupport::KillThoseStillRunning(below);
    EXPECT_TRUE(testsupport::FileExists(Out(c.outputFile)));
    EXPECT_FALSE(testsupport::FileExists(Out(c.finishedFile))) << "a cut file reads as finished";

    std::map<std::string, std::string> settings = Settings(c.againFormat);
    settings["HostYouTubeMedia"] = std::string(site->HostPort(c.againMediaHost).utf8_str());
    boxes.shown.clear();
    frmMain* w = Open(settings);
    runkit::StatusRecorder status(w);
    runkit::DialogCatcher dialogs;
    runkit::EnterItems(w, c.againPage, {c.videoId}, [this](const std::string& id) { return WatchUrl(id); }, "\n");
    runkit::Click(w->m_ButtonStart);
    ASSERT_TRUE(WaitForIdle(kWaitMs)) << status.Dump();
    status.Sample();

    EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "Completed.") << status.Dump();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].message;
    EXPECT_TRUE(dialogs.errorLists.empty()) << dialogs.errorLists[0];
    EXPECT_TRUE(dialogs.others.empty()) << dialogs.others[0];
    const double seconds = runkit::MediaSeconds(Out(c.againOutput));
    std::printf("%s: %s holds %.2f s of %.0f s\n", c.name, c.againOutput, seconds, c.againSeconds);
    EXPECT_NEAR(seconds, c.againSeconds, 0.5) << c.againOutput << " is not whole";
    EXPECT_TRUE(runkit::WorkingFilesIn(outDir).empty()) << runkit::WorkingFilesIn(outDir).front();
}

INSTANTIATE_TEST_SUITE_P(
    Kills, ProgramKilled,
    ::testing::Values(EndCase{"DuringADownload", "slowmedia.av.localhost", "avkill1", runkit::kMp3, "curl",
                              "Clip_avkill1.tmp (unfinished).mp4", Ending::kSigkill, "Clip_avkill1.tmp.mp4",
                              "media.av.localhost", runkit::kMp3, 0, "Clip_avkill1.mp3", 2.0},
                      EndCase{"DuringAConversion", "media.av.localhost", "avlongkill1", runkit::kPaced, "ffmpeg",
                              "Clip_avlongkill1 (unfinished).wav", Ending::kSigkill, "Clip_avlongkill1.wav",
                              "media.av.localhost", runkit::kWav, 1, "Clip_avlongkill1.wav", 30.0}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

namespace {

// How long the ends below may take: far less than the stalled page.
constexpr int kPromptEndMs = 10000;

std::string Described(int status)
{
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("killed by ") + sigabbrev_np(WTERMSIG(status));
    return "status " + std::to_string(status);
}

double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The real program at the ends of a session that are not kills: its own
// settings, a control of its window clicked, its end and its exit status.
class ProgramEndAtOnce : public ProgramEnd {
protected:
    // Where the middle of a control stands in the main window: read from
    // the window of this build opened here with the same settings, which
    // are then the program's.
    wxPoint ControlOffset(const std::map<std::string, std::string>& settings,
                          const std::function<wxWindow*(frmMain*)>& control)
    {
        frmMain* w = Open(settings);
        testsupport::RunLoopUntil([&] { return w->IsShownOnScreen(); }, kWaitMs);
        testsupport::HandleQueuedEvents();
        const wxRect rect = control(w)->GetScreenRect();
        const wxPoint offset = rect.GetPosition() + rect.GetSize() / 2 - w->GetScreenPosition();
        CloseWindow();
        mainkit::WriteSettingsFile(settings);  // the window here wrote its own at its close
        return offset;
    }

    // The program's main window shows on that display.
    bool WindowShows(const testsupport::PrivateXServer& on)
    {
        int x = 0, y = 0;
        return testsupport::RunLoopUntil([&] { return on.FindWindow(pid, "Strimora2", &x, &y); }, kWaitMs);
    }

    // Clicks at offset in the main window until done() holds.
    bool ClickUntil(const wxPoint& offset, const std::function<bool()>& done)
    {
        int x = 0, y = 0;
        if (!testsupport::RunLoopUntil([&] { return display.FindWindow(pid, "Strimora2", &x, &y); }, kWaitMs))
            return false;
        for (int i = 0; i < kClicks; ++i) {
            display.Click(x + offset.x, y + offset.y);
            if (testsupport::RunLoopUntil(done, kClickAnsweredMs)) return true;
        }
        return false;
    }

    // Reaps the program once it has ended, within the time; its wait status
    // in *status.
    bool EndedWithin(int timeoutMs, int* status)
    {
        if (!testsupport::RunLoopUntil([&] { return WaitPidRetry(pid, status, WNOHANG) == pid; }, timeoutMs))
            return false;
        OrphanReaper::Release(pid);
        pid = -1;
        return true;
    }
};

}  // namespace

// The close box, then SIGTERM every millisecond until the program has
// ended: the signals that come while it shuts down change nothing, and it
// exits as a close ends it, with 0.
TEST_F(ProgramEndAtOnce, LateSignalsAfterTheCloseBoxChangeNothing)
{
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    mainkit::WriteSettingsFile(Settings(runkit::kNone));
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WindowShows(display)) << Log();
    ASSERT_TRUE(display.CloseWindow(pid, "Strimora2"));
    int status = 0, sent = 0;
    const bool ended = testsupport::RunLoopUntil(
        [&] {
            if (WaitPidRetry(pid, &status, WNOHANG) == pid) return true;
            if (kill(pid, SIGTERM) == 0) ++sent;
            usleep(1000);
            return false;
        },
        kWaitMs);
    ASSERT_TRUE(ended) << Log();
    OrphanReaper::Release(pid);
    pid = -1;
    std::printf("signals sent after the close box: %d\n", sent);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Described(status) << "\n" << Log();
}

// The display goes while a keyword search waits for a page that does not
// come: the program ends at once (not when the fetch gives up), its work
// ended as at a close, and a second start comes up.
TEST_F(ProgramEndAtOnce, ALostDisplayDuringASearchEndsTheProgramAtOnce)
{
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    std::map<std::string, std::string> settings = Settings(runkit::kNone);
    settings["HostYouTubeData"] = std::string(site->HostPort("data.yt.localhost").utf8_str());
    settings["DownloadMode"] = "2";  // the search page
    const wxPoint offset = ControlOffset(settings, [](frmMain* w) { return w->m_ButtonSearchYouTube; });
    // The search box shows the last keyword searched.
    testsupport::WriteFile(runDir.File("data/keyword-utf8.txt"), "stall\n");
    ASSERT_TRUE(StartProgram());
    const auto searching = [] { return !site->RequestsMatching({"vq=stall"}).empty(); };
    ASSERT_TRUE(ClickUntil(offset, searching)) << "no search started\n" << Log();
    testsupport::RunLoopUntil([&] { return !testsupport::DescendantsOf(pid).empty(); }, kWaitMs);
    const std::vector<ProcessEntry> below = testsupport::DescendantsOf(pid);

    const auto start = std::chrono::steady_clock::now();
    display.Stop();
    int status = 0;
    const bool ended = EndedWithin(kPromptEndMs, &status);
    std::printf("the program ended %.0f ms after its display went (%s)\n", MsSince(start), Described(status).c_str());
    ASSERT_TRUE(ended) << "still running " << kPromptEndMs << " ms after its display went\n" << Log();
    EXPECT_TRUE(testsupport::RunLoopUntil([&] { return testsupport::StillRunning(below).empty(); }, 3000))
        << "still running:\n" << testsupport::StillRunning(below);
    testsupport::KillThoseStillRunning(below);
    const std::string home = std::string(wxGetHomeDir().utf8_str());
    EXPECT_FALSE(testsupport::FileExists(home + "/.strimora2.lock")) << "the one-instance lock stays";
    EXPECT_TRUE(runkit::FilesIn(runDir.File("temp")).empty()) << "temporary files stay";

    testsupport::PrivateXServer second;
    ASSERT_FALSE(second.Name().empty()) << "Xvfb did not start";
    ASSERT_TRUE(StartProgram(second.Name()));
    EXPECT_TRUE(WindowShows(second)) << "a second start did not come up\n" << Log();
}
