// The end of a child is seen when it happens: it wakes the event loop (this
// program runs twice, under the GTK loop and under the console loop); a
// cancel leaves no process of the group, the program reaping its own
// orphans; every synchronous run has a deadline.
#include <gtest/gtest.h>

#include <errno.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include <wx/evtloop.h>
#include <wx/timer.h>

#include "FakeHost.h"
#include "TestSupport.h"
#include "TickCountingWatcher.h"
#include "core/ProcLauncherBase.h"
#include "core/SyncCancelScope.h"
#include "core/SyncExecute.h"

using namespace testsupport;

namespace {

// Ticks only every ten minutes: an end heard of before a test's deadline
// came from the event loop.
constexpr int kSlowTickMs = 600000;

// No process of the group is left, not even one that has ended and waits
// to be reaped.
bool GroupGone(int pgid)
{
    return kill(-pgid, 0) != 0 && errno == ESRCH;
}

// The process is gone from the system: reaped, not only ended.
bool Reaped(int pid)
{
    return kill(pid, 0) != 0 && errno == ESRCH;
}

int ParentOf(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("PPid:", 0) == 0) return std::stoi(line.substr(5));
    return -1;
}

int ReadPid(const std::string& path)
{
    int pid = 0;
    std::ifstream(path) >> pid;
    return pid;
}

// Sets a flag from the event loop, as a Cancel button would, once the
// condition holds.
class CancelWhen {
public:
    CancelWhen(int* flag, std::function<bool()> condition)
    {
        m_timer.Bind(wxEVT_TIMER, [this, flag, condition](wxTimerEvent&) {
            if (!condition()) return;
            m_timer.Stop();
            *flag = 1;
        });
        m_timer.Start(20);
    }

private:
    wxTimer m_timer;
};

// Runs an action once, from the first turn of the loop after the condition
// holds: inside a served run's wait, for one.
class DoWhen {
public:
    DoWhen(std::function<bool()> condition, std::function<void()> action)
    {
        m_timer.Bind(wxEVT_TIMER, [this, condition, action](wxTimerEvent&) {
            if (!condition()) return;
            m_timer.Stop();
            action();
        });
        m_timer.Start(20);
    }

private:
    wxTimer m_timer;
};

bool KilledBySigkill(int status) { return status > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

}  // namespace

TEST(ChildExit, RunsUnderTheLoopThisProgramIsBuiltFor)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    ASSERT_NE(loop, nullptr);
#ifdef STRIMORA_GTK_LOOP
    EXPECT_EQ(dynamic_cast<wxConsoleEventLoop*>(loop), nullptr);
#else
    EXPECT_NE(dynamic_cast<wxConsoleEventLoop*>(loop), nullptr);
#endif
}

TEST(ChildExit, TheEndWakesTheLoopWithoutATick)
{
    ScopedRunDir run;
    for (const char* command : {"exit 4", "sleep 0.3; exit 4", "head -c 2000000 /dev/zero; exit 4"}) {
        SCOPED_TRACE(command);
        TickCountingWatcher watcher(command, kSlowTickMs);
        ASSERT_TRUE(RunLoopUntil([&] { return watcher.ended; }, 30000));
        EXPECT_EQ(watcher.running, 0);
        ASSERT_TRUE(WIFEXITED(watcher.GetWaitStatus()));
        EXPECT_EQ(WEXITSTATUS(watcher.GetWaitStatus()), 4);
    }
}

TEST(ChildExit, CancelLeavesNoProcessOfTheGroup)
{
    ScopedRunDir run;
    // A process outside the watched group must survive the cancel.
    int sibling = fork();
    if (sibling == 0) {
        execlp("sleep", "sleep", "300", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string pidsFile = run.File("temp/pids");
    const std::string tool = SourceDir() + "/tests/fakes/tools/spawn_tree.sh";
    auto watcher = std::make_unique<TickCountingWatcher>(wxString::Format("%s '%s'", tool, pidsFile), kSlowTickMs);
    ASSERT_TRUE(RunLoopUntil([&] { return FileExists(pidsFile) && !ReadFile(pidsFile).empty(); }, 10000));
    int toolPid = 0, grandchild = 0;
    ASSERT_EQ(sscanf(ReadFile(pidsFile).c_str(), "%d %d", &toolPid, &grandchild), 2);

    // The program is the reaper of its orphans: the tool's child, left
    // behind when its group is killed, comes to us, not to init.
    int subreaper = 0;
    ASSERT_EQ(prctl(PR_GET_CHILD_SUBREAPER, &subreaper, 0, 0, 0), 0);
    EXPECT_EQ(subreaper, 1);

    watcher->Terminate();
    // Terminate waited for nothing; the loop reaps what the kill left.
    EXPECT_TRUE(RunLoopUntil([&] { return GroupGone(toolPid) && Reaped(grandchild); }, 10000));
    int status;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), 0) << "only the sibling remains, still running";
    watcher.reset();  // the destructor does not act on the reaped id again

    EXPECT_FALSE(Reaped(sibling));
    kill(sibling, SIGKILL);
    waitpid(sibling, &status, 0);
}

TEST(ChildExit, OrphansAreReapedByTheProgramItself)
{
    ScopedRunDir run;
    // The child leaves a process behind and ends; that one waits for "go".
    TickCountingWatcher watcher("sh -c 'while [ ! -e temp/go ]; do sleep 0.05; done' & echo $! > temp/orphan",
                                kSlowTickMs);
    ASSERT_TRUE(RunLoopUntil([&] { return watcher.ended && ReadPid("temp/orphan") > 0; }, 30000));
    const int orphan = ReadPid("temp/orphan");
    EXPECT_EQ(ParentOf(orphan), static_cast<int>(getpid()));

    WriteFile("temp/go", "");
    // Only its parent can reap it, and its parent is this program.
    EXPECT_TRUE(RunLoopUntil([&] { return Reaped(orphan); }, 30000));
}

