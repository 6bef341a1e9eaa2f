// The player launcher: the fake player on PATH gets the exact path as one
// argument, runs detached with its output on /dev/null, and the call returns
// while the player still runs. Web pages open only for http and https.
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/fileconf.h>

#include "FakeHost.h"
#include "TestSupport.h"
#include "convert/InvokePlayer.h"
#include "core/Config.h"
#include "core/Launcher.h"

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::RunLoopUntil;

namespace {

// A player that records its arguments (NUL-separated) and where its output
// goes, then waits for the test's "go" file before it ends.
const char* const kFakePlayer = R"(#!/bin/sh
out="$FAKE_PLAYER_DIR"
printf '%s\0' "$@" > "$out/args.tmp"
fd1=$(readlink /proc/$$/fd/1)
echo "$fd1" > "$out/stdout.tmp"
echo noise
echo noise >&2
mv "$out/stdout.tmp" "$out/stdout"
mv "$out/args.tmp" "$out/args"
i=0
while [ ! -e "$out/go" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done
touch "$out/done"
)";

// Fixture that puts a folder of copies of the recording script first on PATH and points
// FAKE_PLAYER_DIR at the temp folder, so any launch of those names leaves its arguments and output
// target there.
class PlayerLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testsupport::MakeTempDir("player-");
        bin = dir + "/bin";
        mkdir(bin.c_str(), 0700);
        // Both names get the same script, so a launch under either name is recorded: the default
        // player name (xdg-open, as the last check of ConfiguredProgramIsUsed shows) and the
        // configured one.
        for (const char* name : {"xdg-open", "fake-player"}) {
            testsupport::WriteFile(bin + "/" + name, kFakePlayer);
            chmod((bin + "/" + name).c_str(), 0700);
        }
        // Kept so TearDown can put PATH back for the tests that follow.
        oldPath = getenv("PATH");
        // The test folder comes first, so its scripts shadow any system program of the same name.
        setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
        setenv("FAKE_PLAYER_DIR", dir.c_str(), 1);
    }

    void TearDown() override
    {
        // Releases any player still waiting, then waits until none was started (no args file) or
        // it wrote done, so the folder is not removed while a script still writes into it.
        testsupport::WriteFile(dir + "/go", "");
        RunLoopUntil([this] { return !FileExists(dir + "/args") || FileExists(dir + "/done"); }, 10000);
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("FAKE_PLAYER_DIR");
        // Config may point at a wxFileConfig on a test's stack; clearing it keeps later tests on
        // the default player.
        Config = nullptr;
        testsupport::RemoveTree(dir);
    }

    // The script renames stdout before args, so once args exists both files are complete.
    bool WaitForArgs() { return RunLoopUntil([this] { return FileExists(dir + "/args"); }, 10000); }
    // Arguments end with a NUL each, so one argument reads back as that text plus a single NUL.
    std::string Args() const { return ReadFile(dir + "/args"); }

    std::string dir, bin, oldPath;
};

// Paths with spaces, quotes, shell substitutions, non-ASCII UTF-8 and a newline; if any were
// passed through a shell, $(touch pwned) would create a file named pwned in the working folder.
const char* const kHostilePaths[] = {
    "/home/u/Movies/My Clip (1).mp4",
    "/tmp/it's \"quoted\" $(touch pwned) `id`;&|.mp4",
    "/tmp/\xE6\x98\xA0\xE7\x94\xBB \xE2\x99\xAA.flv",
    "/tmp/line\nbreak.mp4",
};

}  // namespace

