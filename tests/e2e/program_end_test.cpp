// Nothing of the program outlives it, however it ends: killed (SIGKILL)
// during a download or a conversion, by its id or by its name as killall
// and pkill would do it, killed after its keeper alone was killed, or its
// display gone during a download. The real program runs on an X server of the test's own, against
// the fake site, and the test clicks its Rec Start there. Within 3 s no
// process the program started runs and the output folder grows no more;
// after a lost display the partial download and the program's temporary
// files are gone as well, as at a close.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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
    const char* outputFile;  // the file that child writes in the output folder
    Ending ending;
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

    bool StartProgram()
    {
        const std::string program = runDir.File("Pellavo2");
        const std::string log = runDir.File("program.log");
        pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", display.Name().c_str(), 1);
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

    testsupport::PrivateXServer display;
    int pid = -1;
};

}  // namespace

TEST_P(ProgramEnd, LeavesNothingRunningOrGrowing)
{
    const EndCase& c = GetParam();
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const wxPoint offset = StartButtonOffset();
    mainkit::WriteSettingsFile(ProgramSettings());  // the window here wrote its own at its close
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(PressRecStart(offset)) << "no transfer started on " << display.Name() << "\n" << Log();
    std::vector<ProcessEntry> below;
    const bool working = WorkRuns(&below);
    if (!working) testsupport::KillThoseStillRunning(below);
    ASSERT_TRUE(working) << c.worker << " did not run or " << c.outputFile << " did not grow\n" << Log();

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
                              "Clip_slow1.tmp.mp4", Ending::kSigkill},
                      EndCase{"DisplayGoneDuringADownload", "media.yt.localhost", "slow2", runkit::kMp3, "curl",
                              "Clip_slow2.tmp.mp4", Ending::kLostDisplay},
                      EndCase{"KilledDuringAConversion", "media.av.localhost", "avlong1", runkit::kPaced, "ffmpeg",
                              "Clip_avlong1.wav", Ending::kSigkill},
                      EndCase{"KilledByCommandNameDuringADownload", "media.yt.localhost", "slow3", runkit::kMp3,
                              "curl", "Clip_slow3.tmp.mp4", Ending::kByCommandName},
                      EndCase{"KilledByCommandLineDuringAConversion", "media.av.localhost", "avlong2", runkit::kPaced,
                              "ffmpeg", "Clip_avlong2.wav", Ending::kByCommandLine},
                      EndCase{"KeeperKilledAloneThenTheProgramDuringADownload", "media.yt.localhost", "slow4",
                              runkit::kMp3, "curl", "Clip_slow4.tmp.mp4", Ending::kKeeperThenProgram}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });
