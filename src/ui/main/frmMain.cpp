// The main window: construction and the start-up sequence, the static event
// table, the close guard and the shut-down sequence.
#include "ui/main/frmMain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "convert/FFmpegConverter.h"
#include "convert/ReadTransCoding.h"
#include "core/AppVersion.h"
#include "core/Config.h"
#include "core/CurlCommon.h"
#include "core/EndSignals.h"
#include "core/Events.h"
#include "core/FileText.h"
#include "core/Paths.h"
#include "core/ProcLauncherBase.h"
#include "core/ReplaceFile.h"
#include "core/SyncCancelScope.h"
#include "core/TextHelpers.h"
#include "core/WatcherRegistry.h"
#include "engine/CurlDownloader.h"
#include "engine/KeywordDB.h"
#include "engine/ServerDefinedParam.h"
#include "engine/SiteHosts.h"
#include "engine/UpdateFetch.h"
#include "engine/VideoDB.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/ModalWindows.h"
#include "ui/dialogs/dlgKeywordSearching.h"
#include "ui/main/AppUrls.h"
#include "ui/main/BrowserIntegration.h"
#include "ui/main/ChoiceSizing.h"
#include "ui/main/KeywordHistoryBox.h"
#include "ui/main/LostDisplay.h"
#include "ui/main/SettingRecords.h"
#include "ui/main/SettingsFile.h"

