// The setting forms as the File menu opens them: each record into its form
// and back (also when the close box ends the form), choice positions out of
// range, Reset, the proxy value with the proxy switch and a proxy address
// that holds a password; and the about box and the output-folder chooser.
#include <dlfcn.h>
#include <unistd.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "../dialogs/DialogTestKit.h"
#include "MenusTestKit.h"
#include "core/CurlCommon.h"
#include "ui/dialogs/dlgAbout.h"
#include "ui/dialogs/dlgDigestPhotoSetting.h"
#include "ui/dialogs/dlgLinks.h"
#include "ui/dialogs/dlgProxy.h"
#include "ui/dialogs/dlgVistaSetting.h"
#include "ui/dialogs/dlgYoutubeSetting.h"
#include "ui/main/SettingRecords.h"

namespace {

using menukit::ModalAnswers;
using menukit::SendButton;
using menukit::SendMenu;

const long kStyleA = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX;

// Each test starts with the main window already open in `window`.
class MenuForms : public mainkit::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenWindow();
    }
};

// The folder a native folder chooser shows now (GTK, looked up at run time:
// the tests do not link the toolkit's own library directly).
std::string CurrentFolder(wxDirDialog* chooser)
{
    using GetFolder = char* (*)(void*);
    using Free = void (*)(void*);
    // Looked up once per process through static locals; RTLD_DEFAULT searches the libraries
    // already loaded. When either is missing the result is empty, so a comparison with a real
    // folder fails and the wait times out. The returned string belongs to the caller and is
    // released with g_free, which also takes a null pointer.
    static auto getFolder = reinterpret_cast<GetFolder>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_current_folder"));
    static auto release = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "g_free"));
    if (!getFolder || !release) return std::string();
    char* folder = getFolder(chooser->m_widget);
    std::string result = folder ? folder : "";
    release(folder);
    return result;
}

// Compares all eight fields, for records the tests check as a whole.
bool SameDigest(const DigestParam& a, const DigestParam& b)
{
    return a.ThumbWidth == b.ThumbWidth && a.ThumbHeight == b.ThumbHeight && a.ThumbRows == b.ThumbRows &&
           a.ThumbCols == b.ThumbCols && a.ThumbFormat == b.ThumbFormat && a.ThumbInfo == b.ThumbInfo &&
           a.Times == b.Times && a.Postfix == b.Postfix;
}

// Joins the eight fields with "|" so a failed comparison shows the stored record.
std::string Describe(const DigestParam& d)
{
    return (d.ThumbWidth + "|" + d.ThumbHeight + "|" + d.ThumbRows + "|" + d.ThumbCols + "|" + d.ThumbFormat + "|" +
            d.ThumbInfo + "|" + d.Times + "|" + d.Postfix)
        .ToStdString();
}

