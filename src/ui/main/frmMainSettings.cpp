// The main window's settings: every key of "~/.strimora2" with its default,
// read at construction and written when a setting form closes, when a
// search ends and at shut-down (frmMainSession.cpp), and the saved
// passwords, which live in the credential store and never in the settings
// file.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/notebook.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

#include "core/Config.h"
#include "core/CredentialStore.h"
#include "core/CurlCommon.h"
#include "core/TextHelpers.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/main/ProxySetting.h"
#include "ui/main/SettingRecords.h"
#include "ui/main/SettingsFile.h"
#include "ui/main/frmMain.h"

namespace {

using SettingsFile::LeadingNumber;
using SettingsFile::ReadOr;
using SettingsFile::ReadText;

wxString Flag(bool set) { return set ? "1" : "0"; }

// Selects the position the text starts with, when the control has it.
void SelectStored(wxChoice* choice, const wxString& text)
{
    long position = LeadingNumber(text);
    if (position < static_cast<long>(choice->GetCount())) choice->SetSelection(static_cast<int>(position));
}

// A choice's key: missing takes fallback, empty reads as 0.
void SelectStoredOr(wxChoice* choice, const char* key, const char* fallback)
{
    SelectStored(choice, SettingsFile::Has(key) ? ReadText(key) : wxString(fallback));
}

// The selection as stored text; a control without items keeps what is stored.
void WriteSelection(const char* key, const wxChoice* choice)
{
    int selection = choice->GetSelection();
    if (selection == wxNOT_FOUND) return;
    SettingsFile::Write(key, wxString::Format("%d", selection));
}

// The user's Desktop folder, else Downloads, else the home folder. The
// folders the desktop names come first, then the usual names in home.
wxString DefaultOutputFolder()
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    const wxString home = wxGetHomeDir();
    const wxString candidates[] = {paths.GetUserDir(wxStandardPaths::Dir_Desktop), AddSep(home) + "Desktop",
                                   paths.GetUserDir(wxStandardPaths::Dir_Downloads), AddSep(home) + "Downloads"};
    for (const wxString& folder : candidates)
        if (!folder.empty() && folder != home && wxDirExists(folder)) return folder;
    return home;
}

// A saved password: one held in the settings file by an earlier version is
// taken, moved into the store and its key emptied at once (also when the
// store cannot take it); otherwise the store's entry. *known tells whether
// the store answered, so that shut-down never removes an entry it could
// not read.
wxString ReadPassword(const char* site, const char* key, const wxString& mail, const wxString& chkPass, bool* known)
{
    wxString legacy = ReadText(key);
    if (!legacy.empty()) {
        CredentialStore::Status status = Credentials().Write(site, legacy);
        SettingsFile::Write(key, wxString());
        if (Config) Config->Flush();
        *known = true;
        if (status != CredentialStore::Status::Ok) frmMain::TellOnceCredentialStoreUnavailable();
        return legacy;
    }
    wxString password;
    CredentialStore::Status status = Credentials().Read(site, &password);
    *known = status != CredentialStore::Status::Unavailable;
    if (!*known && chkPass == "1" && !mail.empty()) frmMain::TellOnceCredentialStoreUnavailable();
    return status == CredentialStore::Status::Ok ? password : wxString();
}

// At shut-down: a password to be saved goes into the store, one not to be
// saved is removed from it.
void SavePassword(const char* site, const wxString& password, const wxString& chkPass, bool known)
{
    if (chkPass == "1" && !password.empty()) Credentials().Write(site, password);
    else if (chkPass != "1" || known) Credentials().Remove(site);
}

}  // namespace

void frmMain::TellOnceCredentialStoreUnavailable()
{
    if (!Credentials().FirstUnavailableNotice()) return;
    ShowMessageBox(_("The keyring is locked or does not answer: saved passwords cannot be read, and passwords "
                     "entered now are kept only until Strimora2 closes."),
                   _("Message"), wxOK | wxICON_WARNING | wxCENTRE);
}

