// The end of a session: nothing is lost however the program ends. A signal
// closes the window as its close box does (modal windows end first); what
// a search brought and what a setting form set are on disk at once, since a
// display that goes away ends the process without a close; a settings file
// that is a link stays one; a file whose text did not change is not written
// again, and one that could not be written is told with its whole path.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "../dialogs/DialogTestKit.h"
#include "../menus/MenusTestKit.h"
#include "MainWindowKit.h"
#include "TestSupport.h"
#include "engine/DataEntry.h"
#include "engine/KeywordDB.h"
#include "engine/VideoDB.h"
#include "ui/dialogs/ModalWindows.h"
#include "ui/dialogs/dlgDigestPhotoSetting.h"
#include "ui/dialogs/dlgProxy.h"
#include "ui/dialogs/dlgVistaSetting.h"
#include "ui/dialogs/dlgYoutubeSetting.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;

constexpr int kWaitMs = 20000;

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

std::string SettingsFilePath() { return Utf8(mainkit::SettingsPath()); }
std::string HomeFile(const std::string& name) { return Utf8(wxGetHomeDir()) + "/" + name; }

// The file's inode; 0 when there is none. A file written whole gets a new one.
ino_t Inode(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Runs action once, from whatever event loop runs when ready() first holds
// (a modal window's own loop, for one).
class When {
public:
    When(std::function<bool()> ready, std::function<void()> action)
    {
        m_timer.Bind(wxEVT_TIMER, [this, ready, action](wxTimerEvent&) {
            if (!ready()) return;
            m_timer.Stop();
            action();
        });
        m_timer.Start(50);
    }

private:
    wxTimer m_timer;
};

// The modal window of this class that shows now, or null.
template <typename Dialog>
Dialog* ShowingModal()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsModal()) return dialog;
    return nullptr;
}

// The toolkit's own box or chooser that shows now (no wx top-level window;
// a box runs its own loop), or null.
GtkDialog* ShowingNativeDialog()
{
    GtkDialog* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* it = windows; it; it = it->next)
        if (GTK_IS_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data))) found = GTK_DIALOG(it->data);
    g_list_free(windows);
    return found;
}

// Real message boxes in place of the tests' answers. A box or a chooser
// that has shown for `patienceMs` is counted and answered as its close box
// would answer it: one that shows at the end of a session waits for a
// click that never comes.
class RealBoxes {
public:
    explicit RealBoxes(int patienceMs = 0)
    {
        SetMessageBoxHandler(nullptr);
        m_timer.Bind(wxEVT_TIMER, [this, patienceMs](wxTimerEvent&) {
            GtkDialog* box = ShowingNativeDialog();
            if (!box) {
                m_seen.reset();
                return;
            }
            if (!m_seen) m_seen = std::chrono::steady_clock::now();
            if (std::chrono::steady_clock::now() - *m_seen < std::chrono::milliseconds(patienceMs)) return;
            ++shown;
            m_seen.reset();
            gtk_dialog_response(box, GTK_RESPONSE_DELETE_EVENT);
        });
        m_timer.Start(50);
    }
    int shown = 0;

private:
    wxTimer m_timer;
    std::optional<std::chrono::steady_clock::time_point> m_seen;
};

class SessionEnd : public mainkit::MainWindowTest {
protected:
    // What a session leaves for the next one: a typed address and a
    // searched keyword.
    frmMain* OpenAndUse()
    {
        frmMain* w = OpenWindow();
        w->m_TextURL->ChangeValue("http://www.yt.localhost/watch?v=typed");
        w->m_KeywordDB->Remember("cats");
        return w;
    }
    void ExpectTheSessionKept()
    {
        EXPECT_EQ(mainkit::StoredSettings().Get("SourceURL"), "http://www.yt.localhost/watch?v=typed");
        EXPECT_EQ(ReadFile("data/keyword-utf8.txt"), "cats\n");
        EXPECT_TRUE(FileExists("data/search-utf8.csv"));
    }
};

// ---- Signals ----

class EndSignal : public SessionEnd, public ::testing::WithParamInterface<int> {};

TEST_P(EndSignal, ClosesTheWindowAsItsCloseBoxDoes)
{
    struct sigaction before;
    sigaction(GetParam(), nullptr, &before);
    if (before.sa_handler == SIG_IGN) GTEST_SKIP() << "started to ignore the signal";
    OpenAndUse();
    ASSERT_EQ(kill(getpid(), GetParam()), 0);
    ASSERT_TRUE(WaitUntilWindowGone(kWaitMs));
    ExpectTheSessionKept();
    EXPECT_TRUE(boxes.shown.empty());
    // A late one, while the program shuts down, reaches no window and
    // changes nothing: the process goes on (its default action would end
    // this one).
    ASSERT_EQ(kill(getpid(), GetParam()), 0);
    testsupport::RunLoopFor(200);
    EXPECT_EQ(wxWindow::FindWindowById(ID_FRMMAIN), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// A box that waits for an answer would hold the close up for ever: it ends
// as its close box ends it, and the close goes on.
TEST_F(SessionEnd, ASignalEndsARealMessageBox)
{
    frmMain* w = OpenAndUse();
    SetMessageBoxHandler(nullptr);
    int answer = 0;
    bool showing = false;
    // Once the flag is set, the loop runs again only inside the box's own.
    When boxShows([&showing] { return showing; }, [] { kill(getpid(), SIGTERM); });
    w->CallAfter([&answer, &showing, w] {
        showing = true;
        answer = ShowMessageBox("Overwrite?", "Strimora", wxYES_NO, w);
    });
    ASSERT_TRUE(WaitUntilWindowGone(kWaitMs));
    EXPECT_EQ(answer, wxCANCEL);
    ExpectTheSessionKept();
}

// A setting form open at the end: it ends as its close box ends it, and
// what was typed into it is kept, as after any close of a form.
TEST_F(SessionEnd, ASignalEndsASettingFormAndKeepsWhatItHolds)
{
    frmMain* w = OpenAndUse();
    When formShows([] { return ShowingModal<dlgDigestPhotoSetting>() != nullptr; },
                   [] {
                       ShowingModal<dlgDigestPhotoSetting>()->m_TextThumbWidth->ChangeValue("321");
                       kill(getpid(), SIGTERM);
                   });
    menukit::SendMenu(w, frmMain::ID_MENUITEM_DIGEST_PHOTO);
    ASSERT_TRUE(WaitUntilWindowGone(kWaitMs));
    EXPECT_EQ(mainkit::StoredSettings().Get("DigestThumbWidth"), "321");
    ExpectTheSessionKept();
}

// The folder chooser is the toolkit's own window, in no list of wx's: it
// ends as its Cancel ends it, and the session ends as after any signal.
TEST_F(SessionEnd, ASignalEndsTheFolderChooser)
{
    frmMain* w = OpenAndUse();
    RealBoxes stillShowing(10000);
    const wxString folder = w->m_TextOutputFolder->GetValue();
    When chooserShows([] { return ModalWindows::AnyShowing(); }, [] { kill(getpid(), SIGTERM); });
    dialogtest::Click(w->m_ButtonFolderSelect);
    ASSERT_TRUE(WaitUntilWindowGone(kWaitMs));
    EXPECT_EQ(stillShowing.shown, 0) << "the signal did not end the chooser";
    EXPECT_EQ(mainkit::StoredSettings().Get("DestFolder"), folder);
    ExpectTheSessionKept();
}

// A NicoNico-Douga search without a login opens the login form; a signal
// ends the form, and the box the search would show next ("Please Input
// ...") is not shown: the window would go from under it.
TEST_F(SessionEnd, ASignalAtASearchsLoginFormShowsNoFurtherBox)
{
    frmMain* w = OpenAndUse();
    RealBoxes realBoxes;
    When formShows([] { return ShowingModal<dlgVistaSetting>() != nullptr; }, [] { kill(getpid(), SIGTERM); });
    w->m_NoteMain->ChangeSelection(2);
    w->m_ComboboxSearchWords->SetValue("red");
    dialogtest::Click(w->m_ButtonSearchNico);
    ASSERT_TRUE(WaitUntilWindowGone(kWaitMs));
    EXPECT_EQ(realBoxes.shown, 0);
    ExpectTheSessionKept();
}

// While a real box shows, a close waits for it: the window is not deleted
// under the box, and goes once it is answered.
TEST_F(SessionEnd, TheWindowStaysWhileABoxShows)
{
    frmMain* w = OpenAndUse();
    SetMessageBoxHandler(nullptr);
    wxWeakRef<frmMain> alive(w);
    bool wholeUnderTheBox = false;
    When boxShows([] { return ShowingNativeDialog() != nullptr; },
                  [w, &alive, &wholeUnderTheBox] {
                      w->Close(false);
                      // A deferred close comes back every quarter second.
                      testsupport::RunLoopFor(1000);
                      wholeUnderTheBox = alive && !alive->IsBeingDeleted();
                      gtk_dialog_response(ShowingNativeDialog(), GTK_RESPONSE_DELETE_EVENT);
                  });
    int answer = 0;
    w->CallAfter([w, &answer] { answer = ShowMessageBox("Overwrite?", "Strimora", wxYES_NO, w); });
    ASSERT_TRUE(WaitUntilWindowGone(kWaitMs));
    EXPECT_TRUE(wholeUnderTheBox);
    EXPECT_EQ(answer, wxCANCEL);
    ExpectTheSessionKept();
}

// File, Quit tells a file it could not write in a box; a signal while the
// box shows ends it, and the close does not write (nor tell) the files a
// second time.
TEST_F(SessionEnd, ASignalDuringTheCloseWritesTheFilesOnce)
{
    frmMain* w = OpenAndUse();
    RealBoxes realBoxes(3000);
    const std::string side = SettingsFilePath() + ".new";
    ASSERT_EQ(mkdir(side.c_str(), 0700), 0);
    When boxShows([] { return ShowingNativeDialog() != nullptr; }, [] { kill(getpid(), SIGTERM); });
    testing::internal::CaptureStderr();
    menukit::SendMenu(w, frmMain::ID_MENUITEM_QUIT);
    const bool gone = WaitUntilWindowGone(kWaitMs);
    const std::string told = testing::internal::GetCapturedStderr();
    rmdir(side.c_str());
    ASSERT_TRUE(gone);
    EXPECT_EQ(realBoxes.shown, 0) << "the signal did not end the box";
    EXPECT_EQ(told.find("could not be written"), std::string::npos) << told;
    EXPECT_EQ(ReadFile("data/keyword-utf8.txt"), "cats\n");
}

// A form ended by a signal while its own check refuses (the proxy form's
// refuses an address with a password) takes nothing, as by Cancel: the
// switch and the port without their address would be a proxy that fails.
// The settings file stays as it was, byte for byte, and no warning shows.
TEST_F(SessionEnd, ASignalAtARefusingProxyFormTakesNothing)
{
    mainkit::WriteSettingsFile({{"Version", "1_3_3"}, {"ProxyAddr", "old.example"}, {"ProxyPort", "8080"}});
    // The file as a session that changes nothing leaves it.
    OpenWindow();
    CloseWindow();
    const std::string before = ReadFile(SettingsFilePath());
    frmMain* w = OpenWindow();
    When formShows([] { return ShowingModal<dlgProxy>() != nullptr; },
                   [] {
                       dlgProxy* form = ShowingModal<dlgProxy>();
                       form->m_CheckboxProxy->SetValue(true);
                       form->m_TextProxyAddress->ChangeValue("user:pw@proxy.corp");
                       form->m_TextProxyPort->ChangeValue("3128");
                       form->m_CheckboxYouTubeHDCheck->SetValue(!form->m_CheckboxYouTubeHDCheck->GetValue());
                       kill(getpid(), SIGTERM);
                   });
    menukit::SendMenu(w, frmMain::ID_MENUITEM_PROXY);
    ASSERT_TRUE(WaitUntilWindowGone(kWaitMs));
    EXPECT_EQ(ReadFile(SettingsFilePath()), before);
    EXPECT_TRUE(boxes.shown.empty());
}

// A file that cannot be written at a signal's close is told once on
// standard error, also when a setting form open at the signal wrote the
// files before the close, with the whole path of the file and of its
// side file.
TEST_F(SessionEnd, AFailedWriteAtASignalIsToldOnceWithWholePaths)
{
    frmMain* w = OpenAndUse();
    const std::string file = runDir.File("data/keyword-utf8.txt");
    ASSERT_EQ(mkdir((file + ".new").c_str(), 0700), 0);
    When formShows([] { return ShowingModal<dlgDigestPhotoSetting>() != nullptr; },
                   [] { kill(getpid(), SIGTERM); });
    testing::internal::CaptureStderr();
    menukit::SendMenu(w, frmMain::ID_MENUITEM_DIGEST_PHOTO);
    const bool gone = WaitUntilWindowGone(kWaitMs);
    const std::string told = testing::internal::GetCapturedStderr();
    rmdir((file + ".new").c_str());
    ASSERT_TRUE(gone);
    const std::string line = file + " could not be written (its side file's place, " + file + ".new, is taken)";
    const size_t first = told.find(line);
    EXPECT_NE(first, std::string::npos) << told;
    EXPECT_EQ(told.find("could not be written", first + line.size()), std::string::npos) << told;
    EXPECT_TRUE(boxes.shown.empty());
}

// ---- Saved before any close ----

TEST_F(SessionEnd, ASettingFormWritesTheSettingsFileWhenItCloses)
{
    frmMain* w = OpenWindow();
    {
        menukit::ModalAnswers answers([](wxDialog* dialog) {
            static_cast<dlgDigestPhotoSetting*>(dialog)->m_TextThumbWidth->ChangeValue("222");
            return wxID_OK;
        });
        menukit::SendMenu(w, frmMain::ID_MENUITEM_DIGEST_PHOTO);
    }
    EXPECT_EQ(mainkit::StoredSettings().Get("DigestThumbWidth"), "222");

    // A login form keeps its password in the keyring at once as well.
    {
        menukit::ModalAnswers answers([](wxDialog* dialog) {
            auto* form = static_cast<dlgYoutubeSetting*>(dialog);
            form->m_TextMail->ChangeValue("me@example.com");
            form->m_TextPassword->ChangeValue("secret");
            return wxID_OK;
        });
        menukit::SendMenu(w, frmMain::ID_MENUITEM_YOUTUBE_LOGIN_SETTING);
    }
    EXPECT_EQ(mainkit::StoredSettings().Get("YoutubeMail"), "me@example.com");
    EXPECT_EQ(keyring->Entries().at(CredentialSites::YouTube), "secret");
    EXPECT_FALSE(ReadFile(SettingsFilePath()).find("secret") != std::string::npos);
    EXPECT_EQ(wxWindow::FindWindowById(ID_FRMMAIN), w);
}

// A search against the fake site: the keyword history, the results and the
// keyword count of their view are on disk when it ends, the window open.
TEST_F(SessionEnd, WhatASearchBroughtIsOnDiskWhenItEnds)
{
    testsupport::FakeSite site;
    mainkit::WriteSettingsFile({{"HostYouTubeData", Utf8(site.HostPort("data.yt.localhost"))}, {"Version", "1_3_3"}});
    frmMain* w = OpenWindow();
    w->m_ComboboxSearchWords->SetValue("red");
    dialogtest::Click(w->m_ButtonSearchYouTube);
    ASSERT_GT(w->m_VideoDB->GetHashMapCounts(), 0);

    EXPECT_EQ(ReadFile("data/keyword-utf8.txt"), "red\n");
    const std::string stored = ReadFile("data/search-utf8.csv");
    EXPECT_EQ(stored.substr(0, 8), "youtube\n");
    const wxString firstId = w->m_VideoDB->retDataList[0]->vid;
    EXPECT_NE(stored.find("\"" + Utf8(firstId) + "\""), std::string::npos) << stored;
    EXPECT_EQ(mainkit::StoredSettings().Get("KeywordTableCounts"), "1");
    EXPECT_EQ(wxWindow::FindWindowById(ID_FRMMAIN), w);
}

// ---- How the files are written ----

// "~/.strimora2 -> dotfiles/strimora2", a dotfile manager's layout, also
// before the file it names exists: the link stays, its file gets the
// settings, readable by its owner only.
TEST_F(SessionEnd, ASettingsFileThatIsALinkStaysALink)
{
    for (bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "the linked file exists" : "the link dangles");
        const std::string dotfiles = HomeFile("dotfiles");
        mkdir(dotfiles.c_str(), 0700);
        const std::string target = dotfiles + "/strimora2";
        unlink(target.c_str());
        if (targetExists) testsupport::WriteFile(target, "[param]\nVersion=1_3_3\n");
        unlink(SettingsFilePath().c_str());
        ASSERT_EQ(symlink("dotfiles/strimora2", SettingsFilePath().c_str()), 0);

        frmMain* w = OpenWindow();
        w->m_TextURL->ChangeValue("http://linked");
        w->Close(false);
        ASSERT_TRUE(WaitUntilWindowGone());

        struct stat st;
        ASSERT_EQ(lstat(SettingsFilePath().c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        char held[256] = {};
        ASSERT_GT(readlink(SettingsFilePath().c_str(), held, sizeof held - 1), 0);
        EXPECT_STREQ(held, "dotfiles/strimora2");
        EXPECT_NE(ReadFile(target).find("SourceURL=http://linked"), std::string::npos);
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_FALSE(FileExists(SettingsFilePath() + ".new"));
        testsupport::RemoveTree(dotfiles);
        unlink(SettingsFilePath().c_str());
    }
}

// A second session that changes nothing writes nothing: every file keeps
// its inode.
TEST_F(SessionEnd, FilesWhoseTextDidNotChangeAreNotWrittenAgain)
{
    OpenAndUse();
    CloseWindow();
    const std::vector<std::string> files = {SettingsFilePath(), "data/keyword-utf8.txt", "data/search-utf8.csv",
                                            HomeFile(".pellavo2")};
    std::vector<ino_t> before;
    for (const std::string& file : files) before.push_back(Inode(file));

    OpenWindow();
    window->Close(false);
    ASSERT_TRUE(WaitUntilWindowGone());
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_NE(before[i], 0u) << files[i];
        EXPECT_EQ(Inode(files[i]), before[i]) << files[i];
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// Each file that could not be written is told at the close, in one box,
// with its whole path; "the old file is kept" only where there is one.
TEST_F(SessionEnd, FilesThatCouldNotBeWrittenAreToldWithTheirWholePaths)
{
    mainkit::WriteSettingsFile({{"Version", "1_3_3"}});
    testsupport::WriteFile("data/keyword-utf8.txt", "dogs\n");
    frmMain* w = OpenAndUse();
    // The side file of each is taken by a folder: the writes fail.
    const std::vector<std::string> files = {runDir.File("data/search-utf8.csv"), runDir.File("data/keyword-utf8.txt"),
                                            SettingsFilePath()};
    for (const std::string& file : files) ASSERT_EQ(mkdir((file + ".new").c_str(), 0700), 0) << file;

    w->Close(false);
    ASSERT_TRUE(WaitUntilWindowGone());
    ASSERT_EQ(boxes.shown.size(), 1u);
    const wxArrayString lines = wxSplit(boxes.shown[0].message, '\n', '\0');
    ASSERT_EQ(lines.size(), files.size()) << boxes.shown[0].message;
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_TRUE(lines[i].StartsWith(wxString::FromUTF8(files[i]) + " could not be written (")) << lines[i];
        EXPECT_TRUE(lines[i].Contains("its side file's place, " + wxString::FromUTF8(files[i]) + ".new, is taken"))
            << lines[i];
        // No search result was stored before this session.
        EXPECT_EQ(lines[i].Contains("the old file is kept"), i > 0) << lines[i];
    }
    EXPECT_EQ(ReadFile("data/keyword-utf8.txt"), "dogs\n");
    for (const std::string& file : files) rmdir((file + ".new").c_str());
}

// The home-folder file is written at start: a failure then is told too.
TEST_F(SessionEnd, AHomeFolderFileThatCouldNotBeWrittenIsTold)
{
    const std::string side = HomeFile(".pellavo2.new");
    ASSERT_EQ(mkdir(side.c_str(), 0700), 0);
    OpenWindow();
    rmdir(side.c_str());
    ASSERT_EQ(boxes.shown.size(), 1u);
    const wxString told = boxes.shown[0].message;
    EXPECT_TRUE(told.StartsWith(wxString::FromUTF8(HomeFile(".pellavo2")) + " could not be written (")) << told;
    EXPECT_FALSE(told.Contains("the old file is kept"));
}

}  // namespace