TEST_F(MenuForms, DigestRecordThroughTheFormClosedByItsCloseBox)
{
    struct Case {
        const char* what;
        DigestParam in;
        const char* rowsShown;
        const char* formatShown;
        DigestParam out;
    };
    // Rows and columns are stored as a position in a 100-item choice that shows position + 1. The
    // leading number is taken and clamped to 0..99: "4" shows "5", "3abc" gives 3, "150" gives 99
    // and shows "100", and "" or "-3" gives 0. The format is clamped to JPEG 0 or BMP 1, so "7"
    // gives 1. A check box value other than "1" comes back "0". Width, height and the postfix text
    // come back as typed.
    const Case cases[] = {
        {"standard values", {"160", "120", "4", "4", "0", "1", "1", ""}, "5", "JPEG",
         {"160", "120", "4", "4", "0", "1", "1", ""}},
        {"empty texts", {"", "", "", "", "", "", "", ""}, "1", "JPEG", {"", "", "0", "0", "0", "0", "0", ""}},
        {"no leading number", {"abc", "x", "abc", "-3", "z", "yes", "0", "&co $(x)"}, "1", "JPEG",
         {"abc", "x", "0", "0", "0", "0", "0", "&co $(x)"}},
        {"leading number", {"1", "2", "3abc", "7", "1x", "1", "1", ""}, "4", "BMP", {"1", "2", "3", "7", "1", "1", "1", ""}},
        {"out of range", {"1", "2", "150", "100", "7", "1", "0", "p"}, "100", "BMP",
         {"1", "2", "99", "99", "1", "1", "0", "p"}},
        {"BMP", {"80", "60", "9", "0", "1", "0", "1", "x"}, "10", "BMP", {"80", "60", "9", "0", "1", "0", "1", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *window->m_DigestParam = c.in;
        wxString rowsShown, formatShown, widthShown;
        unsigned rowItems = 0;
        // Reads what the form shows, then ends it as the close box would. The results below show
        // that the form stores its fields even when it ends with wxID_CANCEL.
        ModalAnswers answers([&](wxDialog* dialog) {
            auto* form = dynamic_cast<dlgDigestPhotoSetting*>(dialog);
            if (!form) return int(wxID_CANCEL);
            rowsShown = form->m_ChoiceThumbRows->GetStringSelection();
            rowItems = form->m_ChoiceThumbRows->GetCount();
            formatShown = form->m_ChoiceThumbFormat->GetStringSelection();
            widthShown = form->m_TextThumbWidth->GetValue();
            return int(wxID_CANCEL);  // what the close box gives
        });
        SendMenu(window, frmMain::ID_MENUITEM_DIGEST_PHOTO);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].id, 10013);
        EXPECT_EQ(answers.seen[0].title, _("dlgDigestPhotoSetting"));
        EXPECT_EQ(answers.seen[0].parent, nullptr);
        EXPECT_EQ(rowItems, 100u);
        EXPECT_EQ(rowsShown, c.rowsShown);
        EXPECT_EQ(formatShown, c.formatShown);
        EXPECT_EQ(widthShown, c.in.ThumbWidth);
        EXPECT_TRUE(SameDigest(*window->m_DigestParam, c.out)) << Describe(*window->m_DigestParam);
    }
}

TEST_F(MenuForms, DigestResetAndCloseStoreTheStandardValues)
{
    *window->m_DigestParam = {"80", "60", "9", "2", "1", "0", "0", "comment"};
    // wxID_NONE lets the form run its own modal loop. The CallAfter below is queued, so it runs
    // inside that loop once the form is up. An ASSERT in it leaves only that lambda.
    ModalAnswers answers([](wxDialog*) { return int(wxID_NONE); });  // its own modal loop
    int code = -1;
    wxTheApp->CallAfter([&] {
        auto* form = dynamic_cast<dlgDigestPhotoSetting*>(wxWindow::FindWindowById(10013));
        ASSERT_NE(form, nullptr);
        dialogtest::Click(form->m_ButtonReset);
        // Reset only refills the fields; the form must still be open for Close to end it.
        EXPECT_TRUE(form->IsModal());
        dialogtest::Click(form->m_ButtonClose);
        code = form->GetReturnCode();
    });
    SendMenu(window, frmMain::ID_MENUITEM_DIGEST_PHOTO);
    // The Close button ends the form with code 0, and that still stores the standard values Reset
    // put in.
    EXPECT_EQ(code, 0);
    const DigestParam standard = {"160", "120", "4", "4", "0", "1", "1", ""};
    EXPECT_TRUE(SameDigest(*window->m_DigestParam, standard)) << Describe(*window->m_DigestParam);
}

TEST_F(MenuForms, DigestCloseBoxKeepsWhatWasTyped)
{
    *window->m_DigestParam = {"160", "120", "4", "4", "0", "1", "1", ""};
    ModalAnswers answers([](wxDialog*) { return int(wxID_NONE); });
    wxTheApp->CallAfter([&] {
        auto* form = dynamic_cast<dlgDigestPhotoSetting*>(wxWindow::FindWindowById(10013));
        ASSERT_NE(form, nullptr);
        form->m_TextThumbWidth->SetValue("320");
        form->m_ChoiceThumbCols->SetSelection(7);
        form->m_CheckTimes->SetValue(false);
        // Closing the form this way, as the close box does, stores what was typed: width "320",
        // column position 7, and the unchecked times box as "0".
        form->Close();
    });
    SendMenu(window, frmMain::ID_MENUITEM_DIGEST_PHOTO);
    const DigestParam expected = {"320", "120", "4", "7", "0", "1", "0", ""};
    EXPECT_TRUE(SameDigest(*window->m_DigestParam, expected)) << Describe(*window->m_DigestParam);
}

