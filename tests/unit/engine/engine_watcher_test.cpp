// The download watcher on its own: progress, the end of a transfer, failures,
// cancel and deletion, with a relayed shell command standing in for curl.
#include <gtest/gtest.h>

#include <errno.h>
#include <signal.h>

#include <fstream>

#include "EngineTestSupport.h"
#include "core/Events.h"
#include "core/TempFile.h"
#include "engine/CurlDownloader.h"
#include "engine/CurlProcess.h"

using namespace enginetest;
using testsupport::FileExists;

namespace {

class Watcher : public ::testing::Test {
protected:
    Watcher() : m_engine(&m_events) {}

    // A relayed shell script, like the transfer the resolvers start.
    static wxString Relayed(const std::string& script)
    {
        return "./cores_macosx/CommandConvStderr --stderr ./temp/_stderr.txt sh -c '" + script + "'";
    }

    std::unique_ptr<TempFile> MakeJar()
    {
        auto jar = std::make_unique<TempFile>("txt");
        EXPECT_TRUE(jar->CreatePrivate("# Netscape HTTP Cookie File\n"));
        m_jarPath = jar->GetValue().ToStdString();
        return jar;
    }

    // No process of the group is left, not even one waiting to be reaped.
    static bool GroupGone(int pid) { return kill(-pid, 0) != 0 && errno == ESRCH; }

    testsupport::ScopedRunDir m_run;
    EventRecorder m_events;
    testsupport::ScopedFakeHost m_scopedHost{&m_events};
    testsupport::FakeHost& m_host = m_scopedHost.host;
    CurlDownloader m_engine;
    std::string m_jarPath;
};

// Waits in the relayed script until the test writes "go".
const std::string kWaitForGo = "while [ ! -e go ]; do sleep 0.02; done";

TEST_F(Watcher, ReportsProgressThenCompletion)
{
    CurlProcess watcher(&m_engine,
                        Relayed("printf \" 45 x\\r100 y\\r\" >&2; printf media > out.bin; " + kWaitForGo),
                        "out.bin", &CurlDownloader::OnCommandTerminate, MakeJar());
    ASSERT_TRUE(testsupport::RunLoopUntil([&] { return watcher.GetProgress() == 100; }, 10000));
    testsupport::WriteFile("go", "");
    ASSERT_TRUE(testsupport::RunLoopUntil([&] { return watcher.IsFinished(); }, 10000));
    testsupport::RunLoopFor(50);
    EXPECT_GE(m_events.Count(ID_CURL_DOWNLOAD_TIMER), 1);
    EXPECT_EQ(m_events.Ids().back(), ID_CURL_DOWNLOAD_EXIT);
    EXPECT_TRUE(m_events.Has(ID_CURL_DOWNLOAD_COMPLETE));
    EXPECT_TRUE(FileExists("out.bin"));
    EXPECT_FALSE(FileExists(m_jarPath));
    EXPECT_TRUE(m_host.errorList.empty());
}

// Each tick reads what the relay added since the tick before: the number of
// the last line that holds one, an unfinished line counting as a line.
TEST_F(Watcher, ProgressFollowsTheFileAsItGrows)
{
    const struct {
        const char* added;
        int percent;
    } steps[] = {
        {"  % Total    % Received\n", -1},  // no number yet: nothing posted
        {" 12 1024M\r", 12},
        {" 45 1024M\r no digit here\r", 45},
        {" 67", 67},  // unfinished, and already counted
        {" 1024M\r", 67},
        {"\r100 1024M\n", 100},
    };
    CurlProcess watcher(&m_engine, Relayed(kWaitForGo), "out.bin", &CurlDownloader::OnCommandTerminate, MakeJar());
    ASSERT_TRUE(testsupport::RunLoopUntil([] { return FileExists("temp/_stderr.txt"); }, 10000));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.added);
        std::ofstream(std::string("temp/_stderr.txt"), std::ios::app) << step.added;
        m_events.events.clear();
        watcher.WhenRunning();
        EXPECT_EQ(watcher.GetProgress(), step.percent < 0 ? 0 : step.percent);
        ASSERT_TRUE(testsupport::HandleQueuedEvents());
        EXPECT_EQ(m_events.Has(ID_CURL_DOWNLOAD_TIMER), step.percent >= 0);
    }
    // The relay starts a new file for its next run: read from its start.
    testsupport::WriteFile("temp/_stderr.txt", " 3 x\n");
    watcher.WhenRunning();
    EXPECT_EQ(watcher.GetProgress(), 3);
    watcher.Terminate();
}

