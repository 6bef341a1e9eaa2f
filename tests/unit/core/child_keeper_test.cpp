// Nothing of a program outlives it: the program here is this test program
// run again, which starts children the way the application does (a tool, a
// shell that starts a second program, a shell that leaves a program behind
// in the background, a synchronous run) and is then killed: by its id, by
// its name as killall and pkill would do it, or after its keeper alone was
// killed. No process it started lives on, also when its keeper died on the
// way and was replaced. The keeper is a program of its own, in the root
// folder.
// The table of kept groups forgets a group only once no process is left in
// it.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProcessTree.h"
#include "TestSupport.h"
#include "TickCountingWatcher.h"
#include "core/ChildExitWatch.h"
#include "core/ChildKeeper.h"
#include "core/ChildSpawn.h"
#include "core/KeeperProcess.h"
#include "core/KeptGroups.h"
#include "core/OrphanReaper.h"
#include "core/SyncExecute.h"

using namespace testsupport;

namespace {

// Set in the run of this program that acts as the killed program: the file
// it writes "ready" into once its children run, or what went wrong.
constexpr const char* kProgramEnv = "STRIMORA_KEPT_PROGRAM_READY";
// Ticks only every ten minutes: the children's ends come from the event loop.
constexpr int kSlowTickMs = 600000;
constexpr int kWaitMs = 30000;
// What the program leaves running once ready: a tool, a shell's second
// program, a background one whose shell has ended, one more shell's, and a
// synchronous run's.
constexpr int kSleepsOfTheProgram = 5;

// No process of that id is left, not even one waiting for its reaper.
bool Reaped(int pid)
{
    return kill(pid, 0) != 0 && errno == ESRCH;
}

int ReadPid(const std::string& path)
{
    int pid = 0;
    std::ifstream(path) >> pid;
    return pid;
}

enum class Ending {
    kSigkill,
    kInterruptOfItsGroup,
    kByCommandName,      // killall -9 NAME, pkill -9 NAME
    kByCommandLine,      // pkill -9 -f NAME
    kKeeperThenProgram,  // SIGKILL to the keeper alone, then to the program
};

struct ProgramCase {
    const char* name;
    bool keeperDiesOnTheWay;
    Ending ending;
};

std::ostream& operator<<(std::ostream& out, const ProgramCase& c) { return out << c.name; }

// The program's part: its children, then a synchronous run that lasts
// until it is killed.
void ActAsTheProgram(const ProgramCase& c, const std::string& ready)
{
    TickCountingWatcher tool("sleep 300", kSlowTickMs);
    TickCountingWatcher shell("sleep 300; :", kSlowTickMs);
    TickCountingWatcher background("sleep 300 & exit 0", kSlowTickMs);
    // Its leader reaped, the keeper has heard of it; the group lives on.
    if (!RunLoopUntil([&] { return background.ended; }, kWaitMs)) return WriteFile(ready, "the shell did not end");
    const int firstKeeper = ChildKeeper::KeeperPid();
    if (c.keeperDiesOnTheWay) {
        if (firstKeeper <= 0) return WriteFile(ready, "no keeper runs");
        kill(firstKeeper, SIGKILL);
        if (!RunLoopUntil([&] { return Reaped(firstKeeper); }, kWaitMs))
            return WriteFile(ready, "the keeper that died was not reaped");
    }
    // After the keeper died, this start finds it gone and replaces it.
    TickCountingWatcher late("sleep 300; :", kSlowTickMs);
    if (c.keeperDiesOnTheWay && ChildKeeper::KeeperPid() == firstKeeper)
        return WriteFile(ready, "the keeper was not replaced");
    WriteFile(ready + ".keeper", std::to_string(ChildKeeper::KeeperPid()));
    if (c.ending == Ending::kKeeperThenProgram) {
        // Its keeper is killed while it waits in its event loop, as the
        // window waits: no child start tells it that the keeper is gone.
        TickCountingWatcher last("sleep 300; :", kSlowTickMs);
        WriteFile(ready, "ready");
        RunLoopUntil([] { return false; }, 600000);
        return WriteFile(ready, "the wait ended");
    }
    WriteFile(ready, "ready");
    wxString out, err;
    SyncExecute("sleep 300; :", &out, &err, 600000);
    WriteFile(ready, "the synchronous run ended");
}

// Runs this test again, as the program, in a process group of its own;
// what it leaves in TMPDIR (it is killed) stays inside tmp.
int StartTheProgram(const std::string& ready, const std::string& log, const std::string& tmp)
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    self[n] = '\0';
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const int pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        setenv(kProgramEnv, ready.c_str(), 1);
        setenv("TMPDIR", tmp.c_str(), 1);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        execl(self, self, filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid > 0) OrphanReaper::Own(pid);
    return pid;
}