wxIMPLEMENT_CLASS(frmMain, wxFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(frmMain, wxFrame)
    EVT_SIZE(frmMain::OnSize)
    EVT_BUTTON(ID_BUTTON_ADD_LINKS_FROM_PAGE, frmMain::OnButtonAddLinksFromPageClick)
    EVT_NOTEBOOK_PAGE_CHANGED(ID_NOTEMAIN, frmMain::OnNoteMainPageChanged)
    EVT_BUTTON(ID_BUTTON_SYNC_BROWSER, frmMain::OnButtonSyncBrowserClick)
    EVT_CHECKBOX(ID_CHECK_SYNC, frmMain::OnCheckSyncClick)
    EVT_BUTTON(ID_BUTTON_SYNC_BROWSER2, frmMain::OnButtonSyncBrowser2Click)
    EVT_CHECKBOX(ID_CHECK_SYNC2, frmMain::OnCheckSync2Click)
    EVT_BUTTON(ID_BUTTON_ADD_BATCH_DOWNLOAD_LIST, frmMain::OnButtonAddBatchDownloadListClick)
    EVT_BUTTON(ID_BUTTON_CLEAR, frmMain::OnButtonClearClick)
    EVT_COMBOBOX(ID_COMBOBOX_SEARCH_WORDS, frmMain::OnComboboxSearchWordsSelected)
    EVT_CHOICE(ID_CHOICE_SPACE_CHAR, frmMain::OnChoiceSpaceCharSelected)
    EVT_BUTTON(ID_BUTTON_SEARCH_NICO, frmMain::OnButtonStartSearchClick)
    EVT_BUTTON(ID_BUTTON_SEARCH_YOUTUBE, frmMain::OnButtonStartSearchClick)
    EVT_CHOICE(ID_CHOICE_SORT, frmMain::OnChoiceSortSelected)
    EVT_CHOICE(ID_CHOICE_BATCH_DOWNLOAD_COUNTS, frmMain::OnChoiceBatchDownloadCountsSelected)
    EVT_GRID_CELL_LEFT_CLICK(frmMain::OnCellLeftClick)
    EVT_GRID_CELL_LEFT_DCLICK(frmMain::OnLeftDClick)
    EVT_BUTTON(ID_BUTTON_FOLDER_SELECT, frmMain::OnButtonFolderSelectClick)
    EVT_BUTTON(ID_BUTTON_MOVIE_PLAY, frmMain::OnBitmapbuttonMovieplayClick)
    EVT_CHOICE(ID_CHOICE_OUTPUT_FORMAT, frmMain::OnChoiceOutputFormatSelected)
    EVT_BUTTON(ID_BUTTON_CANCEL, frmMain::OnButtonCancelClick)
    EVT_BUTTON(ID_BUTTON_START, frmMain::OnButtonStartClick)
    EVT_MENU(ID_MENUITEM_YOUTUBE_LOGIN_SETTING, frmMain::OnMenuitemYoutubeLoginSettingClick)
    EVT_MENU(ID_MENUITEM_NICO_LOGIN_SETTING, frmMain::OnMenuitemNicoLoginSettingClick)
    EVT_MENU(ID_MENUITEM_DIGEST_PHOTO, frmMain::OnMenuiteDigestPhotoClick)
    EVT_MENU(ID_MENUITEM_PROXY, frmMain::OnMenuitemProxyClick)
    EVT_MENU(ID_MENUITEM_INITIALIZE_SETTING, frmMain::OnMenuitemInitializeSettingClick)
    EVT_MENU(ID_MENUITEM_QUIT, frmMain::OnMenuitemQuitClick)
    EVT_MENU(ID_MENUITEM_MANUAL, frmMain::OnMenuitemManualClick)
    EVT_MENU(ID_MENUITEM_SUPPORT, frmMain::OnMenuitemSupportClick)
    EVT_MENU(ID_MENUITEM_UPDATE, frmMain::OnMenuitemUpdateClick)
    EVT_MENU(wxID_ABOUT, frmMain::OnAboutClick)
    EVT_MENU(ID_FFMPEG_CONVERT_START, frmMain::OnFFMpegConvertStart)
    EVT_MENU(ID_FFMPEG_CONVERT_COMPLETE, frmMain::OnFFMpegConvertComplete)
    EVT_MENU(ID_FFMPEG_CONVERT_ERROR, frmMain::OnFFMpegConvertError)
    EVT_MENU(ID_FFMPEG_CONVERT_MESSAGE, frmMain::OnFFMpegConvertMessage)
    EVT_MENU(ID_FFMPEG_CONVERT_EXIT, frmMain::OnFFMpegConvertExit)
    EVT_MENU(ID_CURL_DOWNLOAD_START, frmMain::OnCurlDownloadStart)
    EVT_MENU(ID_CURL_DOWNLOAD_COMPLETE, frmMain::OnCurlDownloadComplete)
    EVT_MENU(ID_CURL_DOWNLOAD_ERROR, frmMain::OnCurlDownloadError)
    EVT_MENU(ID_CURL_DOWNLOAD_MESSAGE, frmMain::OnCurlDownloadMessage)
    EVT_MENU(ID_CURL_DOWNLOAD_EXIT, frmMain::OnCurlDownloadExit)
    EVT_MENU(ID_CURL_DOWNLOAD_CANCEL, frmMain::OnButtonCancelClick)
    EVT_MENU(ID_YOUTUBE_CHECK_HD, frmMain::OnYouTubeCheckHD)
    EVT_MENU(ID_CURL_DOWNLOAD_TIMER, frmMain::OnCurlDownloadTimer)
    EVT_MENU(ID_FFMPEG_CONVERT_TIMER, frmMain::OnFFmpegConvertTimer)
    EVT_MENU(ID_KEYWORD_SEARCH_CANCEL, frmMain::OnKeywordSearchCancel)
    // Not one of the routed controls: the guard that defers a close while a
    // nested event loop runs.
    EVT_CLOSE(frmMain::OnCloseWindow)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// How long a deferred close waits before it looks again.
constexpr int kCloseRetryMs = 250;

// Writes the folder of the executable into "~/.pellavo2", for outside
// tools; a file that says so already is left as it is. False, with
// *failure set, when it cannot be written.
bool WriteExecutableFolderFile(const wxString& home, const wxString& folder, WriteFailure* failure)
{
    const wxString path = HomeFolderFile(home);
    const std::string bytes = EncodeUtf8(folder + "\n");
    std::string old;
    if (ReadFileBytes(path, &old) && old == bytes) return true;
    wxString why;
    if (ReplaceFileBytes(path, bytes, FileMode::ForNew(0666), &why)) return true;
    *failure = MakeWriteFailure(path, why);
    return false;
}

// The time-outs of synchronous fetches: settings that are read once and
// never written back; a missing or non-positive value keeps the default.
void ReadCurlTimeouts()
{
    long connect = SettingsFile::LeadingNumber(SettingsFile::ReadText("param/CurlConnectTimeout"));
    long total = SettingsFile::LeadingNumber(SettingsFile::ReadText("param/CurlMaxTime"));
    if (connect > 0) CurlConnectTimeout = connect;
    if (total > 0) CurlMaxTime = total;
}

}  // namespace

frmMain::frmMain() : m_closeRetry(this)
{
    InitMembers();
    Init();
}

