// Menus, setting forms, dialog glue and the update routine.
//
// The setting forms are passive: each handler fills a form from its record,
// shows it modally and copies every control back however the form was
// closed (its button or its close box), then destroys it and writes the
// settings file. A form that has a check of its own (the network form) and
// was ended while the check refuses (at the end of a session) takes nothing.
#include <unistd.h>

#include <cstdio>
#include <functional>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include "core/AppVersion.h"
#include "core/Config.h"
#include "core/CredentialStore.h"
#include "core/CurlCommon.h"
#include "core/Launcher.h"
#include "core/OsInfo.h"
#include "core/Paths.h"
#include "core/SyncCancelScope.h"
#include "core/TempNames.h"
#include "core/TextHelpers.h"
#include "core/WaitStatus.h"
#include "core/WatcherRegistry.h"
#include "engine/ServerDefinedParam.h"
#include "engine/UpdateFetch.h"
#include "ui/dialogs/DialogPattern.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/dlgAbout.h"
#include "ui/dialogs/dlgDigestPhotoSetting.h"
#include "ui/dialogs/dlgProxy.h"
#include "ui/dialogs/dlgUpdate.h"
#include "ui/dialogs/dlgVistaSetting.h"
#include "ui/dialogs/dlgYoutubeSetting.h"
#include "ui/main/AppStartup.h"
#include "ui/main/AppUrls.h"
#include "ui/main/LinksFromPage.h"
#include "ui/main/ProxySetting.h"
#include "ui/main/SettingRecords.h"
#include "ui/main/SettingsFile.h"
#include "ui/main/frmMain.h"

namespace {

// Window styles of the forms and dialogs made here.
constexpr long kStyleA = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX;
constexpr long kStyleB = kStyleA | wxTAB_TRAVERSAL;

constexpr wxWindowID kIdYoutubeSetting = 10068;
constexpr int kThumbChoiceItems = 100;

// The manual, in the working folder.
constexpr const char* kManualFile = "manual-mac.pdf";

void PutFlag(wxCheckBox* box, const wxString& flag) { box->SetValue(DialogPattern::IsFlagSet(flag)); }

wxString TakeFlag(const wxCheckBox* box) { return DialogPattern::FlagText(box->GetValue()); }

// Selects the position the record's text starts with; a position outside
// the list (a hand-edited settings file) selects the nearest item.
void PutPosition(wxChoice* choice, const wxString& text)
{
    DialogPattern::SelectPosition(choice, wxString::Format("%ld", SettingsFile::LeadingNumber(text)));
}

wxString TakePosition(const wxChoice* choice) { return DialogPattern::PositionText(choice); }

// "1" to "100": position p shows p + 1.
wxArrayString ThumbCountItems()
{
    wxArrayString items;
    for (int i = 1; i <= kThumbChoiceItems; ++i) items.Add(wxString::Format("%d", i));
    return items;
}

// Shows what the update server announced; the dialog may end the process
// through its auto update, after beforeExit.
void ShowUpdateDialog(wxWindow* parent, const AppVersion& version, const ServerDefinedParam& rules,
                      std::function<void()> beforeExit)
{
    auto* dialog = new dlgUpdate(parent, dlgUpdate::ID_DLGUPDATE, _("dlgUpdate"), wxDefaultPosition,
                                 wxSize(400, 300), kStyleB);
    dialog->setLatestBuildInfo(rules.latestBuildUrls, rules.latestBuildNames);
    dialog->setMessages(version.GetRegString(), version.GetBuildString(), rules.latestVersion, rules.latestBuild,
                        rules.updateMessages, rules.updateMessageUrls);
    dialog->SetBeforeExit(std::move(beforeExit));
    dialog->ShowModal();
    delete dialog;
}

// Empties the settings object, which removes the user's settings file.
// False when the file stays.
bool DeleteAllSettings()
{
    if (!Config) return true;
    wxLogNull quiet;
    return Config->DeleteAll();
}

// Ends the process at once: no shut-down step, no destructor of ours.
[[noreturn]] void EndProcessNow()
{
    fflush(nullptr);
    _exit(0);
}

}  // namespace

// ---- Setting forms ----

void frmMain::OnMenuitemYoutubeLoginSettingClick(wxCommandEvent&) { MenuitemYoutubeSetting(); }

void frmMain::OnMenuitemNicoLoginSettingClick(wxCommandEvent&) { MenuitemVistaSetting(); }