// A synchronous run past its deadline: its group is killed, the run fails.
TEST(SyncRun, DeadlineKillsTheGroupAndFails)
{
    // Long enough for a loaded machine to start the command's first steps.
    constexpr int kDeadlineMs = 3000;
    ScopedRunDir run;
    FakeHost host;
    const wxString command = "sleep 60 & echo $! > temp/left; sleep 60";
    struct Form {
        const char* name;
        bool withHost;
        std::function<int()> run;
        std::function<bool(int)> failed;
    } forms[] = {
        {"SyncExecute", false,
         [&] {
             wxString out, err;
             return SyncExecute(command, &out, &err, kDeadlineMs);
         },
         [](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }},
        {"relayed", false,
         [&] {
             wxString out, err;
             return SyncExecuteUsingJava("sh -c '" + command + "'", &out, &err, kDeadlineMs);
         },
         [](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }},
        {"SyncExecuteWX without a window", false,
         [&] {
             wxString out, err;
             return ProcLauncherBase::SyncExecuteWX(command, &out, &err, nullptr, kDeadlineMs);
         },
         [](int rc) { return rc == -1; }},
        {"SyncExecuteWX serving the loop", true,
         [&] {
             wxString out, err;
             return ProcLauncherBase::SyncExecuteWX(command, &out, &err, nullptr, kDeadlineMs);
         },
         [](int rc) { return rc == -1; }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        unlink("temp/left");
        SetMainWindowHostOverride(form.withHost ? &host : nullptr);
        const int result = form.run();
        SetMainWindowHostOverride(nullptr);
        EXPECT_TRUE(form.failed(result)) << result;
        const int left = ReadPid("temp/left");
        ASSERT_GT(left, 0);
        EXPECT_TRUE(RunLoopUntil([&] { return Reaped(left); }, 10000));
    }
    EXPECT_EQ(host.serveTimeouts.size(), 1u);
}

TEST(SyncRun, ServedRunEndsWithItsChildOrAtACancel)
{
    ScopedRunDir run;
    ScopedFakeHost scoped;
    wxString out, err;
    // A normal end: the exit code, the output lines.
    EXPECT_EQ(ProcLauncherBase::SyncExecuteWX("printf 'a\\nb'; echo e >&2", &out, &err), 0);
    EXPECT_EQ(out, "a\nb\n");
    EXPECT_EQ(err, "e\n");
    EXPECT_EQ(ProcLauncherBase::SyncExecuteWX("exit 3", &out, &err), 3);
    EXPECT_EQ(out, "");

    // A cancel while it waits ends the run and its group at once.
    int cancelFlag = 0;
    CancelWhen cancel(&cancelFlag, [] { return ReadPid("temp/left") > 0; });
    EXPECT_EQ(ProcLauncherBase::SyncExecuteWX("sleep 60 & echo $! > temp/left; sleep 60", &out, &err, &cancelFlag,
                                              600000),
              -1);
    EXPECT_EQ(cancelFlag, 1);
    const int left = ReadPid("temp/left");
    ASSERT_GT(left, 0);
    EXPECT_TRUE(RunLoopUntil([&] { return Reaped(left); }, 10000));
}

// A plain synchronous run serves the loop while a window host exists: its
// owner's Cancel (the innermost scope's flag) and the session's end each end
// it and its group at once; a run of another owner, started from an event
// that the first run served, watches only its own owner's flag.
TEST(SyncRun, APlainRunEndsAtItsOwnersCancelOrTheSessionsEnd)
{
    ScopedRunDir run;
    ScopedFakeHost scoped;
    wxString out, err;
    const wxString leaving = "sleep 60 & echo $! > temp/left; sleep 60";

    {
        SCOPED_TRACE("the owner's Cancel");
        int flag = 0;
        SyncCancelScope owner(flag);
        CancelWhen cancel(&flag, [] { return ReadPid("temp/left") > 0; });
        EXPECT_TRUE(KilledBySigkill(SyncExecute(leaving, &out, &err)));
        // A cancelled owner starts nothing more.
        EXPECT_EQ(SyncExecute("touch temp/started", &out, &err), -1);
        EXPECT_FALSE(FileExists("temp/started"));
        const int left = ReadPid("temp/left");
        ASSERT_GT(left, 0);
        EXPECT_TRUE(RunLoopUntil([&] { return Reaped(left); }, 10000));
    }
    {
        SCOPED_TRACE("the session's end");
        unlink("temp/left");
        int flag = 0;
        SyncCancelScope owner(flag);
        DoWhen end([] { return ReadPid("temp/left") > 0; }, [] { SyncCancelScope::EndServedRuns(); });
        EXPECT_TRUE(KilledBySigkill(SyncExecute(leaving, &out, &err)));
        EXPECT_EQ(flag, 0);
    }
    {
        SCOPED_TRACE("nested owners");
        int outerFlag = 0, innerFlag = 0, innerStatus = -2;
        wxString innerOut;
        SyncCancelScope outer(outerFlag);
        DoWhen nested([] { return true; },
                      [&] {
                          SyncCancelScope inner(innerFlag);
                          // The outer owner's Cancel, while the inner run waits.
                          outerFlag = 1;
                          innerStatus = SyncExecute("sleep 0.3; echo done", &innerOut, &err);
                      });
        EXPECT_TRUE(KilledBySigkill(SyncExecute("sleep 60", &out, &err)));
        EXPECT_EQ(innerStatus, 0);
        EXPECT_EQ(innerOut, "done\n");
    }
}