frmMain::frmMain(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                 long style)
    : m_closeRetry(this)
{
    wxUnusedVar(caption);
    // Members, the settings object with the hosts and time-outs read from
    // it, the control pointers and the frame itself.
    InitMembers();
    PROXY.clear();
    m_Settings.Open();
    // From here on a signal that ends the session closes the window, every
    // modal window is known while it shows, and a display that goes away
    // ends the work as a close does.
    InstallEndSignals();
    ModalWindows::Install();
    LostDisplay::Install([window = wxWeakRef<frmMain>(this)] {
        if (window) window->EndOnLostDisplay();
    });
    SiteHosts::Load();
    LoadAppUrls();
    ReadCurlTimeouts();
    Init();
    Create(parent, id, _("Strimora2"), pos, size, style);
    // From here on the engines, dialogs and posted events find the window.
    SetMainWindowHost(this);
    // The version, progress box, store, transcoding table, engines and site
    // rules.
    CreateOwnedObjects();
    // The output formats, file-name rules and qualities.
    FillFixedChoices();
    // The temp and data folders, and the link rules on a first start.
    EnsureRunFolders();
    BootstrapLinkRules();
    // The frame and the movie information take the notebook's colour.
    SetBackgroundColour(m_NoteMain->GetBackgroundColour());
    m_TextMovieInfo->SetBackgroundColour(m_NoteMain->GetBackgroundColour());
    // Stored site rules, then every setting.
    m_ServerDefinedParam->ReadConfigData();
    ReadSettings();
    // Create enabled the controls before the formats were listed; the option
    // boxes follow the stored format now.
    EnableGUI(true);
    // Which of the optional controls show.
    m_CheckDigestPhoto->Show(true);
    m_BitmapLogo->Show(true);
    m_BitmapLogoPSP->Show(false);
    m_BitmapLogoiPod->Show(false);
    m_SizerFrame->SetSizeHints(this);
    // Stored search result, keyword history, the grid's size.
    RestoreStoredSearchResult();
    m_KeywordDB = std::make_unique<KeywordDB>();
    ShowKeywordHistory(m_ComboboxSearchWords, *m_KeywordDB);
    m_GridResult->SetMinSize(wxSize(620, 200));
    if (wxWindow* page = m_GridResult->GetParent()) page->Fit();
    m_SizerFrame->SetSizeHints(this);
    // Show the window, without the HD mark.
    Show(true);
    m_BitmapHD->Show(false);
    Layout();
    ApplyDefaultButtonRule();
    // A version other than the stored one runs the update routine; without
    // an update server it stays silent.
    wxString storedVersion = SettingsFile::ReadText("param/Version");
    if (storedVersion != m_AppVersion->GetRegString() && !UpdateURL.empty()) UpdateProc();
    // The home-folder file, a URL and title given as arguments, and the
    // browser-sync timer, whose first tick comes a second later.
    WriteHomeFolderFile();
    TakeStartArguments();
    m_SyncTimer = std::make_unique<SyncTimer>(m_Watchers.get(), m_CheckSync, m_TextURL, m_TextURL2, m_StaticTitle,
                                              m_StaticTitle2);
    ReportUnreadableFiles();
}

bool frmMain::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                     long style)
{
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    if (!wxFrame::Create(parent, id, caption, pos, size, style)) return false;
    CreateControls();
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    m_TextURL->SetDropTarget(new DnDText(this));
    m_TextURL2->SetDropTarget(new DnDText(this));
    m_TextLiteURL->SetDropTarget(new DnDText(this));
    m_TextBatchList->SetDropTarget(new DnDTextBatch(this));
    EnableGUI(true);
    return true;
}

void frmMain::InitMembers()
{
    m_QueueIndex = 0;
    m_KeywordCount = 0;
    m_Cancelled = 0;
    m_Mode = CurlParam::DM_SIMPLE;
    m_SearchSite = 0;
    m_Watchers = std::make_unique<WatcherRegistry>();
    Bind(wxEVT_TIMER, &frmMain::RetryPendingClose, this, m_closeRetry.GetId());
}

