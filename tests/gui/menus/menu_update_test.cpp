// The update routine against the fake update server: the update dialog for
// an accepted file, the query the server sees, the settings flushed, the
// link rules fetched again, and what each failure shows or leaves alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "../../unit/update/UpdateTestKit.h"
#include "../dialogs/DialogTestKit.h"
#include "MenusTestKit.h"
#include "core/Config.h"
#include "core/OsInfo.h"
#include "engine/KeywordDB.h"
#include "engine/SiteHosts.h"
#include "engine/UpdateSigningKey.h"
#include "ui/dialogs/dlgUpdate.h"

namespace {

using menukit::ModalAnswers;
using menukit::SendMenu;
using testsupport::ClosedPort;
using testsupport::FileExists;
using testsupport::ReadFile;

const std::string kOldRules = "# the link rules we had\n";
const char* kServedRules = "# served by the fake update server";       // update.localhost
const char* kMenusRules = "# link rules of the fake update server (menus)";  // the other update hosts

// What the update dialog showed.
struct UpdateDialogSeen {
    int count = 0;
    wxWindow* parent = nullptr;
    wxString title, curVersion, curBuild, latestVersion, latestBuild;
    bool autoUpdateShown = false;
    std::vector<bool> detailsShown;
};

class MenuUpdate : public mainkit::MainWindowTest {
protected:
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SiteHosts::Set(SiteHosts::Defaults());
    }

    // Opens the window with the update host set; the stored version equals
    // the running one, so no update runs at start.
    void OpenWithUpdateHost(const wxString& host, bool storeVersion = true)
    {
        std::map<std::string, std::string> settings = {{"HostUpdate", host.ToStdString()}};
        if (storeVersion) settings["Version"] = "1_3_3";
        mainkit::WriteSettingsFile(settings);
        testsupport::WriteFile(runDir.File("data/rules.txt"), kOldRules);
        OpenWindow();
    }

    // Answers the update dialog with its "Close" and records what it showed.
    std::unique_ptr<ModalAnswers> RecordUpdateDialog()
    {
        return std::make_unique<ModalAnswers>([this](wxDialog* dialog) {
            auto* update = dynamic_cast<dlgUpdate*>(dialog);
            if (!update) return int(wxID_CANCEL);
            ++seen.count;
            seen.parent = update->GetParent();
            seen.title = update->GetTitle();
            seen.curVersion = update->m_StaticCurrentVersion->GetLabel();
            seen.curBuild = update->m_StaticCurrentBuild->GetLabel();
            seen.latestVersion = update->m_StaticLatestVersion->GetLabel();
            seen.latestBuild = update->m_StaticLatestBuild->GetLabel();
            seen.autoUpdateShown = update->m_ButtonAutoUpdate->IsShown();
            for (int i = 0; wxWindow* details = update->FindWindow(dlgUpdate::ID_BUTTON_WEB + i); ++i)
                seen.detailsShown.push_back(details->IsShown());
            return int(wxID_OK);
        });
    }

    std::string Rules() { return ReadFile(runDir.File("data/rules.txt")); }

    wxString StoredVersion()
    {
        mainkit::StoredSettings stored;
        return stored.Has("Version") ? stored.Get("Version") : wxString("<none>");
    }

    testsupport::FakeSite site;
    UpdateDialogSeen seen;
};

TEST_F(MenuUpdate, AcceptedFileShowsTheDialogStoresTheVersionAndFetchesTheRules)
{
    OpenWithUpdateHost(site.HostPort("update.localhost"));
    // The import is what stores the running version.
    Config->DeleteEntry("param/Version");
    Config->Flush();
    auto answers = RecordUpdateDialog();

    SendMenu(window, frmMain::ID_MENUITEM_UPDATE);

    ASSERT_EQ(seen.count, 1);
    EXPECT_EQ(answers->seen[0].id, 10058);
    EXPECT_EQ(seen.parent, window);
    EXPECT_EQ(seen.title, _("dlgUpdate"));
    EXPECT_EQ(seen.curVersion, "1_3_3");
    EXPECT_EQ(seen.curBuild, "001");
    EXPECT_EQ(seen.latestVersion, "1_3_3");
    EXPECT_EQ(seen.latestBuild, "002");
    EXPECT_TRUE(seen.autoUpdateShown);
    EXPECT_EQ(seen.detailsShown, (std::vector<bool>{true, false}));

    const std::string query = "\"query\": \"app=kelvo03p&ver=1_3_3&cpu=" + MacCPU().ToStdString() + "\"";
    EXPECT_EQ(site.RequestsMatching({"\"host\": \"update.localhost\"", "/pellavo/dl/pellavo2-update/\"", query})
                  .size(),
              1u);
    EXPECT_EQ(MacCPU(), "x86_64");
    EXPECT_EQ(StoredVersion(), "1_3_3");
    mainkit::StoredSettings stored;
    EXPECT_EQ(stored.Get("Search_Max_Page"), "7");
    EXPECT_NE(Rules().find(kServedRules), std::string::npos);
    EXPECT_FALSE(FileExists(runDir.File("temp/_update.xml")));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MenuUpdate, FirstStartRunsTheUpdateRoutine)
{
    auto answers = RecordUpdateDialog();
    OpenWithUpdateHost(site.HostPort("update.localhost"), false);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.parent, window);
    EXPECT_EQ(StoredVersion(), "1_3_3");
    EXPECT_NE(Rules().find(kServedRules), std::string::npos);
}