void frmMain::OnMenuiteDigestPhotoClick(wxCommandEvent&)
{
    auto* form = new dlgDigestPhotoSetting(nullptr, dlgDigestPhotoSetting::ID_DLGDIGESTPHOTOSETTING,
                                           _("dlgDigestPhotoSetting"), wxDefaultPosition, wxSize(400, 300),
                                           kStyleA);
    const wxArrayString counts = ThumbCountItems();
    form->m_ChoiceThumbRows->Append(counts);
    form->m_ChoiceThumbCols->Append(counts);
    form->m_ChoiceThumbFormat->Append("JPEG");
    form->m_ChoiceThumbFormat->Append("BMP");

    DigestParam& digest = *m_DigestParam;
    form->m_TextThumbWidth->ChangeValue(digest.ThumbWidth);
    form->m_TextThumbHeight->ChangeValue(digest.ThumbHeight);
    form->m_TextPostfix->ChangeValue(digest.Postfix);
    PutPosition(form->m_ChoiceThumbRows, digest.ThumbRows);
    PutPosition(form->m_ChoiceThumbCols, digest.ThumbCols);
    PutPosition(form->m_ChoiceThumbFormat, digest.ThumbFormat);
    PutFlag(form->m_CheckThumbInfo, digest.ThumbInfo);
    PutFlag(form->m_CheckTimes, digest.Times);

    form->ShowModal();

    digest.ThumbWidth = form->m_TextThumbWidth->GetValue();
    digest.ThumbHeight = form->m_TextThumbHeight->GetValue();
    digest.Postfix = form->m_TextPostfix->GetValue();
    digest.ThumbRows = TakePosition(form->m_ChoiceThumbRows);
    digest.ThumbCols = TakePosition(form->m_ChoiceThumbCols);
    digest.ThumbFormat = TakePosition(form->m_ChoiceThumbFormat);
    digest.ThumbInfo = TakeFlag(form->m_CheckThumbInfo);
    digest.Times = TakeFlag(form->m_CheckTimes);
    form->Destroy();
    // Kept at once: a session may end without a close.
    SaveAfterSettingForm(false);
}

void frmMain::MenuitemVistaSetting()
{
    auto* form = new dlgVistaSetting(nullptr, dlgVistaSetting::ID_DLGVISTASETTING, _("dlgVistaSetting"),
                                     wxDefaultPosition, wxSize(400, 300), kStyleA);
    NicoLoginParam& login = *m_NicoLoginParam;
    form->m_TextMail->ChangeValue(login.Mail);
    form->m_TextPassword->ChangeValue(login.Pass);
    PutFlag(form->m_CheckSaveMail, login.ChkMail);
    PutFlag(form->m_CheckSavePassword, login.ChkPass);
    PutFlag(form->m_CheckUseIE, login.UseIE);
    PutFlag(form->m_CheckPremium, login.ChkPremium);

    form->ShowModal();

    login.Mail = form->m_TextMail->GetValue();
    login.Pass = form->m_TextPassword->GetValue();
    login.ChkMail = TakeFlag(form->m_CheckSaveMail);
    login.ChkPass = TakeFlag(form->m_CheckSavePassword);
    login.UseIE = TakeFlag(form->m_CheckUseIE);
    login.ChkPremium = TakeFlag(form->m_CheckPremium);
    form->Destroy();
    // Kept at once: a session may end without a close.
    SaveAfterSettingForm(true);
}

void frmMain::MenuitemYoutubeSetting()
{
    auto* form = new dlgYoutubeSetting(nullptr, kIdYoutubeSetting, _("dlgYoutubeSetting"), wxDefaultPosition,
                                       wxSize(400, 300), kStyleB);
    YoutubeLoginParam& login = *m_YoutubeLoginParam;
    form->m_TextMail->ChangeValue(login.Mail);
    form->m_TextPassword->ChangeValue(login.Pass);
    PutFlag(form->m_CheckSaveMail, login.ChkMail);
    PutFlag(form->m_CheckSavePassword, login.ChkPass);

    form->ShowModal();

    login.Mail = form->m_TextMail->GetValue();
    login.Pass = form->m_TextPassword->GetValue();
    login.ChkMail = TakeFlag(form->m_CheckSaveMail);
    login.ChkPass = TakeFlag(form->m_CheckSavePassword);
    form->Destroy();
    // Kept at once: a session may end without a close.
    SaveAfterSettingForm(true);
}

void frmMain::OnMenuitemProxyClick(wxCommandEvent&)
{
    auto* form = new dlgProxy(nullptr, dlgProxy::ID_DLGPROXY, _("dlgProxySetting"), wxDefaultPosition,
                              wxSize(400, 300), kStyleA);
    NetworkParam& network = *m_NetworkParam;
    form->m_TextProxyAddress->ChangeValue(network.ProxyAddr);
    form->m_TextProxyPort->ChangeValue(network.ProxyPort);
    PutFlag(form->m_CheckboxProxy, network.UseProxy);
    PutFlag(form->m_CheckboxYouTubeHDCheck, network.UseYouTubeHDCheck);
    form->UpdateGUI();

    // The form does not close while the address holds a user name or
    // password, and ProxyValue never passes one on.
    form->ShowModal();

    // A form ended by the end of the session ends whatever its check said:
    // one its check refuses takes nothing, as by Cancel. Half of it (the
    // switch and port without their address) would be a proxy that fails.
    if (form->HoldsAcceptedValues()) {
        network.ProxyAddr = form->m_TextProxyAddress->GetValue();
        network.ProxyPort = form->m_TextProxyPort->GetValue();
        network.UseProxy = TakeFlag(form->m_CheckboxProxy);
        network.UseYouTubeHDCheck = TakeFlag(form->m_CheckboxYouTubeHDCheck);
    }
    form->Destroy();
    PROXY = ProxyValue(network);
    // Kept at once: a session may end without a close.
    SaveAfterSettingForm(false);
}