void frmMain::ReadSettings()
{
    long page = LeadingNumber(ReadText("param/DownloadMode"));
    if (page < static_cast<long>(m_NoteMain->GetPageCount())) m_NoteMain->ChangeSelection(static_cast<size_t>(page));
    wxString url = ReadText("param/SourceURL");
    m_TextURL->ChangeValue(url);
    m_TextURL2->ChangeValue(url);
    m_TextOutputFolder->ChangeValue(ReadOr("param/DestFolder", DefaultOutputFolder()));
    SelectStoredOr(m_ChoiceOutputFormat, "param/Encode", "2");
    SelectStored(m_ChoiceFileNameFormat, ReadText("param/NameRule"));
    bool sync = ReadText("param/StartYouTube") == "1";
    m_CheckSync->SetValue(sync);
    m_CheckSync2->SetValue(sync);
    m_CheckKeepAspect->SetValue(ReadText("param/KeepAspect") == "1");
    m_CheckSaveFLV->SetValue(ReadText("param/KeepFLV") == "1");
    m_CheckDigestPhoto->SetValue(ReadText("param/Digest") == "1");
    SelectStored(m_ChoiceSpaceChar, ReadText("param/SearchMode2"));
    SelectStored(m_ChoiceSort, ReadText("param/CombSort"));
    SelectStored(m_ChoiceBatchDownloadCounts, ReadText("param/AutoSelect"));
    m_KeywordCount = static_cast<int>(LeadingNumber(ReadText("param/KeywordTableCounts")));

    m_DigestParam = std::make_unique<DigestParam>();
    m_DigestParam->ThumbWidth = ReadOr("param/DigestThumbWidth", "160");
    m_DigestParam->ThumbHeight = ReadOr("param/DigestThumbHeight", "120");
    m_DigestParam->Postfix = ReadText("param/DigestPostfix");
    m_DigestParam->ThumbRows = ReadOr("param/DigestThumbRows", "4");
    m_DigestParam->ThumbCols = ReadOr("param/DigestThumbCols", "4");
    m_DigestParam->ThumbFormat = ReadOr("param/DigestThumbFormat", "0");
    m_DigestParam->ThumbInfo = ReadOr("param/DigestThumbInfo", "1");
    m_DigestParam->Times = ReadOr("param/DigestTimes", "1");

    m_NicoLoginParam = std::make_unique<NicoLoginParam>();
    m_NicoLoginParam->Mail = ReadText("param/VistaMail");
    m_NicoLoginParam->ChkPass = ReadOr("param/VistaChkPass", "1");
    m_NicoLoginParam->ChkMail = ReadOr("param/VistaChkMail", "1");
    m_NicoLoginParam->UseIE = ReadText("param/VistaUseIE");
    m_NicoLoginParam->ChkPremium = ReadOr("param/VistaChkPremium", "0");
    m_NicoLoginParam->Pass = ReadPassword(CredentialSites::Niconico, "param/VistaPass", m_NicoLoginParam->Mail,
                                          m_NicoLoginParam->ChkPass, &m_NicoPassKnown);

    m_YoutubeLoginParam = std::make_unique<YoutubeLoginParam>();
    m_YoutubeLoginParam->Mail = ReadText("param/YoutubeMail");
    m_YoutubeLoginParam->ChkPass = ReadOr("param/YoutubeChkPass", "1");
    m_YoutubeLoginParam->ChkMail = ReadOr("param/YoutubeChkMail", "1");
    m_YoutubeLoginParam->Pass = ReadPassword(CredentialSites::YouTube, "param/YoutubePass",
                                             m_YoutubeLoginParam->Mail, m_YoutubeLoginParam->ChkPass,
                                             &m_YoutubePassKnown);

    m_NetworkParam = std::make_unique<NetworkParam>();
    m_NetworkParam->ProxyAddr = ReadText("param/ProxyAddr");
    m_NetworkParam->ProxyPort = ReadText("param/ProxyPort");
    m_NetworkParam->UseProxy = ReadText("param/UseProxy");
    // A stored address with user information never reaches a command line.
    PROXY = ProxyValue(*m_NetworkParam);
    m_NetworkParam->UseYouTubeHDCheck = ReadOr("param/UseYouTubeHDCheck", "1");

    SelectStoredOr(m_ChoiceYouTubeQuality, "param/YouTubeMP4", "1");
}

