// Start-up and shut-down of the application and its main window: the name
// rule, stale files, the catalog, the one-instance lock, the link-rule
// bootstrap, the home-folder file, the two-argument start, what shut-down
// removes (with the lock and without it) and cancels, the close guard, and
// the real program: it opens its window, runs alone, and removes another
// instance's temporary files and the side files of a killed save only while
// it holds the lock.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/fileconf.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/snglinst.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "MainWindowKit.h"
#include "convert/FFmpegConverter.h"
#include "core/OrphanReaper.h"
#include "core/Paths.h"
#include "core/SyncExecute.h"
#include "ui/main/AppStartup.h"

namespace {

using mainkit::MainWindowTest;
using mainkit::WriteSettingsFile;

// ---- The application name ----

struct NameCase {
    const char* folder;
    bool accepted;
    const char* name;
};

TEST(StartupName, FollowsTheBundleRule)
{
    const NameCase cases[] = {
        {"/opt/strimora/", true, ""},
        {"/home/u/GCCUnicodeRelease/", true, "Pellavo2"},
        {"/Applications/Pellavo2.app/Contents/MacOS/", true, "Pellavo2"},
        {"/Applications/Other.app/Contents/MacOS/", false, "Other"},
        {"Renamed.app/Contents/MacOS/", false, "Renamed"},
    };
    for (const NameCase& c : cases) {
        wxString name = "unchanged";
        EXPECT_EQ(AppStartup::FindApplicationName(c.folder, &name), c.accepted) << c.folder;
        EXPECT_EQ(name, c.name) << c.folder;
    }
}

// ---- Files and catalog of the run folder ----

class StartupFiles : public ::testing::Test {
protected:
    testsupport::ScopedRunDir runDir;
};

TEST_F(StartupFiles, StaleTemporaryFilesGoAndNothingElse)
{
    std::string outside = testsupport::MakeTempDir("strimora-outside-");
    testsupport::WriteFile(outside + "/_tmp.keep", "outside");
    testsupport::WriteFile("temp/_tmp.123_0.html", "old");
    testsupport::WriteFile("temp/_tmp.9_9.txt", "old");
    testsupport::WriteFile("temp/keep.txt", "mine");
    mkdir("temp/_tmp.folder", 0700);
    ASSERT_EQ(symlink((outside + "/_tmp.keep").c_str(), "temp/_tmp.link"), 0);

    AppStartup::RemoveStaleTempFiles();

    EXPECT_FALSE(testsupport::FileExists("temp/_tmp.123_0.html"));
    EXPECT_FALSE(testsupport::FileExists("temp/_tmp.9_9.txt"));
    EXPECT_FALSE(testsupport::FileExists("temp/_tmp.link"));
    EXPECT_TRUE(testsupport::FileExists("temp/keep.txt"));
    EXPECT_TRUE(testsupport::FileExists("temp/_tmp.folder"));
    EXPECT_EQ(testsupport::ReadFile(outside + "/_tmp.keep"), "outside");
    testsupport::RemoveTree(outside);
}

TEST_F(StartupFiles, OwnTemporaryFilesAreThoseOfThisProcessAlone)
{
    const std::string pid = std::to_string(getpid());
    const std::string own = "temp/_tmp." + pid + "_0.html";
    const std::string sameStart = "temp/_tmp." + pid + "7_0.html";  // another process whose id starts alike
    const std::string other = "temp/_tmp." + std::to_string(getpid() + 1) + "_0.txt";
    for (const std::string& file : {own, sameStart, other}) testsupport::WriteFile(file, "x");

    AppStartup::RemoveOwnTempFiles();

    EXPECT_FALSE(testsupport::FileExists(own));
    EXPECT_TRUE(testsupport::FileExists(sameStart));
    EXPECT_TRUE(testsupport::FileExists(other));
}

TEST_F(StartupFiles, CatalogTurnsCaptionIdsIntoWords)
{
    AppStartup::SetUpCatalog();
    EXPECT_EQ(wxGetTranslation("dlgErrors"), "Errors");
    EXPECT_EQ(wxGetTranslation("dlgLinks"), "Add links from page");
    EXPECT_EQ(wxGetTranslation("Strimora2"), "Strimora2");
    EXPECT_EQ(wxGetTranslation("Please wait"), "Please wait");
    EXPECT_TRUE(AppStartup::CharacterTypeIsUtf8());
}

// ---- The one-instance lock ----

// Makes HOME this path while it lives.
class ScopedHome {
public:
    explicit ScopedHome(const std::string& path) : m_old(wxGetHomeDir().fn_str()) { setenv("HOME", path.c_str(), 1); }
    ~ScopedHome() { setenv("HOME", m_old.c_str(), 1); }

private:
    std::string m_old;
};

// A home where the lock file can be made, and homes where it cannot even
// for root: one that is a file, one that does not exist.
struct LockCase {
    const char* name;
    enum { kFolder, kFile, kMissing } home;
    bool held;
};

std::ostream& operator<<(std::ostream& out, const LockCase& c) { return out << c.name; }

class InstanceLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(InstanceLockTest, StartsAndHoldsOnlyWhereTheLockFileIsMade)
{
    const LockCase& c = GetParam();
    const std::string dir = testsupport::MakeTempDir("strimora-lockhome-");
    std::string home = dir + "/home";
    if (c.home == LockCase::kFolder) mkdir(home.c_str(), 0700);
    if (c.home == LockCase::kFile) testsupport::WriteFile(home, "not a folder");
    {
        ScopedHome scoped(home);
        AppStartup::InstanceLock lock = AppStartup::TakeInstanceLock();
        EXPECT_NE(lock, nullptr) << "no other instance runs: the program must start";
        EXPECT_EQ(AppStartup::HoldsInstanceLock(), c.held);
        lock.reset();
        EXPECT_FALSE(AppStartup::HoldsInstanceLock());
    }
    testsupport::RemoveTree(dir);
}

INSTANTIATE_TEST_SUITE_P(Homes, InstanceLockTest,
                         ::testing::Values(LockCase{"Folder", LockCase::kFolder, true},
                                           LockCase{"File", LockCase::kFile, false},
                                           LockCase{"Missing", LockCase::kMissing, false}));

// ---- The main window's start-up ----

class MainWindowStartup : public MainWindowTest {};

TEST_F(MainWindowStartup, WithoutUpdateHostRulesComeFromTheFallbackSilently)
{
    OpenWindow();
    EXPECT_EQ(testsupport::ReadFile("data/rules.txt"), testsupport::ReadFile("rules.txt"));
    EXPECT_FALSE(testsupport::ReadFile("rules.txt").empty());
    EXPECT_TRUE(boxes.shown.empty());
}

// Where the update host points, and which rules end up in data/.
struct RulesCase {
    const char* host;  // a host name of the fake site
    bool fetched;      // true: the server's rules; false: the fallback
};

class RulesBootstrap : public MainWindowStartup, public ::testing::WithParamInterface<RulesCase> {};

TEST_P(RulesBootstrap, FetchesOrFallsBack)
{
    testsupport::FakeSite site;
    WriteSettingsFile({{"HostUpdate", std::string(site.HostPort(GetParam().host).utf8_str())},
                       {"Version", "1_3_3"}});
    OpenWindow();
    std::string rules = testsupport::ReadFile("data/rules.txt");
    if (GetParam().fetched) {
        EXPECT_NE(rules.find("# served by the fake update server"), std::string::npos);
    } else {
        EXPECT_EQ(rules, testsupport::ReadFile("rules.txt"));
    }
    EXPECT_EQ(site.RequestsMatching({"/pellavo/dl/pellavo2-update/rules.txt"}).size(), 1u);
    EXPECT_TRUE(boxes.shown.empty());
    // No partial download is left behind.
    EXPECT_EQ(testsupport::ReadFile("data/rules.txt").find("cut-off"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(MainWindowHosts, RulesBootstrap,
                         ::testing::Values(RulesCase{"update.localhost", true},
                                           RulesCase{"rules-missing.localhost", false},
                                           RulesCase{"rules-cut.localhost", false}));

TEST_F(MainWindowStartup, PresentRulesAreNeitherFetchedNorCopied)
{
    testsupport::FakeSite site;
    testsupport::WriteFile("data/rules.txt", "");
    WriteSettingsFile({{"HostUpdate", std::string(site.HostPort("update.localhost").utf8_str())},
                       {"Version", "1_3_3"}});
    OpenWindow();
    EXPECT_EQ(testsupport::ReadFile("data/rules.txt"), "");
    EXPECT_TRUE(site.RequestsMatching({"rules.txt"}).empty());
}

TEST_F(MainWindowStartup, HomeFolderFileNamesTheExecutableFolder)
{
    testsupport::WriteFile(std::string(wxGetHomeDir().fn_str()) + "/.pellavo2", "old contents\nmore\n");
    OpenWindow();
    std::string expected = std::string(ExecutableDir().utf8_str()) + "\n";
    EXPECT_EQ(testsupport::ReadFile(std::string(wxGetHomeDir().fn_str()) + "/.pellavo2"), expected);
}

// Counts the HD checks queued on the main window as they are handled.
class HDCheckCounter : public wxEventFilter {
public:
    HDCheckCounter() { wxEvtHandler::AddFilter(this); }
    ~HDCheckCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU && event.GetId() == ID_YOUTUBE_CHECK_HD) {
            ++count;
            url = static_cast<wxCommandEvent&>(event).GetString();
        }
        return Event_Skip;
    }
    int count = 0;
    wxString url;
};

// Gives the application these arguments while it lives.
class ScopedArguments {
public:
    explicit ScopedArguments(std::vector<std::string> args) : m_args(std::move(args))
    {
        for (auto& a : m_args) m_pointers.push_back(a.data());
        m_pointers.push_back(nullptr);
        m_oldArgc = wxTheApp->argc;
        for (int i = 0; i < m_oldArgc; ++i) m_oldArgs.push_back(std::string(wxTheApp->argv[i].utf8_str()));
        wxTheApp->argc = static_cast<int>(m_args.size());
        wxTheApp->argv.Init(wxTheApp->argc, m_pointers.data());
    }
    ~ScopedArguments()
    {
        std::vector<char*> old;
        for (auto& a : m_oldArgs) old.push_back(a.data());
        old.push_back(nullptr);
        wxTheApp->argc = m_oldArgc;
        wxTheApp->argv.Init(m_oldArgc, old.data());
    }

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_pointers;
    int m_oldArgc;
    std::vector<std::string> m_oldArgs;
};

TEST_F(MainWindowStartup, TwoArgumentsQueueOneHDCheckOnTheSimplePage)
{
    WriteSettingsFile({{"DownloadMode", "2"}, {"SourceURL", "http://stored"}});
    const std::string url = "http://www.yt.localhost/watch?v=abcDEF12345";
    ScopedArguments args({"Pellavo2", url, "A title & more"});
    HDCheckCounter checks;
    frmMain* w = OpenWindow();
    EXPECT_EQ(w->m_NoteMain->GetSelection(), 0);
    EXPECT_EQ(w->m_TextURL->GetValue(), url);
    EXPECT_EQ(w->m_StaticTitle->GetLabelText(), "A title & more");
    // Queued during construction: handled once the loop runs, exactly once.
    ASSERT_TRUE(testsupport::HandleQueuedEvents());
    EXPECT_EQ(checks.count, 1);
    EXPECT_EQ(checks.url, url);
}

TEST_F(MainWindowStartup, OtherArgumentCountsChangeNothing)
{
    WriteSettingsFile({{"DownloadMode", "2"}, {"SourceURL", "http://stored"}});
    for (auto argv : {std::vector<std::string>{"Pellavo2", "http://a"},
                      std::vector<std::string>{"Pellavo2", "http://a", "title", "extra"}}) {
        ScopedArguments args(argv);
        HDCheckCounter checks;
        frmMain* w = OpenWindow();
        EXPECT_EQ(w->m_NoteMain->GetSelection(), 2);
        EXPECT_EQ(w->m_TextURL->GetValue(), "http://stored");
        ASSERT_TRUE(testsupport::HandleQueuedEvents());
        EXPECT_EQ(checks.count, 0);
        CloseWindow();
        WriteSettingsFile({{"DownloadMode", "2"}, {"SourceURL", "http://stored"}});
    }
}

// ---- Damaged files ----

// The text in UTF-32LE with its byte-order mark; any 32-bit value may stand
// in it, valid or not.
std::string Utf32LE(const std::u32string& text)
{
    std::string bytes("\xFF\xFE\0\0", 4);
    for (char32_t c : text)
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((c >> shift) & 0xFF);
    return bytes;
}

// Every kind of damage at once: a history and a table that start with
// a UTF-32LE mark and a code point above U+10FFFF, a stored result with a
// date far beyond the calendar, and settings that are not UTF-8.
void WriteDamagedFiles(const std::string& settingsPath)
{
    testsupport::WriteFile("data/keyword-utf8.txt", Utf32LE(U"old\n\x110000new\n"));
    unlink("cores_macosx/Transcoding.ini");  // a link to the built table
    testsupport::WriteFile("cores_macosx/Transcoding.ini", Utf32LE(U"[A]\nTitle=\x110000x\n[B]\nTitle=b\n"));
    testsupport::WriteFile("data/search-utf8.csv",
                           "niconico\n\"sm1\",\"t\xFF\",\"67768036191676800\",\"1\",\"2\",\"\",\"0\",\"1\"\n"
                           "\"sm2\",\"ok\",\"1242086400\",\"1\",\"2\",\"\",\"0\",\"1\"\n");
    // Not UTF-8, an entry without a name, the group named twice, a quoted
    // value with text after it and stray bytes after an empty quoted value:
    // the toolkit's reader fails an assertion on all but the first.
    testsupport::WriteFile(settingsPath, "[param]\nDownloadMode=2\nSourceURL=http://a\xFF\nVersion=1_3_3\n=x\n"
                                         "DestFolder=\"/home/me/Videos\" b\n"
                                         "[param]\nDownloadMode=0\n"
                                         "[other]\nc=\"\"\xD2");
}

TEST_F(MainWindowStartup, DamagedFilesStartWithoutAssertionOrBox)
{
    WriteDamagedFiles(std::string(mainkit::SettingsPath().fn_str()));
    // An assertion fails the test (the test program's handler); a box is
    // recorded; a logged error or warning fails the test.
    frmMain* w = OpenWindow();
    EXPECT_TRUE(boxes.shown.empty());
    const wxString fffd(wxUniChar(0xFFFD));

    // Everything readable was loaded; what was not became U+FFFD.
    ASSERT_EQ(w->m_ComboboxSearchWords->GetCount(), 3u);
    EXPECT_EQ(w->m_ComboboxSearchWords->GetString(1), fffd + "new");
    EXPECT_EQ(w->m_ComboboxSearchWords->GetString(2), "old");
    ASSERT_EQ(w->m_ChoiceOutputFormat->GetCount(), 2u);
    EXPECT_EQ(w->m_ChoiceOutputFormat->GetString(0), fffd + "x");
    EXPECT_EQ(w->m_TextURL->GetValue(), "http://a" + fffd);
    EXPECT_EQ(w->m_NoteMain->GetSelection(), 0);  // the group's later section
    ASSERT_EQ(w->m_GridResult->GetNumberRows(), 2);
    EXPECT_EQ(w->m_GridResult->GetCellValue(0, 1), "");  // no date beyond the year 9999
    EXPECT_EQ(w->m_GridResult->GetCellValue(0, 4), "t" + fffd);
    EXPECT_EQ(w->m_GridResult->GetCellValue(1, 1), "09/05/12");

    // The status bar says which files could not be read whole.
    const wxString status = w->m_StatusBar->GetStatusText(0);
    for (const char* name : {".strimora2", "Transcoding.ini", "search-utf8.csv", "keyword-utf8.txt"})
        EXPECT_TRUE(status.Contains(name)) << name << " in: " << status;

    // Written back at exit as valid text, nothing lost that was read.
    CloseWindow();
    EXPECT_EQ(testsupport::ReadFile("data/keyword-utf8.txt"), "old\n\xEF\xBF\xBDnew\n");
    const std::string csv = testsupport::ReadFile("data/search-utf8.csv");
    EXPECT_EQ(csv.substr(0, 9), "niconico\n");
    EXPECT_NE(csv.find("\"t\xEF\xBF\xBD\",\"67768036191676800\""), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"sm2\""), std::string::npos) << csv;
    EXPECT_EQ(mainkit::StoredSettings().Get("SourceURL"), "http://a" + fffd);
}

TEST_F(MainWindowStartup, SoundFilesSayNothing)
{
    testsupport::WriteFile("data/keyword-utf8.txt", "a\n");
    OpenWindow();
    EXPECT_EQ(window->m_StatusBar->GetStatusText(0), "");
}

// ---- Shut-down ----

// True while the process exists and is not a zombie waiting for its reaper.
bool IsRunning(int pid)
{
    std::string stat = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

TEST_F(MainWindowStartup, ShutDownEmptiesTempAndTouchesNothingOutside)
{
    // The temp folder is this process's alone while it holds the lock.
    AppStartup::InstanceLock lock = AppStartup::TakeInstanceLock();
    ASSERT_TRUE(AppStartup::HoldsInstanceLock());
    std::string outside = testsupport::MakeTempDir("strimora-outside-");
    testsupport::WriteFile(outside + "/precious.txt", "keep");
    testsupport::WriteFile(outside + "/video.mp4", "downloaded");
    frmMain* w = OpenWindow();
    testsupport::WriteFile("temp/abc.flv", "x");
    testsupport::WriteFile("temp/.hidden", "x");
    mkdir("temp/sub", 0700);
    testsupport::WriteFile("temp/sub/file.txt", "x");
    ASSERT_EQ(symlink(outside.c_str(), "temp/link-to-outside"), 0);
    testsupport::WriteFile("cores_macosx/command_conv.sh", "#!/bin/sh\n");
    w->SetDownloadedFile(wxString::FromUTF8(outside + "/video.mp4"));
    CloseWindow();

    for (const char* gone : {"temp/abc.flv", "temp/.hidden", "temp/sub/file.txt", "temp/link-to-outside",
                             "cores_macosx/command_conv.sh"})
        EXPECT_FALSE(testsupport::FileExists(gone)) << gone;
    EXPECT_EQ(testsupport::ReadFile(outside + "/precious.txt"), "keep");
    EXPECT_EQ(testsupport::ReadFile(outside + "/video.mp4"), "downloaded");
    EXPECT_TRUE(testsupport::FileExists(std::string(mainkit::SettingsPath().fn_str())));
    EXPECT_TRUE(testsupport::FileExists("data/search-utf8.csv"));
    testsupport::RemoveTree(outside);
}

// Without the lock another instance may be at work in the same folders:
// its temporary files, the relay script and the files every run shares
// stay; this process's own temporary files and its current item's go.
TEST_F(MainWindowStartup, ShutDownWithoutTheLockRemovesOnlyItsOwnFiles)
{
    ASSERT_FALSE(AppStartup::HoldsInstanceLock());
    frmMain* w = OpenWindow();
    w->m_CurrentBase = "abcDEF12345";
    const std::string own = "temp/_tmp." + std::to_string(getpid()) + "_7.txt";
    const std::string others = "temp/_tmp." + std::to_string(getpid() + 1) + "_0.x";
    const std::vector<std::string> gone = {own, "temp/abcDEF12345.flv"};
    const std::vector<std::string> kept = {others, "temp/_stderr.txt", "temp/CommandLog.txt", "temp/zyx987.flv",
                                           "cores_macosx/command_conv.sh"};
    for (const auto& files : {gone, kept})
        for (const std::string& file : files) testsupport::WriteFile(file, "x");
    CloseWindow();

    for (const std::string& file : gone) EXPECT_FALSE(testsupport::FileExists(file)) << file;
    for (const std::string& file : kept) EXPECT_TRUE(testsupport::FileExists(file)) << file;
    // The rest of the shut-down ran.
    EXPECT_TRUE(testsupport::FileExists(std::string(mainkit::SettingsPath().fn_str())));
}

TEST_F(MainWindowStartup, AWindowThatNeverStartedEndsNothing)
{
    testsupport::WriteFile("temp/other-work.txt", "x");
    delete new frmMain;
    EXPECT_TRUE(testsupport::FileExists("temp/other-work.txt"));
    EXPECT_FALSE(testsupport::FileExists(std::string(mainkit::SettingsPath().fn_str())));
}

TEST_F(MainWindowStartup, ShutDownEndsARunningConversionStep)
{
    frmMain* w = OpenWindow();
    const std::string pidFile = runDir.File("step.pid");
    ConvertParam step;
    step.command = wxString::Format("sh -c 'echo $$ > %s; exec sleep 60'", pidFile);
    step.outputFile = wxString::FromUTF8(runDir.File("temp/step-output.txt"));
    step.step = 0;
    w->m_Converter->Execute(&step);
    ASSERT_TRUE(testsupport::RunLoopUntil([&] { return !testsupport::ReadFile(pidFile).empty(); }, 5000));
    int pid = std::stoi(testsupport::ReadFile(pidFile));
    ASSERT_TRUE(IsRunning(pid));
    CloseWindow();
    EXPECT_FALSE(IsRunning(pid)) << "the step still runs";
}

// ---- The close guard ----

TEST_F(MainWindowStartup, CloseDuringANestedLoopWaitsUntilItEnds)
{
    frmMain* w = OpenWindow();
    {
        frmMain::NestedLoopGuard guard(w);
        EXPECT_FALSE(w->Close(false));
        testsupport::RunLoopFor(600);
        wxTheApp->ProcessIdle();
        EXPECT_EQ(wxWindow::FindWindowById(ID_FRMMAIN), w);
    }
    EXPECT_TRUE(WaitUntilWindowGone());
    // The settings were written by the deferred shut-down.
    EXPECT_TRUE(testsupport::FileExists(std::string(mainkit::SettingsPath().fn_str())));
}

// An engine's wait that serves the event loop (the search's pacing): a
// Cancel ends it at once, and a close asked for meanwhile waits for it.
TEST_F(MainWindowStartup, AWaitServingEventsEndsAtACancelAndHoldsOffClose)
{
    frmMain* w = OpenWindow();
    int cancelled = 0;
    bool closeRefused = false;
    wxTimer press;
    press.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        closeRefused = !w->Close(false);
        cancelled = 1;
    });
    press.StartOnce(100);
    // Ends at the cancel, long before its time would be up.
    EXPECT_TRUE(w->ServeEventsUntil([&] { return cancelled != 0; }, 600000));
    EXPECT_TRUE(closeRefused);
    EXPECT_EQ(wxWindow::FindWindowById(ID_FRMMAIN), w);
    // Nothing to wait for and no time: it serves once and returns.
    EXPECT_FALSE(w->ServeEventsUntil([] { return false; }, 0));
    EXPECT_TRUE(WaitUntilWindowGone());
}