// The keeper alone: the program sees it end and starts another, which it
// tells of the groups.
void KillTheKeeper(int program, int keeper)
{
    ASSERT_GT(keeper, 0);
    kill(keeper, SIGKILL);
    EXPECT_TRUE(RunLoopUntil(
        [&] { return Reaped(keeper) && CountNamed(DescendantsOf(program), kKeeperProgramName) == 1; }, 3000))
        << "the keeper was not replaced";
}

void End(int program, Ending ending, int keeper)
{
    switch (ending) {
    case Ending::kSigkill: kill(program, SIGKILL); break;
    case Ending::kInterruptOfItsGroup: kill(-program, SIGINT); break;
    case Ending::kByCommandName: KillAsByName(program, NameMatch::kCommandName); break;
    case Ending::kByCommandLine: KillAsByName(program, NameMatch::kCommandLine); break;
    case Ending::kKeeperThenProgram:
        KillTheKeeper(program, keeper);
        kill(program, SIGKILL);
        break;
    }
    int status;
    if (!RunLoopUntil([&] { return WaitPidRetry(program, &status, WNOHANG) == program; }, kWaitMs)) {
        kill(program, SIGKILL);
        WaitPidRetry(program, &status, 0);
    }
    OrphanReaper::Release(program);
}

class KilledProgram : public ::testing::TestWithParam<ProgramCase> {};

}  // namespace