TEST_F(MenuForms, NicoLoginRecordThroughTheForm)
{
    // Non-ASCII, shell and quote characters must go into the form and back unchanged.
    const wxString password = wxString::FromUTF8("p\xC3\xA4&ss \"w'$(rd)`");
    *window->m_NicoLoginParam = {"nico@example.jp", "1", password, "0", "1", "0"};
    bool hiddenUseIE = false, useIEChecked = false;
    wxString mailShown, passShown;
    ModalAnswers answers([&](wxDialog* dialog) {
        auto* form = dynamic_cast<dlgVistaSetting*>(dialog);
        if (!form) return int(wxID_CANCEL);
        mailShown = form->m_TextMail->GetValue();
        passShown = form->m_TextPassword->GetValue();
        EXPECT_TRUE(form->m_CheckSaveMail->GetValue());
        EXPECT_FALSE(form->m_CheckSavePassword->GetValue());
        EXPECT_FALSE(form->m_CheckPremium->GetValue());
        // The UseIE box is hidden but keeps the record's "1", and that "1" is stored again below.
        hiddenUseIE = !form->m_CheckUseIE->IsShown();
        useIEChecked = form->m_CheckUseIE->GetValue();
        form->m_TextMail->SetValue("other@example.jp");
        form->m_CheckSavePassword->SetValue(true);
        form->m_CheckPremium->SetValue(true);
        return int(wxID_OK);
    });
    SendMenu(window, frmMain::ID_MENUITEM_NICO_LOGIN_SETTING);
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].id, 10026);
    EXPECT_EQ(answers.seen[0].title, _("dlgVistaSetting"));
    EXPECT_EQ(mailShown, "nico@example.jp");
    EXPECT_EQ(passShown, password);
    EXPECT_TRUE(hiddenUseIE);
    EXPECT_TRUE(useIEChecked);

    const NicoLoginParam& n = *window->m_NicoLoginParam;
    EXPECT_EQ(n.Mail, "other@example.jp");
    EXPECT_EQ(n.ChkMail, "1");
    EXPECT_EQ(n.Pass, password);
    EXPECT_EQ(n.ChkPass, "1");
    EXPECT_EQ(n.UseIE, "1");
    EXPECT_EQ(n.ChkPremium, "1");
}

TEST_F(MenuForms, YoutubeLoginRecordThroughTheForm)
{
    *window->m_YoutubeLoginParam = {"yt@example.com", "0", "secret", "yes"};
    long style = 0;
    ModalAnswers answers([&](wxDialog* dialog) {
        auto* form = dynamic_cast<dlgYoutubeSetting*>(dialog);
        if (!form) return int(wxID_CANCEL);
        style = form->GetWindowStyleFlag();
        EXPECT_EQ(form->m_TextMail->GetValue(), "yt@example.com");
        EXPECT_EQ(form->m_TextPassword->GetValue(), "secret");
        EXPECT_FALSE(form->m_CheckSaveMail->GetValue());
        EXPECT_FALSE(form->m_CheckSavePassword->GetValue());
        // The form answers wxID_CANCEL, yet the new password is stored, as checked below.
        form->m_TextPassword->SetValue("new secret");
        return int(wxID_CANCEL);
    });
    SendMenu(window, frmMain::ID_MENUITEM_YOUTUBE_LOGIN_SETTING);
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].id, 10068);
    EXPECT_EQ(answers.seen[0].title, _("dlgYoutubeSetting"));
    EXPECT_TRUE(style & wxTAB_TRAVERSAL);

    const YoutubeLoginParam& y = *window->m_YoutubeLoginParam;
    EXPECT_EQ(y.Mail, "yt@example.com");
    EXPECT_EQ(y.ChkMail, "0");
    EXPECT_EQ(y.Pass, "new secret");
    EXPECT_EQ(y.ChkPass, "0");  // anything but "1" reads as unchecked
}