TEST_F(MainWindowStartup, QuitClosesTheWindow)
{
    frmMain* w = OpenWindow();
    wxCommandEvent quit(wxEVT_MENU, frmMain::ID_MENUITEM_QUIT);
    w->GetEventHandler()->ProcessEvent(quit);
    EXPECT_TRUE(WaitUntilWindowGone());
}

// ---- The real program ----

// A private run folder with its own copy of the program (a link would make
// the program work in the build's run folder) and its own HOME.
class RealProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        unlink("Pellavo2");
        std::string copy = "cp '" + testsupport::RunDir() + "/Pellavo2' Pellavo2";
        ASSERT_EQ(system(copy.c_str()), 0);
        home = testsupport::MakeTempDir("strimora-apphome-");
    }
    void TearDown() override
    {
        Stop();
        testsupport::RemoveTree(home);
    }

    // Starts the program with these arguments; its standard error goes to
    // errorFile when given.
    void Start(const std::string& errorFile = "", const std::vector<std::string>& args = {})
    {
        std::string program = runDir.File("Pellavo2");
        std::vector<char*> argv = {program.data()};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            setenv("HOME", home.c_str(), 1);
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(errorFile.empty() ? devnull : open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        // This test waits for it: the test program's reaper of orphans
        // must leave it alone.
        if (pid > 0) OrphanReaper::Own(pid);
    }
    void Stop()
    {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status;
        waitpid(pid, &status, 0);
        OrphanReaper::Release(pid);
        pid = -1;
    }
    // The names of the viewable top-level windows of one process (other
    // tests share the display).
    static std::vector<wxString> VisibleWindowsOf(pid_t process)
    {
        std::vector<wxString> names;
        wxString out, err;
        SyncExecute("xwininfo -root -children", &out, &err);
        for (const wxString& line : wxSplit(out, '\n', '\0')) {
            wxString rest = line.Strip(wxString::both);
            if (!rest.StartsWith("0x") || !rest.Contains(" \"")) continue;
            const wxString id = rest.BeforeFirst(' ');
            const wxString name = rest.AfterFirst('"').BeforeFirst('"');
            wxString prop, state;
            SyncExecute("xprop -id " + id + " _NET_WM_PID", &prop, &err);
            if (prop.AfterLast('=').Strip(wxString::both) != wxString::Format("%d", process)) continue;
            SyncExecute("xwininfo -id " + id, &state, &err);
            if (state.Contains("Map State: IsViewable")) names.push_back(name);
        }
        return names;
    }

    // Waits until the program shows its main window.
    bool ShowsItsMainWindow() const
    {
        return testsupport::RunLoopUntil(
            [&] {
                const std::vector<wxString> names = VisibleWindowsOf(pid);
                return std::find(names.begin(), names.end(), "Strimora2") != names.end();
            },
            20000);
    }

    // Waits until the program has ended; its exit status, or -1 when it
    // did not end in time.
    int WaitForExit()
    {
        int status = 0;
        if (!testsupport::RunLoopUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60000)) return -1;
        OrphanReaper::Release(pid);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    static bool WindowIsMapped()
    {
        wxString out, err;
        SyncExecute("xwininfo -root -tree", &out, &err);
        return out.Contains("\"Strimora2\"");
    }

    testsupport::ScopedRunDir runDir;
    std::string home;
    pid_t pid = -1;
};