void frmMain::Init()
{
    m_MenuFile = nullptr;
    m_MenuHelp = nullptr;
    m_SizerFrame = nullptr;
    m_SizerBody = nullptr;
    m_SizerLiteURL = nullptr;
    m_ButtonAddLinksFromPage = nullptr;
    m_BitmapLogo = nullptr;
    m_BitmapLogoPSP = nullptr;
    m_BitmapLogoiPod = nullptr;
    m_NoteMain = nullptr;
    m_StaticTitle = nullptr;
    m_TextURL = nullptr;
    m_ButtonSyncBrowser = nullptr;
    m_CheckSync = nullptr;
    m_TextMovieInfo = nullptr;
    m_StaticTitle2 = nullptr;
    m_TextURL2 = nullptr;
    m_ButtonSyncBrowser2 = nullptr;
    m_CheckSync2 = nullptr;
    m_ButtonAddBatchDownloadList = nullptr;
    m_TextBatchList = nullptr;
    m_ButtonClear = nullptr;
    m_ComboboxSearchWords = nullptr;
    m_ChoiceSpaceChar = nullptr;
    m_ButtonSearchNico = nullptr;
    m_BitmapSearchNicoMark = nullptr;
    m_ButtonSearchYouTube = nullptr;
    m_BitmapSearchYouTubeMark = nullptr;
    m_ChoiceSort = nullptr;
    m_ChoiceBatchDownloadCounts = nullptr;
    m_StaticHits = nullptr;
    m_BitmapThumbnail = nullptr;
    m_GridResult = nullptr;
    m_TextLiteURL = nullptr;
    m_TextOutputFolder = nullptr;
    m_ButtonFolderSelect = nullptr;
    m_ButtonMoviePlay = nullptr;
    m_ChoiceOutputFormat = nullptr;
    m_ChoiceFileNameFormat = nullptr;
    m_BitmapHD = nullptr;
    m_ChoiceYouTubeQuality = nullptr;
    m_ButtonCancel = nullptr;
    m_ButtonStart = nullptr;
    m_CheckSaveFLV = nullptr;
    m_CheckKeepAspect = nullptr;
    m_CheckDigestPhoto = nullptr;
    m_StatusBar = nullptr;
}

void frmMain::CreateOwnedObjects()
{
    m_AppVersion = std::make_unique<AppVersion>(AppVersion::Running());
    m_SearchingDialog = std::make_unique<dlgKeywordSearching>(this, ID_DLG_KEYWORD_SEARCHING, wxEmptyString,
                                                              wxDefaultPosition, wxSize(500, 130),
                                                              wxCAPTION | wxTAB_TRAVERSAL);
    m_VideoDB = std::make_unique<VideoDB>();
    m_OutputFile.clear();
    m_TransCoding = std::make_unique<ReadTransCoding>("./cores_macosx/Transcoding.ini");
    m_Downloader = std::make_unique<CurlDownloader>(this);
    m_SearchDownloader = std::make_unique<CurlDownloader>(m_SearchingDialog.get());
    m_Converter = std::make_unique<FFmpegConverter>(this);
    m_ServerDefinedParam = std::make_unique<ServerDefinedParam>();
    m_SearchSite = 0;
}

void frmMain::FillFixedChoices()
{
    // A large table lists many formats: one call, and sized by its widest.
    MeasureOnlyTheShownItem(m_ChoiceOutputFormat);
    wxArrayString formats;
    formats.reserve(m_TransCoding->Count());
    for (unsigned i = 0; i < m_TransCoding->Count(); ++i) formats.Add(m_TransCoding->GetValueString(i, "Title"));
    m_ChoiceOutputFormat->Append(formats);
    if (!m_ChoiceOutputFormat->IsEmpty()) m_ChoiceOutputFormat->SetSelection(0);

    const wxString nameRules[] = {_("Video Title"), _("Video Title (n)"), _("Video Title (id)"), _("VideoID"),
                                  _("DateTime")};
    m_ChoiceFileNameFormat->Append(WXSIZEOF(nameRules), nameRules);
    m_ChoiceFileNameFormat->SetSelection(0);

    const wxString qualities[] = {_("YouTubeFLV"), _("YouTubeMP4"), _("YouTubeHD"), _("YouTubeFULLHD")};
    m_ChoiceYouTubeQuality->Append(WXSIZEOF(qualities), qualities);
}

void frmMain::BootstrapLinkRules()
{
    wxString path = AddSep(DataDir()) + "rules.txt";
    if (wxFileExists(path)) return;
    if (!RulesURL.empty() && UpdateFetch::ToFile(RulesURL, path) == 0) return;
    std::string bundled;
    if (ReadFileBytes("rules.txt", &bundled)) ReplaceFileBytes(path, bundled, FileMode::ForNew(0666));
}

void frmMain::RestoreStoredSearchResult()
{
    m_SearchSite = m_VideoDB->Load() == "niconico" ? CurlParam::SITE_NICONICO : CurlParam::SITE_YOUTUBE;
    ViewSearchDataGrid();
}

void frmMain::ReportUnreadableFiles()
{
    wxArrayString names;
    if (SettingsFile::UnreadableParts() > 0) names.Add(wxFileName(SettingsFile::LocalPath()).GetFullName());
    if (m_TransCoding->UnreadableCharacters() > 0) names.Add("Transcoding.ini");
    const VideoDBCsv::ParseDamage& damage = m_VideoDB->LoadDamage();
    if (damage.lines > 0 || damage.characters > 0) names.Add(wxFileName(VideoDB::FilePath()).GetFullName());
    if (m_KeywordDB->UnreadableCharacters() > 0) names.Add(wxFileName(KeywordDB::FilePath()).GetFullName());
    if (names.empty()) return;
    wxString list = names[0];
    for (size_t i = 1; i < names.size(); ++i) list += ", " + names[i];
    m_StatusBar->SetStatusText(wxString::Format(_("Parts of %s could not be read; they were left out or replaced."), list),
                               0);
}