TEST_F(MenuForms, ProxyValueFollowsTheProxySwitch)
{
    struct Case {
        const char* what;
        NetworkParam in;
        bool fieldsEnabled;
        const char* proxy;
    };
    // Only "1" turns the proxy on: the fields are enabled and PROXY becomes address:port, or ":"
    // when both are empty. Any other value disables the fields, empties PROXY and is stored as
    // "0". The same "1"-only rule applies to the second flag.
    const Case cases[] = {
        {"off", {"proxy.example", "3128", "0", "1"}, false, ""},
        {"on", {"proxy.example", "3128", "1", "0"}, true, "proxy.example:3128"},
        {"on, empty fields", {"", "", "1", "1"}, true, ":"},
        {"not a flag", {"proxy.example", "3128", "yes", ""}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *window->m_NetworkParam = c.in;
        // Set to a stale value first, so each case shows that the form writes PROXY again.
        PROXY = "stale";
        // Starts opposite to the expected result, so a form that was never seen fails the
        // comparison.
        bool addressEnabled = !c.fieldsEnabled, portEnabled = !c.fieldsEnabled;
        ModalAnswers answers([&](wxDialog* dialog) {
            auto* form = dynamic_cast<dlgProxy*>(dialog);
            if (!form) return int(wxID_CANCEL);
            addressEnabled = form->m_TextProxyAddress->IsEnabled();
            portEnabled = form->m_TextProxyPort->IsEnabled();
            return int(wxID_OK);
        });
        SendMenu(window, frmMain::ID_MENUITEM_PROXY);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].id, 10060);
        EXPECT_EQ(answers.seen[0].title, _("dlgProxySetting"));
        EXPECT_EQ(addressEnabled, c.fieldsEnabled);
        EXPECT_EQ(portEnabled, c.fieldsEnabled);
        EXPECT_EQ(PROXY, c.proxy);
        const NetworkParam& n = *window->m_NetworkParam;
        EXPECT_EQ(n.ProxyAddr, c.in.ProxyAddr);
        EXPECT_EQ(n.ProxyPort, c.in.ProxyPort);
        EXPECT_EQ(n.UseProxy, c.in.UseProxy == "1" ? "1" : "0");
        EXPECT_EQ(n.UseYouTubeHDCheck, c.in.UseYouTubeHDCheck == "1" ? "1" : "0");
    }
}

TEST_F(MenuForms, ProxyAddressWithPasswordIsRefusedAndNeverUsed)
{
    *window->m_NetworkParam = {"", "8080", "1", "1"};
    ModalAnswers answers([](wxDialog*) { return int(wxID_NONE); });
    bool stayedOpen = false;
    wxTheApp->CallAfter([&] {
        auto* form = dynamic_cast<dlgProxy*>(wxWindow::FindWindowById(10060));
        ASSERT_NE(form, nullptr);
        form->m_TextProxyAddress->SetValue("user:secret@proxy.example");
        // An address with a user name or password is refused: the form stays open and one message
        // box is shown. The plain address is then accepted and gives "proxy.example:8080".
        dialogtest::Click(form->FindWindow(wxID_OK));
        stayedOpen = form->IsModal();
        form->m_TextProxyAddress->SetValue("proxy.example");
        dialogtest::Click(form->FindWindow(wxID_OK));
    });
    SendMenu(window, frmMain::ID_MENUITEM_PROXY);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].message.Contains("user name or password")) << boxes.shown[0].message;
    EXPECT_EQ(PROXY, "proxy.example:8080");

    // Even a record that holds one (a hand-edited settings file, a form
    // closed some other way) never puts it on curl's command line.
    *window->m_NetworkParam = {"user:secret@proxy.example", "8080", "1", "1"};
    // A record that holds a password, accepted without the form's check, still leaves PROXY empty
    // and keeps the password out of curl's common arguments.
    ModalAnswers forced([](wxDialog*) { return int(wxID_OK); });
    SendMenu(window, frmMain::ID_MENUITEM_PROXY);
    EXPECT_EQ(PROXY, "");
    EXPECT_FALSE(CurlCommon().Contains("secret"));
}

TEST_F(MenuForms, AboutBoxShowsTheRunningVersion)
{
    wxString versionShown;
    ModalAnswers answers([&](wxDialog* dialog) {
        if (auto* about = dynamic_cast<dlgAbout*>(dialog)) versionShown = about->m_StaticVersion->GetLabel();
        return int(wxID_OK);
    });
    SendMenu(window, wxID_ABOUT);
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].id, 10012);
    EXPECT_EQ(answers.seen[0].className, "dlgAbout");
    EXPECT_EQ(answers.seen[0].title, _("Strimora2"));
    EXPECT_EQ(answers.seen[0].parent, nullptr);
    // The about box shows the program's version "1.3.3" (the string this test checks).
    EXPECT_TRUE(versionShown.Contains("1.3.3")) << versionShown;
}