TEST_F(MenuUpdate, UnreachableServerShowsTheStatusAndNoDialog)
{
    OpenWithUpdateHost(wxString::Format("update.localhost:%d", ClosedPort()));
    auto answers = RecordUpdateDialog();
    SendMenu(window, frmMain::ID_MENUITEM_UPDATE);

    EXPECT_EQ(seen.count, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // curl's exit code: "could not connect" (7), not the wait status 1792.
    EXPECT_EQ(boxes.shown[0].message, "Connection Failed. Check proxy. Try again: 7");
    EXPECT_EQ(boxes.shown[0].caption, "Message");
    EXPECT_TRUE(boxes.shown[0].style & wxICON_WARNING);
    EXPECT_EQ(Rules(), kOldRules);
    // The flush still ran: the settings file is on disk.
    EXPECT_TRUE(FileExists(mainkit::SettingsPath().ToStdString()));
}

TEST_F(MenuUpdate, FileWithAnotherRootGivesNoDialogButTheRulesAreFetched)
{
    OpenWithUpdateHost(site.HostPort("update-badroot.localhost"));
    Config->DeleteEntry("param/Version");
    Config->Flush();
    auto answers = RecordUpdateDialog();
    SendMenu(window, frmMain::ID_MENUITEM_UPDATE);

    EXPECT_EQ(seen.count, 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_NE(Rules().find(kMenusRules), std::string::npos);
    EXPECT_EQ(StoredVersion(), "<none>");
    EXPECT_EQ(site.RequestsMatching({"update-badroot.localhost", "rules.txt"}).size(), 1u);
}

TEST_F(MenuUpdate, RulesThatFailToArriveLeaveTheOldFile)
{
    struct Case {
        const char* host;
        const char* message;
    };
    const Case cases[] = {
        {"update-norules.localhost", "Connection Failed. Check proxy. Try again: 22"},   // 404
        {"update-cutrules.localhost", "Connection Failed. Check proxy. Try again: 18"},  // cut off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        boxes.shown.clear();
        seen = UpdateDialogSeen();
        OpenWithUpdateHost(site.HostPort(c.host));
        auto answers = RecordUpdateDialog();
        SendMenu(window, frmMain::ID_MENUITEM_UPDATE);

        EXPECT_EQ(seen.count, 1);  // the update file itself was fine
        EXPECT_EQ(Rules(), kOldRules);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].message, c.message);
        CloseWindow();
    }
}

TEST_F(MenuUpdate, WithoutAnUpdateServerNothingIsFetched)
{
    mainkit::WriteSettingsFile({{"Version", "1_3_3"}});
    testsupport::WriteFile(runDir.File("data/rules.txt"), kOldRules);
    OpenWindow();
    auto answers = RecordUpdateDialog();
    SendMenu(window, frmMain::ID_MENUITEM_UPDATE);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].message, "No update server is set.");
    EXPECT_EQ(seen.count, 0);
    EXPECT_EQ(Rules(), kOldRules);
    EXPECT_TRUE(site.Requests().empty());
}

// A successful auto update ends the process at once (in a child, as a death
// test): what the close would write (the settings, the search words, the
// result) is written before it ends.
constexpr const char* kAutoUpdateHomeEnv = "STRIMORA_MENU_UPDATE_HOME";
constexpr const char* kAutoUpdateRunEnv = "STRIMORA_MENU_UPDATE_RUN";
constexpr const char* kAutoUpdateKeyEnv = "STRIMORA_MENU_UPDATE_KEY";
constexpr const char* kAutoUpdateBuildEnv = "STRIMORA_MENU_UPDATE_BUILD";
const char* const kChangedUrl = "http://www.yt.localhost/watch?v=changed1";

