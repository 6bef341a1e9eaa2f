// "&Initialize Setting": answered No, nothing changes; answered Yes (in a
// child process, since it ends the process) the running download and
// conversion are killed, the cookie jars and form files, the settings file
// and the keyring entries are gone, no shut-down step ran and the process
// ended with status 0. Without the instance lock only the process's own
// temporary files go.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include <gmock/gmock.h>
#include <wx/fileconf.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "MenusTestKit.h"
#include "convert/ConvertParam.h"
#include "convert/FFmpegConverter.h"
#include "engine/CurlDownloader.h"
#include "engine/CurlProcess.h"
#include "engine/SiteHosts.h"
#include "ui/main/AppStartup.h"

namespace {

using menukit::SendMenu;
using testsupport::FileExists;
using testsupport::ReadFile;

// Entries kept in a file, so that the process that started the child sees
// what the child left in its "keyring".
class FileCredentialStore : public CredentialStore {
public:
    explicit FileCredentialStore(std::string path) : m_path(std::move(path)) {}

    Status Read(const wxString& site, wxString* password) override
    {
        auto entries = Load(m_path);
        auto it = entries.find(site.ToStdString());
        if (it == entries.end()) return Status::NotFound;
        *password = wxString::FromUTF8(it->second);
        return Status::Ok;
    }
    Status Write(const wxString& site, const wxString& password) override
    {
        auto entries = Load(m_path);
        entries[site.ToStdString()] = password.ToStdString(wxConvUTF8);
        Save(m_path, entries);
        return Status::Ok;
    }
    Status Remove(const wxString& site) override
    {
        auto entries = Load(m_path);
        entries.erase(site.ToStdString());
        Save(m_path, entries);
        return Status::Ok;
    }

    static std::map<std::string, std::string> Load(const std::string& path)
    {
        std::map<std::string, std::string> entries;
        std::istringstream in(ReadFile(path));
        std::string line;
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            if (tab != std::string::npos) entries[line.substr(0, tab)] = line.substr(tab + 1);
        }
        return entries;
    }
    static void Save(const std::string& path, const std::map<std::string, std::string>& entries)
    {
        std::string text;
        for (const auto& [site, password] : entries) text += site + "\t" + password + "\n";
        testsupport::WriteFile(path, text);
    }

private:
    std::string m_path;
};

std::vector<std::string> ListDir(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// A process that still runs (a zombie waiting for its reaper counts as gone).
bool ProcessRuns(pid_t pid)
{
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty()) return false;
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Whether a running process has the text on its command line.
bool AnyProcessMentions(const std::string& text)
{
    for (const auto& entry : ListDir("/proc")) {
        if (entry.find_first_not_of("0123456789") != std::string::npos) continue;
        if (ReadFile("/proc/" + entry + "/cmdline").find(text) != std::string::npos &&
            ProcessRuns(std::stoi(entry)))
            return true;
    }
    return false;
}

TEST(MenuInitializeNo, AnsweredNoChangesNothing)
{
    mainkit::ScopedLogCheck logCheck;
    testsupport::ScopedRunDir run;
    mainkit::MemoryKeyring keyring;
    keyring->Write(CredentialSites::YouTube, "yt secret");
    keyring->Write(CredentialSites::Niconico, "nico secret");
    mainkit::WriteSettingsFile({{"Version", "1_3_3"}, {"DigestThumbWidth", "99"}});
    const std::string settingsPath = mainkit::SettingsPath().ToStdString();
    const std::string settingsBefore = ReadFile(settingsPath);
    testsupport::WriteFile(run.File("temp/_tmp.1_1.txt"), "form");

    mainkit::MessageBoxes boxes(wxNO);
    auto* window = new frmMain(nullptr, ID_FRMMAIN, wxEmptyString, wxDefaultPosition, wxSize(700, 500),
                               wxDEFAULT_FRAME_STYLE);
    SendMenu(window, frmMain::ID_MENUITEM_INITIALIZE_SETTING);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].message, "Initialize and quit OK?");
    EXPECT_EQ(boxes.shown[0].caption, "Message");
    EXPECT_EQ(boxes.shown[0].style & (wxYES_NO | wxICON_WARNING), wxYES_NO | wxICON_WARNING);
    EXPECT_EQ(ReadFile(settingsPath), settingsBefore);
    EXPECT_EQ(keyring->Entries().size(), 2u);
    EXPECT_TRUE(FileExists(run.File("temp/_tmp.1_1.txt")));
    EXPECT_FALSE(window->IsBeingDeleted());
    delete window;
    unlink(settingsPath.c_str());
}

// What the parent prepares and the child uses: one folder for the home,
// the keyring file, the output folder and the pid files of the conversion
// and of the child.
struct SharedFolder {
    std::string dir;
    std::string Home() const { return dir + "/home"; }
    std::string Keyring() const { return dir + "/keyring.txt"; }
    std::string Out() const { return dir + "/out"; }
    std::string ConversionPid() const { return dir + "/conversion.pid"; }
    std::string ChildPid() const { return dir + "/child.pid"; }
};