TEST_F(MenuForms, FolderChooserSetsTheOutputFolderOnlyOnOk)
{
    const std::string chosen = testsupport::MakeTempDir("strimora-out-");
    const wxString before = window->m_TextOutputFolder->GetValue();
    const wxString cwd = wxGetCwd();

    {
        // A cancelled chooser shows its prompt and leaves the output folder text as it was.
        wxString prompt;
        ModalAnswers cancel([&](wxDialog* dialog) {
            if (auto* chooser = dynamic_cast<wxDirDialog*>(dialog)) prompt = chooser->GetMessage();
            return int(wxID_CANCEL);
        });
        SendButton(window, frmMain::ID_BUTTON_FOLDER_SELECT);
        EXPECT_EQ(prompt, "Local folder for data save.");
        EXPECT_EQ(window->m_TextOutputFolder->GetValue(), before);
    }

    // The chooser runs its own modal loop; the test goes to the folder and
    // accepts it, as a user would.
    bool changeDir = true;
    wxDirDialog* chooser = nullptr;
    ModalAnswers choose([&](wxDialog* dialog) {
        chooser = dynamic_cast<wxDirDialog*>(dialog);
        if (chooser) changeDir = chooser->HasFlag(wxDD_CHANGE_DIR);
        // The chooser runs its own modal loop; any other dialog is cancelled.
        return int(chooser ? wxID_NONE : wxID_CANCEL);
    });
    wxTheApp->CallAfter([&] {
        ASSERT_NE(chooser, nullptr);
        chooser->SetPath(wxString::FromUTF8(chosen));
        // The chooser goes to the folder asynchronously.
        EXPECT_TRUE(testsupport::RunLoopUntil([&] { return CurrentFolder(chooser) == chosen; }, 10000));
        // GTKOnAccept accepts the chosen folder as the OK button would. EndModal then ends the
        // chooser if it is still modal, so the test cannot hang.
        chooser->GTKOnAccept();
        if (chooser->IsModal()) chooser->EndModal(wxID_CANCEL);
    });
    SendButton(window, frmMain::ID_BUTTON_FOLDER_SELECT);
    EXPECT_FALSE(changeDir);
    EXPECT_EQ(window->m_TextOutputFolder->GetValue(), wxString::FromUTF8(chosen));
    // The chooser has no wxDD_CHANGE_DIR, so the working directory stays as it was.
    EXPECT_EQ(wxGetCwd(), cwd);
    testsupport::RemoveTree(chosen);
}

TEST_F(MenuForms, AddLinksButtonOpensTheLinksDialogOnTheSimplePageUrl)
{
    for (const char* url : {"http://page.localhost/links.html", ""}) {
        SCOPED_TRACE(url);
        // ChangeValue sets the text without sending a change event.
        window->m_TextURL->ChangeValue(url);
        // A marker that no dialog would show, so a dialog of another class fails the comparison.
        wxString pageUrl = "<not shown>";
        ModalAnswers answers([&](wxDialog* dialog) {
            if (auto* links = dynamic_cast<dlgLinks*>(dialog)) pageUrl = links->m_TextPageURL->GetValue();
            return int(wxID_CANCEL);
        });
        SendButton(window, frmMain::ID_BUTTON_ADD_LINKS_FROM_PAGE);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].id, 10071);
        EXPECT_EQ(pageUrl, url);
    }
}

TEST_F(MenuForms, QuitClosesTheWindowWithTheOrdinaryShutDown)
{
    window->m_DigestParam->ThumbWidth = "321";
    // The weak reference turns null once the window is deleted.
    wxWeakRef<wxWindow> alive(window);
    SendMenu(window, frmMain::ID_MENUITEM_QUIT);
    EXPECT_TRUE(testsupport::RunLoopUntil(
        [&] {
            // Idle processing is where the toolkit deletes top-level windows that are waiting for
            // deletion.
            wxTheApp->ProcessIdle();
            return !alive;
        },
        5000));
    // The window is freed, so the pointer is cleared.
    window = nullptr;
    mainkit::StoredSettings stored;
    // The settings stored at shutdown hold the width set before Quit.
    EXPECT_EQ(stored.Get("DigestThumbWidth"), "321");
}

}  // namespace