void frmMain::WriteHomeFolderFile()
{
    WriteFailure failure;
    if (!WriteExecutableFolderFile(wxGetHomeDir(), ExecutableDir(), &failure)) TellUnwrittenFiles({failure});
}

void frmMain::TakeStartArguments()
{
    if (!wxTheApp || wxTheApp->argc != 3) return;
    wxString url = wxTheApp->argv[1];
    wxString title = wxTheApp->argv[2];
    m_TextURL->ChangeValue(url);
    m_StaticTitle->SetLabelText(title);
    postEventWithString(ID_YOUTUBE_CHECK_HD, url);
    m_NoteMain->ChangeSelection(0);
    ApplyDefaultButtonRule();
}

// ---- Shut-down ----

frmMain::~frmMain()
{
    // Nothing reaches the window while it goes, not even a signal.
    ClearMainWindowHost(this);
    if (m_Settings.IsOwner()) EndSignals::Silence();
    if (m_SyncTimer) m_SyncTimer->Stop();
    // The one-shot watchers go first: they must not touch a control that
    // is about to go.
    m_Watchers.reset();
    m_closeRetry.Stop();
    // A window made by the default constructor never started: it has no
    // files, settings or work of its own to end.
    if (m_Settings.IsOwner()) {
        CancelRunningWork();
        RemoveTempFilesAll();
        // The close wrote them already; a window deleted without a close
        // writes them now.
        if (!m_sessionSaved) TellUnwrittenFiles(SaveSessionFiles(true), false);
    }
    // What the window owns goes with its members, in the order they are
    // declared in (see frmMain.h).
}

void frmMain::CancelRunningWork()
{
    // Children end before their files are removed, so none writes again.
    if (m_Converter) m_Converter->Cancel();
    if (m_SearchDownloader) m_SearchDownloader->Cancel();
    if (m_Downloader) m_Downloader->Cancel();
}

bool frmMain::SaveSearchResult(WriteFailure* failure)
{
    if (!m_VideoDB) return true;
    return m_VideoDB->Save(m_SearchSite == CurlParam::SITE_NICONICO ? "niconico" : "youtube", failure);
}

// ---- Close guard ----

frmMain::NestedLoopGuard::NestedLoopGuard(frmMain* window) : m_window(window) { ++m_window->m_nestedLoops; }

frmMain::NestedLoopGuard::~NestedLoopGuard() { --m_window->m_nestedLoops; }

bool frmMain::IsInNestedLoop() const
{
    if (m_nestedLoops > 0 || ProcLauncherBase::IsSyncExecuteWXRunning()) return true;
    // A message box runs the toolkit's own loop, not one of wx's.
    if (ModalWindows::AnyShowing()) return true;
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (!active) return false;
    if (active->IsYielding()) return true;
    wxEventLoopBase* main = wxTheApp ? wxTheApp->GetMainLoop() : nullptr;
    return main && active != main;
}

void frmMain::OnCloseWindow(wxCloseEvent& event)
{
    if (IsInNestedLoop() && event.CanVeto()) {
        // Destroying the window now would pull it from under the handler
        // that runs the nested loop or shows a modal window; close once that
        // has returned. A download run waiting in there ends as Stop ends
        // it, and a search as its Cancel ends it, so they return without a
        // next step; the controls stay as they are until the window goes.
        event.Veto();
        CancelDownloadRun();
        if (m_SearchDownloader) m_SearchDownloader->Cancel();
        // Every other fetch that serves the loop ends too (the links
        // dialog's, the update's).
        SyncCancelScope::EndServedRuns();
        m_closePending = true;
        if (!m_closeRetry.IsRunning()) m_closeRetry.Start(kCloseRetryMs);
        return;
    }
    if (m_Settings.IsOwner() && !m_sessionSaved) EndSession();
    // A close asked for while EndSession told its failures is this one.
    m_closePending = false;
    m_closeRetry.Stop();
    event.Skip();
}

void frmMain::RetryPendingClose(wxTimerEvent&)
{
    if (!m_closePending || IsBeingDeleted()) {
        m_closeRetry.Stop();
        return;
    }
    if (IsInNestedLoop()) {
        KeepEndingBySignal();
        return;
    }
    m_closeRetry.Stop();
    Close(false);
    // As after a signal: the window goes at the next idle step.
    wxWakeUpIdle();
}