constexpr const char* kSharedEnv = "STRIMORA_MENU_INIT_SHARED";
constexpr const char* kRunEnv = "STRIMORA_MENU_INIT_RUN";

// The child's world: the run folder, the home and the keyring the parent
// made, Initialize's question answered Yes. False when it cannot enter it.
bool EnterSharedWorld(const SharedFolder& shared)
{
    // The death test starts in the folder the test program started in; the
    // window works in the run folder the parent made.
    if (chdir(getenv(kRunEnv)) != 0) return false;
    // The death test's report pipe must not live on in a child that the
    // menu failed to end: the parent would wait for it instead of failing.
    for (int fd = 3; fd < 1024; ++fd) fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    // This process made a home of its own at start; it uses the shared one.
    rmdir(getenv("HOME"));
    setenv("HOME", shared.Home().c_str(), 1);
    SetCredentialStore(std::make_unique<FileCredentialStore>(shared.Keyring()));
    SetMessageBoxHandler([](const wxString& message, const wxString&, long) {
        return message == "Initialize and quit OK?" ? wxYES : wxOK;
    });
    return true;
}

// The child's part: the window with a transfer and a conversion running,
// then Initialize answered Yes. Returns only when the process did not end.
void StartWorkAndInitialize(const SharedFolder& shared)
{
    if (!EnterSharedWorld(shared)) return;
    // As the program runs: holding the lock, the temp folder is its alone.
    AppStartup::InstanceLock lock = AppStartup::TakeInstanceLock();
    if (!AppStartup::HoldsInstanceLock()) return;

    auto* window = new frmMain(nullptr, ID_FRMMAIN, wxEmptyString, wxDefaultPosition, wxSize(700, 500),
                               wxDEFAULT_FRAME_STYLE);

    // Any window that would wait for an answer is answered at once.
    menukit::ModalAnswers noWaiting([](wxDialog*) { return int(wxID_CANCEL); });

    // A slow transfer started by Rec Start, as the user starts one.
    const std::string http = getenv("STRIMORA_MENU_INIT_HTTP");
    window->m_TextURL->ChangeValue("http://www.yt.localhost:" + http + "/watch?v=slow7");
    menukit::SendButton(window, frmMain::ID_BUTTON_START);
    if (!testsupport::RunLoopUntil(
            [&] {
                CurlProcess* transfer = window->m_Downloader->GetCurlProcess();
                return transfer && !transfer->IsFinished() && !ListDir(shared.Out()).empty();
            },
            20000))
        return;

    ConvertParam conversion;
    conversion.command = "/bin/sh -c 'echo $$ > \"" + shared.ConversionPid() + "\"; exec sleep 300'";
    conversion.outputFile = shared.Out() + "/converted.mp4";
    conversion.step = 0;
    window->m_Converter->Execute(&conversion);
    if (!testsupport::RunLoopUntil([&] { return !ReadFile(shared.ConversionPid()).empty(); }, 20000)) return;

    SendMenu(window, frmMain::ID_MENUITEM_INITIALIZE_SETTING);
}

// Parent-side set-up: the run folder, the fake site, the settings, the
// keyring and leftover temp files; the child finds them through the
// environment.
struct ParentSide {
    explicit ParentSide(const SharedFolder& shared) : oldHome(getenv("HOME"))
    {
        mkdir(shared.Home().c_str(), 0700);
        mkdir(shared.Out().c_str(), 0755);
        setenv("HOME", shared.Home().c_str(), 1);
        setenv(kSharedEnv, shared.dir.c_str(), 1);
        run = std::make_unique<testsupport::ScopedRunDir>();
        site = std::make_unique<testsupport::FakeSite>();
        setenv(kRunEnv, run->Path().c_str(), 1);
        setenv("STRIMORA_MENU_INIT_HTTP", std::to_string(site->HttpPort()).c_str(), 1);
        mainkit::WriteSettingsFile({{"Version", "1_3_3"},
                                    {"DestFolder", shared.Out()},
                                    {"HostYouTube", site->HostPort("www.yt.localhost").ToStdString()},
                                    {"HostYouTubeMedia", site->HostPort("media.yt.localhost").ToStdString()},
                                    {"HostYouTubeData", site->HostPort("data.yt.localhost").ToStdString()},
                                    {"SiteFragmentYouTube", ".yt.localhost"}});
        settingsPath = mainkit::SettingsPath().ToStdString();
        FileCredentialStore::Save(shared.Keyring(), {{"youtube", "yt secret"}, {"niconico", "nico secret"}});
        // A login form file and a cookie jar an earlier step left, and a
        // file that only the shut-down would remove.
        testsupport::WriteFile(run->File("temp/_tmp.1_1.txt"), "mail=a&password=b");
        testsupport::WriteFile(run->File("temp/_tmp.1_2.txt"), "# Netscape HTTP Cookie File\n");
        testsupport::WriteFile(run->File("temp/keep.txt"), "kept");
    }
    ~ParentSide()
    {
        site.reset();
        run.reset();
        for (const char* name : {kSharedEnv, kRunEnv, "STRIMORA_MENU_INIT_HTTP"}) unsetenv(name);
        setenv("HOME", oldHome.c_str(), 1);
    }