TEST_F(PlayerLaunch, PlayerGetsTheExactPathAndTheCallReturnsAtOnce)
{
    for (const char* path : kHostilePaths) {
        // Clears the markers of the previous path so each check sees only this launch.
        unlink((dir + "/args").c_str());
        unlink((dir + "/done").c_str());
        unlink((dir + "/go").c_str());
        InvokePlayer("cores_macosx/gmplayer/MPlayer OSX.app", wxString::FromUTF8(path));
        // Returned while the player still waits for "go".
        EXPECT_FALSE(FileExists(dir + "/done"));
        // Streams the path so a failure names the case.
        ASSERT_TRUE(WaitForArgs()) << path;
        // Exactly one argument, equal to the path byte for byte.
        EXPECT_EQ(Args(), std::string(path) + '\0');
        // The script recorded where its descriptor 1 points, so this proves its output was sent to
        // /dev/null.
        EXPECT_EQ(ReadFile(dir + "/stdout"), "/dev/null\n");
        // The player is still waiting after it wrote its arguments, so the launcher did not wait
        // for it.
        EXPECT_FALSE(FileExists(dir + "/done"));
        testsupport::WriteFile(dir + "/go", "");
        // Waits for this player to end before the next path reuses the same marker files.
        ASSERT_TRUE(RunLoopUntil([this] { return FileExists(dir + "/done"); }, 10000));
    }
    EXPECT_FALSE(FileExists("pwned"));
}

TEST_F(PlayerLaunch, LeadingDashIsNoOption)
{
    // A name starting with a dash is passed as ./-v.mp4, so the player cannot take it for an
    // option.
    InvokePlayer("", "-v.mp4");
    ASSERT_TRUE(WaitForArgs());
    EXPECT_EQ(Args(), std::string("./-v.mp4") + '\0');
}

TEST_F(PlayerLaunch, ConfiguredProgramIsUsed)
{
    const std::string home = dir + "/settings";
    // The settings file lives in the temp folder, so the user's own settings are untouched.
    wxFileConfig config("strimora2", "", home, "", wxCONFIG_USE_LOCAL_FILE);
    config.Write(InvokePlayer::SettingKey, wxString::FromUTF8((bin + "/fake-player").c_str()));
    Config = &config;
    EXPECT_EQ(InvokePlayer::PlayerProgram("cores_macosx/gmplayer/MPlayer OSX.app"),
              wxString::FromUTF8((bin + "/fake-player").c_str()));
    // With a player configured, the app argument plays no part.
    InvokePlayer("ignored", "/tmp/a b.mp4");
    ASSERT_TRUE(WaitForArgs());
    EXPECT_EQ(Args(), std::string("/tmp/a b.mp4") + '\0');
    Config = nullptr;
    // Without a configuration the program falls back to xdg-open.
    EXPECT_EQ(InvokePlayer::PlayerProgram("cores_macosx/gmplayer/MPlayer OSX.app"), "xdg-open");
}

