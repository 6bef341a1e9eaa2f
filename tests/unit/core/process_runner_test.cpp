// The process runner: synchronous runs, watched children and their end.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "TestSupport.h"
#include "TickCountingWatcher.h"
#include "core/SyncExecute.h"

using namespace testsupport;

namespace {

// Tick interval in milliseconds for each TickCountingWatcher; the waits below (30000 and 5000 ms)
// span many ticks.
constexpr int kTickMs = 50;

}  // namespace

TEST(SyncExecute, ReturnsRawWaitStatus)
{
    wxString out, err;
    // 1536 is 6 << 8, exit code 6 in the high byte of a raw wait status, so SyncExecute hands back
    // what waitpid gives and does not decode it to an exit code.
    EXPECT_EQ(SyncExecute("exit 6", &out, &err), 1536);
    // The shell sends SIGTERM to itself, so the status records death by a signal and not an exit.
    int status = SyncExecute("kill -TERM $$", &out, &err);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(SyncExecute, ReadsLargeOutputOnBothPipesWhole)
{
    wxString out, err;
    // 512 KiB on each pipe at once: a reader of one pipe only would deadlock.
    int status = SyncExecute("head -c 524288 /dev/zero | tr '\\0' a & head -c 524288 /dev/zero | tr '\\0' b >&2; wait",
                             &out, &err);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.length(), 524288u);
    EXPECT_EQ(err.length(), 524288u);
    // find_first_not_of returning npos means every character is the expected letter, so neither
    // stream picked up bytes from the other.
    EXPECT_EQ(out.find_first_not_of('a'), wxString::npos);
    EXPECT_EQ(err.find_first_not_of('b'), wxString::npos);
}

TEST(SyncExecute, EachByteBecomesOneCharacter)
{
    wxString out, err;
    // printf writes two bytes that together form one UTF-8 character, yet out holds two characters
    // whose values equal the bytes, so output is widened byte by byte and not decoded.
    ASSERT_EQ(SyncExecute("printf '\\303\\251'", &out, &err), 0);
    ASSERT_EQ(out.length(), 2u);
    EXPECT_EQ(out[0].GetValue(), 0xC3u);
    EXPECT_EQ(out[1].GetValue(), 0xA9u);
}

TEST(SyncExecute, ChildHasNoTerminalInput)
{
    wxString out, err;
    // cat reads standard input; it must see end of input at once and print nothing, or the run
    // would block or show more than "done".
    ASSERT_EQ(SyncExecute("cat; echo done", &out, &err), 0);
    EXPECT_EQ(out, "done\n");
}

TEST(SyncExecute, UnconvertibleLineIsAStartFailure)
{
    // Under the C locale the non-ASCII command line cannot be converted for the shell, so
    // SyncExecute returns -1 and starts nothing; the locale is put back straight away so later
    // tests keep the environment's.
    setlocale(LC_ALL, "C");
    wxString out, err;
    int status = SyncExecute(wxString::FromUTF8("echo \xE3\x81\x82"), &out, &err);
    setlocale(LC_ALL, "");
    EXPECT_EQ(status, -1);
}

// "exec ./path" starts the program without the shell; what the caller sees
// is what the shell would have given.
TEST(SyncExecute, PlainExecOfAPathActsAsTheShellWould)
{
    ScopedRunDir run;
    WriteFile("temp/with-mark", "#!/bin/sh\necho \"out $#\"; echo err >&2; exit 3\n");
    WriteFile("temp/without-mark", "echo plain; exit 4\n");
    WriteFile("temp/not-executable", "#!/bin/sh\nexit 0\n");
    chmod("temp/with-mark", 0700);
    chmod("temp/without-mark", 0700);
    // status holds raw wait statuses: 127 << 8 for a missing program and 126 << 8 for one that
    // cannot be executed, as the shell reports them; a script without a #! line still runs.
    const struct {
        const char* line;
        int status;
        const char* out;
    } cases[] = {
        {"exec ./temp/with-mark", 3 << 8, "out 0\n"},
        {"exec ./temp/without-mark", 4 << 8, "plain\n"},
        {"exec ./temp/missing", 127 << 8, ""},
        {"exec ./temp/not-executable", 126 << 8, ""},
        // Not a plain path: the shell reads it (arguments, a list).
        {"exec ./temp/with-mark a b", 3 << 8, "out 2\n"},
        {"exec ./temp/with-mark; echo never", 3 << 8, "out 0\n"},
    };
    for (const auto& c : cases) {
        wxString out, err;
        EXPECT_EQ(SyncExecute(c.line, &out, &err), c.status) << c.line;
        EXPECT_EQ(out, c.out) << c.line;
    }
}

TEST(AsyncTimer, WatcherSeesTheEndOfAChildThatPrintsALot)
{
    ScopedRunDir run;
    // Four million bytes go to each of stdout and stderr before exit 3; the end is seen only if
    // both are drained while the child runs.
    TickCountingWatcher watcher("head -c 4000000 /dev/zero; head -c 4000000 /dev/zero >&2; exit 3", kTickMs);
    ASSERT_TRUE(RunLoopUntil([&] { return watcher.ended; }, 30000));
    ASSERT_TRUE(WIFEXITED(watcher.GetWaitStatus()));
    EXPECT_EQ(WEXITSTATUS(watcher.GetWaitStatus()), 3);
    EXPECT_FALSE(watcher.Succeeded());
    // Once the child has ended the watcher's output descriptor reads -1.
    EXPECT_EQ(watcher.getChildOutputFd(), -1);
}

TEST(AsyncTimer, FailedStartReportsTheEndAtTheFirstTick)
{
    setlocale(LC_ALL, "C");
    // The same unconvertible line as in the SyncExecute case: no child starts, yet the end is
    // still reported through a tick, with nothing running and status -1.
    TickCountingWatcher watcher(wxString::FromUTF8("echo \xE3\x81\x82"), kTickMs);
    setlocale(LC_ALL, "");
    ASSERT_TRUE(RunLoopUntil([&] { return watcher.ended; }, 5000));
    EXPECT_EQ(watcher.running, 0);
    EXPECT_EQ(watcher.GetWaitStatus(), -1);
}

// A cancel of the whole tree: child_exit_test.cpp (run under both event loops).