    std::string oldHome;
    std::string settingsPath;
    std::unique_ptr<testsupport::ScopedRunDir> run;
    std::unique_ptr<testsupport::FakeSite> site;
};

TEST(MenuInitializeYes, ClearsEverythingAndEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test runs this test again in a new process: there the
    // shared folder is already known and only the statement runs.
    const char* inherited = getenv(kSharedEnv);
    const SharedFolder shared{inherited ? std::string(inherited) : testsupport::MakeTempDir("strimora-init-")};
    std::unique_ptr<ParentSide> parent;
    if (!inherited) parent = std::make_unique<ParentSide>(shared);
    ASSERT_TRUE(inherited || FileExists(parent->settingsPath));

    // Any output will do. Not the regex ".*": this program links Oniguruma,
    // whose POSIX regcomp takes the place of the C library's, and under
    // AddressSanitizer regexec is the C library's again, so gtest's regex
    // matching fails whatever the output.
    EXPECT_EXIT(StartWorkAndInitialize(shared), ::testing::ExitedWithCode(0), ::testing::A<const std::string&>());

    testsupport::ScopedRunDir& run = *parent->run;
    EXPECT_FALSE(FileExists(parent->settingsPath));
    EXPECT_TRUE(FileCredentialStore::Load(shared.Keyring()).empty());
    for (const auto& name : ListDir(run.File("temp"))) EXPECT_NE(name.rfind("_tmp.", 0), 0u) << name;
    EXPECT_TRUE(FileExists(run.File("temp/keep.txt")));     // no shut-down step ran
    EXPECT_TRUE(ListDir(shared.Out()).empty());  // the cancelled transfer's partial file is gone

    const std::string pidText = ReadFile(shared.ConversionPid());
    ASSERT_FALSE(pidText.empty());
    const pid_t conversionPid = std::stoi(pidText);
    EXPECT_TRUE(testsupport::RunLoopUntil([&] { return !ProcessRuns(conversionPid); }, 10000));
    EXPECT_TRUE(testsupport::RunLoopUntil([] { return !AnyProcessMentions("slow7"); }, 10000));
    if (ProcessRuns(conversionPid)) kill(conversionPid, SIGKILL);
    parent.reset();
    testsupport::RemoveTree(shared.dir);
}

// The child's part without the instance lock: a temporary file of its own
// beside the earlier ones of another process, then Initialize answered Yes.
void InitializeWithoutTheLock(const SharedFolder& shared)
{
    if (!EnterSharedWorld(shared) || AppStartup::HoldsInstanceLock()) return;
    auto* window = new frmMain(nullptr, ID_FRMMAIN, wxEmptyString, wxDefaultPosition, wxSize(700, 500),
                               wxDEFAULT_FRAME_STYLE);
    const std::string pid = std::to_string(getpid());
    testsupport::WriteFile("temp/_tmp." + pid + "_9.txt", "mine");
    testsupport::WriteFile(shared.ChildPid(), pid);
    SendMenu(window, frmMain::ID_MENUITEM_INITIALIZE_SETTING);
}

// Without the lock another instance may have files in progress in the temp
// folder: only this process's own go; the rest of Initialize runs as ever.
TEST(MenuInitializeYes, WithoutTheLockRemovesOnlyItsOwnTemporaryFiles)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* inherited = getenv(kSharedEnv);
    const SharedFolder shared{inherited ? std::string(inherited) : testsupport::MakeTempDir("strimora-init-")};
    std::unique_ptr<ParentSide> parent;
    if (!inherited) parent = std::make_unique<ParentSide>(shared);

    EXPECT_EXIT(InitializeWithoutTheLock(shared), ::testing::ExitedWithCode(0), ::testing::A<const std::string&>());

    testsupport::ScopedRunDir& run = *parent->run;
    const std::string childPid = ReadFile(shared.ChildPid());
    ASSERT_FALSE(childPid.empty());
    EXPECT_FALSE(FileExists(run.File("temp/_tmp." + childPid + "_9.txt")));
    EXPECT_TRUE(FileExists(run.File("temp/_tmp.1_1.txt")));
    EXPECT_TRUE(FileExists(run.File("temp/_tmp.1_2.txt")));
    EXPECT_FALSE(FileExists(parent->settingsPath));
    EXPECT_TRUE(FileCredentialStore::Load(shared.Keyring()).empty());
    parent.reset();
    testsupport::RemoveTree(shared.dir);
}

}  // namespace