TEST(PlayerApp, ResolvesBesideTheExecutableOrTheDevelopmentFolder)
{
    // A relative app path is resolved against the parent of a GCCUnicode folder (with or without
    // bin/) or else against the executable's folder; a trailing slash makes no difference, and
    // absolute paths or bare names stay as they are.
    struct Case {
        const char* app;
        const char* exeDir;
        const char* expected;
    } cases[] = {
        {"cores_macosx/gmplayer/MPlayer OSX.app", "/home/u/proj/GCCUnicode",
         "/home/u/proj/cores_macosx/gmplayer/MPlayer OSX.app"},
        {"cores_macosx/gmplayer/MPlayer OSX.app", "/home/u/proj/GCCUnicode/bin/",
         "/home/u/proj/cores_macosx/gmplayer/MPlayer OSX.app"},
        {"cores_macosx/player", "/opt/strimora2", "/opt/strimora2/cores_macosx/player"},
        {"cores_macosx/player", "/opt/strimora2/", "/opt/strimora2/cores_macosx/player"},
        {"/usr/bin/mpv", "/opt/strimora2", "/usr/bin/mpv"},
        {"mpv", "/opt/strimora2", "mpv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InvokePlayer::ResolveApp(c.app, c.exeDir), c.expected) << c.app << " in " << c.exeDir;
}

TEST_F(PlayerLaunch, WebPagesOnlyOverHttp)
{
    // Other schemes, and a leading dash, are refused before anything is started.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-http://x", "ftp://page.localhost/"})
        EXPECT_FALSE(Launcher::OpenWebPage(url)) << url;
    EXPECT_FALSE(FileExists(dir + "/args"));
    // Shell characters in the query must reach the opener unchanged, as one argument.
    const char* url = "https://support.localhost/help?a=1&b=$(id)";
    ASSERT_TRUE(Launcher::OpenWebPage(url));
    ASSERT_TRUE(WaitForArgs());
    EXPECT_EQ(Args(), std::string(url) + '\0');
}

TEST(Launcher, MissingProgramReportsFailure)
{
    // A name missing from PATH, a missing absolute path and an empty name with no arguments all
    // return false.
    EXPECT_FALSE(Launcher::StartDetached("strimora2-no-such-program", {"x"}));
    EXPECT_FALSE(Launcher::StartDetached("/nonexistent/dir/player", {"x"}));
    EXPECT_FALSE(Launcher::StartDetached("", {}));
}

namespace {

// A program that writes its process id into the test's folder and ends as
// the script says; the launcher tells the caller's text only when the start
// failed.
struct StartCase {
    const char* name;
    const char* script;  // empty: no such program
    bool told;
};

// Only the program that exits 0 stays silent; a non-zero exit, a kill by signal or a missing
// program each report the caller's text.
const StartCase kStartCases[] = {
    {"opener finds no program", "exit 3", true},
    {"program killed at once", "kill -KILL $$", true},
    {"no such program", "", true},
    {"program ends well", "exit 0", false},
};

}  // namespace

TEST_F(PlayerLaunch, AStartThatFailsAtOnceIsTold)
{
    testsupport::ScopedFakeHost fake;
    for (const StartCase& c : kStartCases) {
        SCOPED_TRACE(c.name);
        fake.host.messages.clear();
        // The case's index in the table keeps each case's program and pid file apart.
        const std::string program = bin + "/opener-" + std::to_string(&c - kStartCases);
        const std::string pidFile = dir + "/pid-" + std::to_string(&c - kStartCases);
        // An empty script writes no file, so the program does not exist.
        if (*c.script) {
            // The pid is written to .part and renamed, so the test never reads a half-written pid.
            testsupport::WriteFile(program, "#!/bin/sh\necho $$ > '" + pidFile + ".part'\nmv '" + pidFile + ".part' '" +
                                                pidFile + "'\n" + c.script + "\n");
            chmod(program.c_str(), 0700);
        }
        const bool started = Launcher::OpenFile("/tmp/a b.pdf", wxString::FromUTF8(program.c_str()), "not opened");
        // OpenFile returns true whenever the program exists, even if it fails later.
        EXPECT_EQ(started, *c.script != 0);
        if (started) {
            // Until the program has ended and its end was heard (it is reaped).
            ASSERT_TRUE(RunLoopUntil([&] { return FileExists(pidFile); }, 10000));
            // Drops the trailing newline from the pid to form its /proc entry, which disappears
            // once the process is reaped.
            const std::string proc = "/proc/" + ReadFile(pidFile).substr(0, ReadFile(pidFile).find('\n'));
            ASSERT_TRUE(RunLoopUntil([&] { return !FileExists(proc); }, 10000));
            wxAppConsole::GetInstance()->ProcessPendingEvents();  // what its end queued
            // The message can come after the queued events, so the loop runs a while longer.
            if (c.told) RunLoopUntil([&] { return !fake.host.messages.empty(); }, 10000);
        }
        if (c.told) {
            // The caller's text is reported exactly once.
            ASSERT_EQ(fake.host.messages.size(), 1u);
            EXPECT_EQ(fake.host.messages[0], "not opened");
        } else {
            EXPECT_TRUE(fake.host.messages.empty());
        }
    }
}

TEST_F(PlayerLaunch, APlayerThatCannotOpenTheFileIsToldWithItsPath)
{
    testsupport::ScopedFakeHost fake;
    const std::string home = dir + "/settings";
    wxFileConfig config("strimora2", "", home, "", wxCONFIG_USE_LOCAL_FILE);
    const std::string player = bin + "/failing-player";
    testsupport::WriteFile(player, "#!/bin/sh\nexit 1\n");
    chmod(player.c_str(), 0700);
    config.Write(InvokePlayer::SettingKey, wxString::FromUTF8(player.c_str()));
    Config = &config;
    InvokePlayer("ignored", "/tmp/a b.mp4");
    ASSERT_TRUE(RunLoopUntil([&] { return !fake.host.messages.empty(); }, 10000));
    // The report names the file the player could not open.
    EXPECT_EQ(fake.host.messages[0], "No program could open /tmp/a b.mp4.");
    Config = nullptr;
}