TEST_F(RealProgram, OpensItsWindowAndRunsAlone)
{
    Start();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(testsupport::RunLoopUntil([] { return WindowIsMapped(); }, 20000)) << "no window appeared";
    testsupport::RunLoopUntil([&] { return testsupport::FileExists(home + "/.pellavo2"); }, 5000);

    std::string shot = testsupport::RunDir() + "/../screenshots";
    mkdir(shot.c_str(), 0755);
    shot += "/application-start.png";
    // Mapped is not yet painted: shoot until the window's contents show.
    long colours = 0;
    testsupport::RunLoopUntil(
        [&] {
            wxString out, err;
            if (SyncExecute("import -window root '" + wxString::FromUTF8(shot) + "'", &out, &err) != 0) return false;
            SyncExecute("convert '" + wxString::FromUTF8(shot) + "' -format '%k' info:", &out, &err);
            out.ToLong(&colours);
            return colours > 20;
        },
        20000);
    EXPECT_GT(colours, 20);

    // It works in its own folder: data/ and temp/ of the private copy.
    EXPECT_TRUE(testsupport::FileExists("data/rules.txt"));
    struct stat st;
    ASSERT_EQ(stat("temp", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A second start finds the first one's lock.
    wxString savedHome = wxGetHomeDir();
    setenv("HOME", home.c_str(), 1);
    AppStartup::InstanceLock second = AppStartup::TakeInstanceLock();
    setenv("HOME", savedHome.fn_str(), 1);
    EXPECT_EQ(second, nullptr);

    Stop();
    setenv("HOME", home.c_str(), 1);
    AppStartup::InstanceLock after = AppStartup::TakeInstanceLock();
    setenv("HOME", savedHome.fn_str(), 1);
    EXPECT_NE(after, nullptr);
}

// A temporary file of another instance that runs (this test's process
// stands for it) and one of the program's own. Holding the lock, the program
// takes the other's as an earlier run's and removes it at start-up. Without
// the lock (a home that is a file: no lock file can be made there, for root
// too) it starts all the same, and the other's file stays through start-up
// and exit. Its own goes at exit either way.
struct LockedRunCase {
    const char* name;
    bool homeIsFile;
    bool othersFileStays;
};

std::ostream& operator<<(std::ostream& out, const LockedRunCase& c) { return out << c.name; }

class RealProgramLock : public RealProgram, public ::testing::WithParamInterface<LockedRunCase> {};

TEST_P(RealProgramLock, RemovesAnotherInstancesFilesOnlyWithTheLock)
{
    const LockedRunCase& c = GetParam();
    if (c.homeIsFile) {
        testsupport::RemoveTree(home);
        testsupport::WriteFile(home, "not a folder");
    }
    const std::string others = "temp/_tmp." + std::to_string(getpid()) + "_0.x";
    testsupport::WriteFile(others, "in progress");
    Start();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(ShowsItsMainWindow()) << "the main window did not show";
    EXPECT_EQ(testsupport::FileExists(others), c.othersFileStays) << "after start-up";
    const std::string own = "temp/_tmp." + std::to_string(pid) + "_0.x";
    testsupport::WriteFile(own, "the program's own");

    // Closed as the close box closes it; a box telling what a home that is
    // a file does not let it write ends as well.
    kill(pid, SIGTERM);
    ASSERT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(testsupport::FileExists(own)) << "the shut-down did not run";
    EXPECT_EQ(testsupport::FileExists(others), c.othersFileStays) << "after exit";
}

// The side files that a killed save left beside a stored file go at start,
// while the program holds the lock; without it, another instance may be in
// the middle of a save, and they stay. (A home that is a file holds no
// settings file.)
TEST_P(RealProgramLock, RemovesLeftoverSideFilesOnlyWithTheLock)
{
    const bool locked = !GetParam().homeIsFile;
    if (!locked) {
        testsupport::RemoveTree(home);
        testsupport::WriteFile(home, "not a folder");
    }
    std::vector<std::string> leftovers = {runDir.File("data/search-utf8.csv.new")};
    if (locked) leftovers.push_back(home + "/.strimora2.new");
    for (const std::string& leftover : leftovers) testsupport::WriteFile(leftover, "cut short");
    Start();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(ShowsItsMainWindow()) << "the main window did not show";
    for (const std::string& leftover : leftovers) EXPECT_EQ(testsupport::FileExists(leftover), !locked) << leftover;
}

INSTANTIATE_TEST_SUITE_P(Homes, RealProgramLock,
                         ::testing::Values(LockedRunCase{"WithTheLock", false, false},
                                           LockedRunCase{"WithoutTheLock", true, true}));

// The real program with every kind of damaged file: its window opens,
// and nothing else does: no assertion, no message box.
TEST_F(RealProgram, StartsWithDamagedFilesWithoutAssertionOrBox)
{
    WriteDamagedFiles(home + "/.strimora2");
    const std::string errors = runDir.File("stderr.txt");
    Start(errors);
    ASSERT_GT(pid, 0);
    const std::vector<wxString> main = {"Strimora2"};
    std::vector<wxString> shown;
    if (!testsupport::RunLoopUntil([&] { return (shown = VisibleWindowsOf(pid)) == main; }, 20000)) {
        ADD_FAILURE() << "the main window alone did not show";
        for (const wxString& name : shown) ADD_FAILURE() << "window: " << name;
    }
    // A box or a log window would come at the first idle time: give it one.
    testsupport::RunLoopFor(1500);
    EXPECT_EQ(VisibleWindowsOf(pid), main);
    const std::string text = testsupport::ReadFile(errors);
    EXPECT_EQ(text.find("assert"), std::string::npos) << text;
    EXPECT_EQ(text.find("CRITICAL"), std::string::npos) << text;
}

// Ended by a signal of the desktop session (a logout: SIGTERM, SIGHUP) or of
// the terminal (SIGINT), the real program closes as its close box closes
// it: the address it was given is in the settings file, the search result
// is stored, the temp folder is emptied, and it ends normally.
class RealProgramEndSignal : public RealProgram, public ::testing::WithParamInterface<int> {};

TEST_P(RealProgramEndSignal, ClosesItAsTheCloseBoxDoes)
{
    const std::string url = "http://www.yt.localhost/watch?v=given";
    Start("", {url, "A title"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(ShowsItsMainWindow()) << "the main window did not show";
    testsupport::WriteFile("temp/left-over.txt", "x");

    ASSERT_EQ(kill(pid, GetParam()), 0);
    EXPECT_EQ(WaitForExit(), 0);

    wxFileConfig settings(wxEmptyString, wxEmptyString, wxString::FromUTF8(home + "/.strimora2"), wxEmptyString,
                          wxCONFIG_USE_LOCAL_FILE, wxConvUTF8);
    EXPECT_EQ(settings.Read("param/SourceURL", wxString()), wxString::FromUTF8(url));
    EXPECT_TRUE(testsupport::FileExists("data/search-utf8.csv"));
    EXPECT_FALSE(testsupport::FileExists("temp/left-over.txt"));
}

// How long an idle window takes to end after a signal, as a figure: it
// goes at the toolkit's next idle step, not at its next event (the
// browser-sync tick, 4 s apart). A figure, not a verdict: the machine's load
// decides the rest.
TEST_F(RealProgram, TellsHowSoonAnIdleWindowEndsAfterASignal)
{
    Start();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(ShowsItsMainWindow()) << "the main window did not show";
    // Past the start-up and the first browser-sync tick: idle.
    testsupport::RunLoopFor(1500);
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled).count();
    OrphanReaper::Release(pid);
    pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::printf("an idle window ended %lld ms after SIGTERM\n", static_cast<long long>(ms));
    RecordProperty("SignalToEndMs", static_cast<int>(ms));
}

INSTANTIATE_TEST_SUITE_P(Signals, RealProgramEndSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