TEST_F(Watcher, FailedTransfersAreRemovedAndListed)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"non-zero exit", "printf media > out.bin; exit 18"},
        {"no output", "exit 0"},
        {"error page", "printf \"<html>Not Found</html>\" > out.bin"},
    };
    for (const auto& [what, script] : cases) {
        SCOPED_TRACE(what);
        m_events.events.clear();
        m_host.errorList.clear();
        CurlProcess watcher(&m_engine, Relayed(script), "out.bin", &CurlDownloader::OnCommandTerminate, MakeJar());
        ASSERT_TRUE(testsupport::RunLoopUntil([&] { return watcher.IsFinished(); }, 10000));
        testsupport::RunLoopFor(50);
        EXPECT_FALSE(m_events.Has(ID_CURL_DOWNLOAD_COMPLETE));
        EXPECT_TRUE(m_events.Has(ID_CURL_DOWNLOAD_ERROR));  // the Simple page's no-address road
        EXPECT_FALSE(FileExists("out.bin"));
        EXPECT_FALSE(FileExists(m_jarPath));
        ASSERT_EQ(m_host.errorList.size(), 1u);
        EXPECT_EQ(m_host.errorList[0], "out.bin");
    }
}

// A file the user agreed to overwrite is only lost once the transfer has
// written over it: a transfer that fails, is cancelled or writes nothing
// leaves it as it was, and the old file is never taken for the new one.
TEST_F(Watcher, AnUntouchedEarlierFileSurvivesAFailedTransfer)
{
    const struct {
        const char* what;
        const char* script;
        bool cancel;
        bool kept;
    } cases[] = {
        {"fails before writing", "exit 7", false, true},
        {"ends well without writing", "exit 0", false, true},
        {"cancelled before writing", "sleep 30", true, true},
        {"fails after writing", "printf part > out.bin; exit 18", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_host.errorList.clear();
        testsupport::WriteFile("out.bin", "earlier download");
        CurlProcess watcher(&m_engine, Relayed(c.script), "out.bin", &CurlDownloader::OnCommandTerminate, MakeJar());
        if (c.cancel) watcher.Terminate();
        ASSERT_TRUE(testsupport::RunLoopUntil([&] { return watcher.IsFinished(); }, 10000));
        EXPECT_EQ(FileExists("out.bin"), c.kept);
        if (c.kept) {
            EXPECT_EQ(testsupport::ReadFile("out.bin"), "earlier download");
        }
        if (!c.cancel) {
            EXPECT_EQ(m_host.errorList.size(), 1u);
        }
    }
}

// The transfer writes a working file, which takes the output's name only
// when the transfer has ended well; otherwise neither name stays, and a
// file the user agreed to overwrite is kept as it was.
TEST_F(Watcher, TheOutputIsNamedOnlyWhenTheTransferEndedWell)
{
    const struct {
        const char* what;
        const char* script;
        bool cancel;
        bool completed;
    } cases[] = {
        {"ends well", "printf media > part.bin", false, true},
        {"fails after writing", "printf media > part.bin; exit 18", false, false},
        {"an error page", "printf \"<html>Not Found</html>\" > part.bin", false, false},
        {"cancelled while writing", "printf media > part.bin; sleep 30", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_events.events.clear();
        testsupport::WriteFile("out.bin", "earlier download");
        CurlProcess watcher(&m_engine, Relayed(c.script), "out.bin", &CurlDownloader::OnCommandTerminate, MakeJar(),
                            "part.bin");
        if (c.cancel) {
            ASSERT_TRUE(testsupport::RunLoopUntil([] { return FileExists("part.bin"); }, 10000));
            watcher.Terminate();
        }
        ASSERT_TRUE(testsupport::RunLoopUntil([&] { return watcher.IsFinished(); }, 10000));
        ASSERT_TRUE(testsupport::HandleQueuedEvents());
        EXPECT_EQ(testsupport::ReadFile("out.bin"), c.completed ? "media" : "earlier download");
        EXPECT_FALSE(FileExists("part.bin"));
        EXPECT_EQ(m_events.Has(ID_CURL_DOWNLOAD_COMPLETE), c.completed);
    }
}

TEST_F(Watcher, CancelAndDeletionEndEverythingAtOnce)
{
    for (bool byDelete : {false, true}) {
        SCOPED_TRACE(byDelete ? "deleted" : "cancelled");
        m_events.events.clear();
        auto* watcher = new CurlProcess(&m_engine, Relayed("printf part > out.bin; sleep 30"), "out.bin",
                                        &CurlDownloader::OnCommandTerminate, MakeJar());
        const int pid = watcher->GetChildPid();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(testsupport::RunLoopUntil([] { return FileExists("out.bin"); }, 5000));
        if (byDelete) {
            delete watcher;
            watcher = nullptr;
        } else {
            watcher->Terminate();
            EXPECT_TRUE(watcher->IsFinished());
            // Nothing is left that could report later: no tick, no end.
            EXPECT_FALSE(watcher->IsRunning());
        }
        EXPECT_FALSE(FileExists("out.bin"));
        EXPECT_FALSE(FileExists(m_jarPath));
        // The relay's tool, left behind by the kill, is reaped from the loop.
        EXPECT_TRUE(testsupport::RunLoopUntil([&] { return GroupGone(pid); }, 10000));
        ASSERT_TRUE(testsupport::HandleQueuedEvents());
        EXPECT_FALSE(m_events.Has(ID_CURL_DOWNLOAD_COMPLETE));
        EXPECT_FALSE(m_events.Has(ID_CURL_DOWNLOAD_ERROR));
        delete watcher;
    }
}

}  // namespace