// The child's part: the window, a setting changed, the update routine with
// the auto update accepted. Returns only when the process did not end.
void ChangeASettingAndAutoUpdate()
{
    if (chdir(getenv(kAutoUpdateRunEnv)) != 0) return;
    for (int fd = 3; fd < 1024; ++fd) fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    rmdir(getenv("HOME"));
    setenv("HOME", getenv(kAutoUpdateHomeEnv), 1);
    SetUpdateSigningKeyOverride(wxString::FromUTF8(getenv(kAutoUpdateKeyEnv)));
    SetMessageBoxHandler([](const wxString& message, const wxString&, long) {
        return message == "Execute auto update?" ? wxYES : wxOK;
    });
    auto* window = new frmMain(nullptr, ID_FRMMAIN, wxEmptyString, wxDefaultPosition, wxSize(700, 500),
                               wxDEFAULT_FRAME_STYLE);
    window->m_TextURL->ChangeValue(kChangedUrl);
    window->m_KeywordDB->Remember("kept");

    ModalAnswers answers([](wxDialog* dialog) {
        auto* update = dynamic_cast<dlgUpdate*>(dialog);
        if (!update) return int(wxID_CANCEL);
        wxArrayString urls, names;
        urls.Add(wxString::FromUTF8(getenv(kAutoUpdateBuildEnv)));
        names.Add("a.new");
        update->setLatestBuildInfo(urls, names);
        dialogtest::Click(update->m_ButtonAutoUpdate);
        return int(wxID_OK);
    });
    SendMenu(window, frmMain::ID_MENUITEM_UPDATE);
}

// The parent's part: the run folder with a recording installer, a signed
// build on the fake site, the settings; the child finds them through the
// environment.
struct AutoUpdateParent {
    explicit AutoUpdateParent(const std::string& shared) : home(shared + "/home"), oldHome(getenv("HOME"))
    {
        mkdir(home.c_str(), 0700);
        setenv("HOME", home.c_str(), 1);
        run = std::make_unique<testsupport::ScopedRunDir>();
        updatekit::InstallRecordingInstaller(run->File("installer-record.txt"));
        builds = std::make_unique<updatekit::BuildsFolder>();
        site = std::make_unique<testsupport::FakeSite>();
        key.Sign(builds->Put("a.new", "A"), "1_3_3", "002", "a.new");
        mainkit::WriteSettingsFile(
            {{"HostUpdate", site->HostPort("update.localhost").ToStdString()}, {"Version", "1_3_3"}});
        setenv(kAutoUpdateHomeEnv, home.c_str(), 1);
        setenv(kAutoUpdateRunEnv, run->Path().c_str(), 1);
        setenv(kAutoUpdateKeyEnv, key.PublicBase64().c_str(), 1);
        setenv(kAutoUpdateBuildEnv,
               ("https://" + site->HostPort("update.localhost", true).ToStdString() + "/builds/a.new").c_str(), 1);
    }
    ~AutoUpdateParent()
    {
        site.reset();
        builds.reset();
        run.reset();
        for (const char* name : {kAutoUpdateHomeEnv, kAutoUpdateRunEnv, kAutoUpdateKeyEnv, kAutoUpdateBuildEnv})
            unsetenv(name);
        setenv("HOME", oldHome.c_str(), 1);
    }

    std::string home, oldHome;
    updatekit::SigningKey key;
    std::unique_ptr<testsupport::ScopedRunDir> run;
    std::unique_ptr<updatekit::BuildsFolder> builds;
    std::unique_ptr<testsupport::FakeSite> site;
};

TEST(MenuUpdateAutoUpdate, SettingsOfTheSessionAreWrittenBeforeTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test runs this test again in a new process: there the
    // parent's folders are already known and only the statement runs.
    const bool inherited = getenv(kAutoUpdateRunEnv) != nullptr;
    const std::string shared = inherited ? std::string() : testsupport::MakeTempDir("strimora-update-");
    std::unique_ptr<AutoUpdateParent> parent;
    if (!inherited) parent = std::make_unique<AutoUpdateParent>(shared);

    // Any output will do. Not the regex ".*": this program links Oniguruma,
    // whose POSIX regcomp takes the place of the C library's, and under
    // AddressSanitizer regexec is the C library's again, so gtest's regex
    // matching fails whatever the output.
    EXPECT_EXIT(ChangeASettingAndAutoUpdate(), ::testing::ExitedWithCode(0), ::testing::A<const std::string&>());

    EXPECT_TRUE(
        testsupport::RunLoopUntil([&] { return FileExists(parent->run->File("installer-record.txt")); }, 10000));
    {
        mainkit::StoredSettings stored;
        EXPECT_EQ(stored.Get("SourceURL"), wxString(kChangedUrl));
        EXPECT_EQ(stored.Get("Version"), "1_3_3");
    }
    // What the close writes besides: the search words and the result.
    EXPECT_EQ(ReadFile(parent->run->File("data/keyword-utf8.txt")), "kept\n");
    EXPECT_TRUE(FileExists(parent->run->File("data/search-utf8.csv")));
    parent.reset();
    testsupport::RemoveTree(shared);
}

}  // namespace