// ---- File menu ----

void frmMain::OnMenuitemInitializeSettingClick(wxCommandEvent&)
{
    if (ShowMessageBox(_("Initialize and quit OK?"), _("Message"), wxYES_NO | wxICON_WARNING) != wxYES) return;
    // No child of ours outlives the process, and no cookie jar or login
    // form file stays behind in the temp folder. Without the instance lock
    // the folder may hold another instance's files in progress: only this
    // process's own go.
    m_Watchers->Clear();
    CancelRunningWork();
    if (AppStartup::HoldsInstanceLock()) AppStartup::RemoveStaleTempFiles();
    else AppStartup::RemoveOwnTempFiles();
    if (!DeleteAllSettings())
        ShowMessageBox(wxString::Format(_("The settings file %s could not be removed."), SettingsFile::LocalPath()),
                       _("Message"), wxOK | wxICON_WARNING);
    Credentials().Remove(CredentialSites::YouTube);
    Credentials().Remove(CredentialSites::Niconico);
    EndProcessNow();
}

void frmMain::OnMenuitemQuitClick(wxCommandEvent&) { Close(false); }

// ---- Help menu ----

void frmMain::OnMenuitemManualClick(wxCommandEvent&)
{
    Launcher::OpenFile(kManualFile, wxString(),
                       wxString::Format(_("No program could open the manual %s. Open it with a PDF viewer."),
                                        WholePath(kManualFile)));
}

void frmMain::OnMenuitemSupportClick(wxCommandEvent&)
{
    if (SUPPORT_URL.empty()) {
        ShowMessageBox(_("No support site is set."), _("Message"), wxOK | wxICON_INFORMATION);
        return;
    }
    Launcher::OpenWebPage(SUPPORT_URL, wxString::Format(_("No program could open the page %s."), SUPPORT_URL));
}

void frmMain::OnMenuitemUpdateClick(wxCommandEvent&)
{
    if (UpdateURL.empty()) {
        ShowMessageBox(_("No update server is set."), _("Message"), wxOK | wxICON_INFORMATION);
        return;
    }
    UpdateProc();
}

void frmMain::OnAboutClick(wxCommandEvent&)
{
    auto* about = new dlgAbout(nullptr, m_AppVersion.get(), dlgAbout::ID_DLGABOUT, _("Strimora2"), wxDefaultPosition,
                               wxSize(470, 270), kStyleA);
    about->ShowModal();
    about->Destroy();
}

// ---- Output folder ----

void frmMain::OnButtonFolderSelectClick(wxCommandEvent&)
{
    // No wxDD_CHANGE_DIR: the working folder must stay the run folder.
    wxDirDialog chooser(this, _("Local folder for data save."), wxEmptyString, wxDD_DEFAULT_STYLE);
    if (chooser.ShowModal() == wxID_OK) m_TextOutputFolder->SetValue(chooser.GetPath());
}

// The links dialog starts on the Simple page's URL, also when it is empty.
void frmMain::OnButtonAddLinksFromPageClick(wxCommandEvent&) { ShowLinksFromPage(m_TextURL->GetValue()); }

// ---- Update routine ----

void frmMain::UpdateProc()
{
    // Without an update server nothing is fetched.
    if (UpdateURL.empty()) return;

    // Nothing cancels the update but the end of the session: then it tells nothing.
    static const int kNeverCancelled = 0;
    const SyncCancelScope scope(kNeverCancelled);
    const wxString version = m_AppVersion->GetRegString();
    const wxString updateFile = AddSep(TempDir()) + TempNames::UpdateXml;
    const wxString query = UpdateFetch::QueryUrl(UpdateURL, version, MacCPU());
    const bool fetched = UpdateFetch::ToFile(query, updateFile) == 0;
    if (scope.Cancelled()) return;
    if (fetched && m_ServerDefinedParam->SetUpdateConfig(updateFile, version))
        ShowUpdateDialog(this, *m_AppVersion, *m_ServerDefinedParam, [this] {
            m_Watchers->Clear();
            CancelRunningWork();
            // The process ends without the shut-down: what the close writes
            // is written now. The temp folder stays, it holds the new files.
            TellUnwrittenFiles(SaveSessionFiles(true));
        });

    if (Config) Config->Flush();

    const int status = UpdateFetch::ToFile(RulesURL, AddSep(DataDir()) + "rules.txt");
    if (status != 0 && !scope.Cancelled())
        ShowMessageBox(wxString::Format(_("Connection Failed. Check proxy. Try again: %d"), ExitCodeOf(status)),
                       _("Message"), wxOK | wxICON_WARNING);
}