TEST_P(KilledProgram, LeavesNoProcessBehind)
{
    if (const char* ready = getenv(kProgramEnv)) return ActAsTheProgram(GetParam(), ready);
    ScopedRunDir run;
    // What the program leaves comes to this program, which reaps it.
    ASSERT_TRUE(ChildExitWatch::Start());
    const std::string ready = run.File("temp/ready");
    const std::string log = run.File("temp/program.log");
    const std::string tmp = run.File("temp/tmp");
    mkdir(tmp.c_str(), 0700);
    const int program = StartTheProgram(ready, log, tmp);
    ASSERT_GT(program, 0);
    // Ready, or failed on the way.
    std::vector<ProcessEntry> started;
    RunLoopUntil(
        [&] {
            started = DescendantsOf(program);
            const std::string state = ReadFile(ready);
            return !state.empty() && (state != "ready" || CountNamed(started, "sleep") == kSleepsOfTheProgram);
        },
        kWaitMs);
    const bool isReady = ReadFile(ready) == "ready" && CountNamed(started, "sleep") == kSleepsOfTheProgram;
    End(program, GetParam().ending, ReadPid(ready + ".keeper"));
    if (!isReady) KillThoseStillRunning(started);
    ASSERT_TRUE(isReady) << ReadFile(ready) << "\n" << ReadFile(log);

    EXPECT_TRUE(RunLoopUntil([&] { return StillRunning(started).empty(); }, 3000))
        << "still running:\n" << StillRunning(started);
    KillThoseStillRunning(started);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, KilledProgram,
    ::testing::Values(ProgramCase{"Sigkill", false, Ending::kSigkill},
                      ProgramCase{"SigkillAfterTheKeeperWasReplaced", true, Ending::kSigkill},
                      ProgramCase{"InterruptOfTheProgramsGroup", false, Ending::kInterruptOfItsGroup},
                      ProgramCase{"KilledByCommandName", false, Ending::kByCommandName},
                      ProgramCase{"KilledByCommandLine", false, Ending::kByCommandLine},
                      ProgramCase{"KeeperKilledAloneThenTheProgram", false, Ending::kKeeperThenProgram}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

namespace {

// "sh -c command" leading a group of its own; this test reaps it.
int StartGroup(const char* command)
{
    const int pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(pid, pid);
    OrphanReaper::Own(pid);
    return pid;
}

void Reap(int pid)
{
    int status;
    WaitPidRetry(pid, &status, 0);
    OrphanReaper::Release(pid);
}

}  // namespace

TEST(KeptGroups, ForgetsAGroupOnlyOnceNoProcessIsLeftInIt)
{
    ScopedRunDir run;
    ASSERT_TRUE(ChildExitWatch::Start());
    const int alone = StartGroup("exit 0");
    const int withOrphan = StartGroup("sleep 300 & echo $! > temp/orphan");
    KeptGroups groups;
    ASSERT_TRUE(groups.Keep(alone));
    ASSERT_TRUE(groups.Keep(withOrphan));
    Reap(alone);
    Reap(withOrphan);
    const int orphan = ReadPid("temp/orphan");
    ASSERT_GT(orphan, 0);

    // The news of the reaped leaders, then the keeper's round.
    groups.ForgetIfGone(alone);
    groups.ForgetIfGone(withOrphan);
    EXPECT_FALSE(groups.Holds(alone)) << "its id is free for another program's group";
    groups.ForgetGone();
    EXPECT_TRUE(groups.Holds(withOrphan)) << "an orphan of it runs";

    // The end: the orphan is killed with its group, which is then forgotten.
    groups.KillAll();
    EXPECT_TRUE(RunLoopUntil([&] { return Reaped(orphan); }, 3000));
    groups.ForgetGone();
    EXPECT_EQ(groups.Count(), 0);
    if (!Reaped(orphan)) kill(orphan, SIGKILL);
}

TEST(KeptGroups, RefusesIdsThatNameNoSingleGroup)
{
    // kill(-1) would reach every process of the user, kill(0) the keeper's own group.
    KeptGroups groups;
    for (int id : {0, 1, -1, -42}) EXPECT_FALSE(groups.Keep(id)) << id;
    EXPECT_EQ(groups.Count(), 0);
}

namespace {

std::string LinkTarget(const std::string& path)
{
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

}  // namespace

// The keeper is a program of its own: nothing that ends this program by its
// name reaches it, it shares none of its memory, and it keeps no folder busy
// (a removable disk the program was started from can be unmounted).
TEST(ChildKeeper, IsAProgramOfItsOwnInTheRootFolder)
{
    ChildKeeper::Start();
    const int keeper = ChildKeeper::KeeperPid();
    ASSERT_GT(keeper, 0);
    const std::string proc = "/proc/" + std::to_string(keeper);
    ProcessEntry self, kept;
    ASSERT_TRUE(ReadProcess(getpid(), &self));
    ASSERT_TRUE(ReadProcess(keeper, &kept));
    const std::string exe = LinkTarget("/proc/self/exe");
    const std::string fileName = exe.substr(exe.rfind('/') + 1);

    EXPECT_EQ(kept.name, kKeeperProgramName);
    EXPECT_NE(kept.name, self.name);
    EXPECT_EQ(CommandLine(keeper).find(fileName), std::string::npos) << CommandLine(keeper);
    EXPECT_NE(LinkTarget(proc + "/exe"), exe) << "a copy of this program";
    EXPECT_EQ(LinkTarget(proc + "/cwd"), "/");
}