void frmMain::SavePasswords()
{
    if (m_NicoLoginParam)
        SavePassword(CredentialSites::Niconico, m_NicoLoginParam->Pass, m_NicoLoginParam->ChkPass, m_NicoPassKnown);
    if (m_YoutubeLoginParam)
        SavePassword(CredentialSites::YouTube, m_YoutubeLoginParam->Pass, m_YoutubeLoginParam->ChkPass,
                     m_YoutubePassKnown);
}

void frmMain::WriteSettingKeys()
{
    using SettingsFile::Write;
    Write("param/DownloadMode", wxString::Format("%d", m_NoteMain->GetSelection()));
    Write("param/SourceURL", m_TextURL->GetValue());
    Write("param/DestFolder", m_TextOutputFolder->GetValue());
    WriteSelection("param/Encode", m_ChoiceOutputFormat);
    WriteSelection("param/NameRule", m_ChoiceFileNameFormat);
    Write("param/StartYouTube", Flag(m_CheckSync->GetValue()));
    Write("param/KeepAspect", Flag(m_CheckKeepAspect->GetValue()));
    Write("param/KeepFLV", Flag(m_CheckSaveFLV->GetValue()));
    Write("param/Digest", Flag(m_CheckDigestPhoto->GetValue()));
    WriteSelection("param/SearchMode2", m_ChoiceSpaceChar);
    WriteSelection("param/CombSort", m_ChoiceSort);
    WriteSelection("param/AutoSelect", m_ChoiceBatchDownloadCounts);
    Write("param/KeywordTableCounts", wxString::Format("%d", m_KeywordCount));

    if (m_DigestParam) {
        Write("param/DigestThumbWidth", m_DigestParam->ThumbWidth);
        Write("param/DigestThumbHeight", m_DigestParam->ThumbHeight);
        Write("param/DigestPostfix", m_DigestParam->Postfix);
        Write("param/DigestThumbRows", m_DigestParam->ThumbRows);
        Write("param/DigestThumbCols", m_DigestParam->ThumbCols);
        Write("param/DigestThumbFormat", m_DigestParam->ThumbFormat);
        Write("param/DigestThumbInfo", Flag(m_DigestParam->ThumbInfo == "1"));
        Write("param/DigestTimes", Flag(m_DigestParam->Times == "1"));
    }

    if (m_NicoLoginParam) {
        const NicoLoginParam& nico = *m_NicoLoginParam;
        Write("param/VistaMail", nico.ChkMail == "1" ? nico.Mail : wxString());
        Write("param/VistaChkMail", nico.ChkMail);
        Write("param/VistaPass", wxString());
        Write("param/VistaChkPass", nico.ChkPass);
        Write("param/VistaUseIE", nico.UseIE);
        Write("param/VistaChkPremium", nico.ChkPremium);
    }

    if (m_YoutubeLoginParam) {
        const YoutubeLoginParam& youtube = *m_YoutubeLoginParam;
        Write("param/YoutubeMail", youtube.ChkMail == "1" ? youtube.Mail : wxString());
        Write("param/YoutubeChkMail", youtube.ChkMail);
        Write("param/YoutubePass", wxString());
        Write("param/YoutubeChkPass", youtube.ChkPass);
    }

    if (m_NetworkParam) {
        Write("param/ProxyAddr", m_NetworkParam->ProxyAddr);
        Write("param/ProxyPort", m_NetworkParam->ProxyPort);
        Write("param/UseProxy", m_NetworkParam->UseProxy);
        Write("param/UseYouTubeHDCheck", m_NetworkParam->UseYouTubeHDCheck);
    }

    WriteSelection("param/YouTubeMP4", m_ChoiceYouTubeQuality);
}
