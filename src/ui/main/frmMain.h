#pragma once
// The application's only main window: owner of the settings, the engines,
// the stores and the records, and the host the engines report to.
//
// Its code is split by concern:
//   frmMain.cpp         construction, shut-down, the event table, close guard
//   frmMainSettings.cpp the settings keys and the saved passwords
//   frmMainLayout.cpp   the controls (CreateControls) and the layout handlers
//   frmMainHost.cpp     the operations of MainWindowHost
//   frmMainTempFiles.cpp  removal of the temporary files
//   frmMainRun.cpp      download and conversion orchestration
//   frmMainSearch.cpp   the search page and its grid
//   frmMainMenus.cpp    menus, setting forms and the update routine
//   frmMainBrowser.cpp  browser integration and the drop targets
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <wx/arrstr.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "core/MainWindowHost.h"
#include "core/WriteFailure.h"
#include "engine/CurlParam.h"
#include "ui/main/KeyboardFocus.h"
#include "ui/main/SettingsFile.h"

class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxGenericStaticBitmap;
class wxGrid;
class wxGridEvent;
class wxMenu;
class wxNotebook;
class wxBookCtrlEvent;
class wxStaticBitmap;
class wxStaticBoxSizer;
class wxSizer;
class wxStaticText;
class wxStatusBar;
class wxTextCtrl;

class AppVersion;
class CurlDownloader;
struct DigestParam;
class FFmpegConverter;
class KeywordDB;
struct NetworkParam;
struct NicoLoginParam;
class ReadTransCoding;
class ServerDefinedParam;
class SyncTimer;
class VideoDB;
class WatcherRegistry;
struct YoutubeLoginParam;
class dlgKeywordSearching;

class frmMain : public wxFrame, public MainWindowHost {
    wxDECLARE_CLASS(frmMain);
    wxDECLARE_EVENT_TABLE();

public:
    // Control ids.
    enum {
        ID_NOTEMAIN = 10000,
        ID_MENUITEM_INITIALIZE_SETTING = 10001,
        ID_MENUITEM_DIGEST_PHOTO = 10002,
        ID_MENUITEM_NICO_LOGIN_SETTING = 10003,
        ID_MENUITEM_QUIT = 10004,
        ID_MENUITEM_MANUAL = 10005,
        ID_MENUITEM_UPDATE = 10006,
        ID_BITMAP_LOGO_PSP = 10007,
        ID_CHOICE_SPACE_CHAR = 10008,
        ID_MENUITEM_SUPPORT = 10009,
        ID_CHECK_SYNC = 10010,
        ID_CHECK_SYNC2 = 10011,
        ID_PANEL_SIMPLE = 10020,
        ID_TEXT_URL = 10031,
        ID_BUTTON_SYNC_BROWSER2 = 10032,
        ID_TEXT_MOVIE_INFO = 10033,
        ID_PANEL_BATCH = 10034,
        ID_TEXT_URL2 = 10035,
        ID_BUTTON_SYNC_BROWSER = 10036,
        ID_BUTTON_ADD_BATCH_DOWNLOAD_LIST = 10037,
        ID_COMBOBOX_SEARCH_WORDS = 10038,
        ID_BUTTON_CLEAR = 10039,
        ID_PANEL_SEARCH = 10040,
        ID_BUTTON_SEARCH_NICO = 10041,
        ID_GRID_RESULT = 10044,
        ID_DLG_KEYWORD_SEARCHING = 10045,
        ID_CHOICE_SORT = 10046,
        ID_CHOICE_BATCH_DOWNLOAD_COUNTS = 10047,
        ID_TEXT_OUTPUT_FOLDER = 10049,
        ID_BUTTON_FOLDER_SELECT = 10050,
        ID_CHOICE_OUTPUT_FORMAT = 10051,
        ID_CHOICE_FILE_NAME_FORMAT = 10052,
        ID_CHECK_SAVE_FLV = 10053,
        ID_CHECK_DIGEST_PHOTO = 10054,
        ID_BUTTON_CANCEL = 10055,
        ID_BUTTON_START = 10056,
        ID_BUTTON_SEARCH_YOUTUBE = 10057,
        ID_BITMAP_THUMBNAIL = 10059,
        ID_MENUITEM_PROXY = 10063,
        ID_BUTTON_MOVIE_PLAY = 10064,
        ID_BITMAP_LOGO = 10065,
        ID_BITMAP_LOGO_IPOD = 10066,
        ID_MENUITEM_YOUTUBE_LOGIN_SETTING = 10067,
        ID_STATUSBAR = 10069,
        ID_CHOICE_YOUTUBE_QUALITY = 10070,
        ID_BUTTON_ADD_LINKS_FROM_PAGE = 10079,
        ID_TEXT_LITE_URL = 10081,
        ID_CHECK_KEEP_ASPECT = 10082,
        ID_TEXT_BATCH_LIST = 10083,
    };

    frmMain();
    frmMain(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
            long style);
    ~frmMain() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    void Init();

    // ---- Layout (frmMainLayout.cpp) ----
    void CreateControls();
    static bool ShowToolTips();
    // One of the ten picture names, read from the working folder; any other
    // name (letter case counts) gives an empty bitmap.
    wxBitmap GetBitmapResource(const wxString& name);
    wxIcon GetIconResource(const wxString& name);
    void OnNoteMainPageChanged(wxBookCtrlEvent& event);
    void OnSize(wxSizeEvent& event);
    // The default button of the page shown: Rec Start on pages 0 and 1, the
    // search button of the stored result's site on page 2.
    void ApplyDefaultButtonRule();

    // ---- Settings and shut-down (frmMain.cpp, frmMainSettings.cpp) ----
    void ReadSettings();
    // Every key into Config; the saved passwords into the keyring.
    void WriteSettingKeys();
    void SavePasswords();
    // Tells the user, once per process, that saved passwords are kept for
    // this session only because no keyring answers.
    static void TellOnceCredentialStoreUnavailable();

    // Keeps the window from being destroyed while a nested event loop (a
    // search, a wait) runs inside one of its handlers: a close asked for
    // meanwhile cancels a download run (as Stop does) and a search (as its
    // Cancel does) and is carried out once the last guard has ended. A
    // modal window or a message box that shows holds the close up alike.
    class NestedLoopGuard {
    public:
        explicit NestedLoopGuard(frmMain* window);
        ~NestedLoopGuard();
        NestedLoopGuard(const NestedLoopGuard&) = delete;
        NestedLoopGuard& operator=(const NestedLoopGuard&) = delete;

    private:
        frmMain* m_window;
    };
    bool IsInNestedLoop() const;
    void OnCloseWindow(wxCloseEvent& event);

    // ---- What the session keeps and how it ends (frmMainSession.cpp) ----
    // Writes the search result, the keyword history and the settings file
    // (and the saved passwords when asked); a file whose text did not
    // change is not written. Returns what could not be written.
    std::vector<WriteFailure> SaveSessionFiles(bool passwords);
    // Tells the files that could not be written, each with its whole path:
    // in one box, or on standard error when no one can answer a box (the
    // session ends by a signal, or the window is already going), there each
    // failure once.
    void TellUnwrittenFiles(const std::vector<WriteFailure>& failures, bool canAsk = true);
    // What a finished search brought is on disk when it ends: a display
    // that goes away ends the process without a close.
    void SaveAfterSearch();
    // A setting form has closed: the settings file now, and the saved
    // passwords after a login form.
    void SaveAfterSettingForm(bool passwords);
    // The close's work while the window still shows: the running work
    // ends, the session's files are written and their failures told.
    void EndSession();
    // The display went away and the process is about to end: the children
    // end, the partial download and the temporary files go, as at a close;
    // no control is touched and no window state is written.
    void EndOnLostDisplay();
    // SIGTERM, SIGHUP and SIGINT close the window as its close box does: a
    // search under way is cancelled, modal windows end first (the native
    // ones and message boxes included) and no box shows from then on.
    void InstallEndSignals();
    void OnEndSignal();
    // While a close asked for by a signal waits for a nested loop: modal
    // windows or a search that came up meanwhile end too.
    void KeepEndingBySignal();

    // ---- MainWindowHost (frmMainHost.cpp) ----
    int GetYouTubeQualitySelection() const override;
    void SetDownloadedFile(const wxString& path) override;
    void SetOutputFile(const wxString& path) override;
    void ShowHDMark(bool show) override;
    void EnableStopButton(bool enable) override;
    void SetStatusText0(const wxString& text) override;
    void AppendErrorList(const wxString& line) override;
    ServerDefinedParam* GetServerDefinedParam() override;
    wxString GetNicoMail() const override;
    wxString GetNicoPass() const override;
    wxString GetYoutubeMail() const override;
    wxString GetYoutubePass() const override;
    void SelectBatchPage() override;
    bool AskQuestion(const wxString& message, const wxString& caption) override;
    void ShowMessage(const wxString& message, const wxString& caption) override;
    wxEvtHandler* GetNotificationTarget() override;
    bool ServeEventsUntil(const std::function<bool()>& done, int timeoutMs) override;

    // ---- Download and conversion orchestration (frmMainRun.cpp) ----
    void OnButtonStartClick(wxCommandEvent& event);
    void OnButtonCancelClick(wxCommandEvent& event);
    void CancelProc();
    // What Stop does to the run, without its status line and controls: the
    // engines are cancelled and the run's late reports ignored.
    void CancelDownloadRun();
    void DownloadSimple(wxString url);
    void OnCurlDownloadStart(wxCommandEvent& event);
    void OnCurlDownloadComplete(wxCommandEvent& event);
    void OnCurlDownloadError(wxCommandEvent& event);
    void OnCurlDownloadMessage(wxCommandEvent& event);
    void OnCurlDownloadExit(wxCommandEvent& event);
    void OnCurlDownloadTimer(wxCommandEvent& event);
    void OnFFMpegConvertStart(wxCommandEvent& event);
    void OnFFMpegConvertComplete(wxCommandEvent& event);
    void OnFFMpegConvertError(wxCommandEvent& event);
    void OnFFMpegConvertMessage(wxCommandEvent& event);
    void OnFFMpegConvertExit(wxCommandEvent& event);
    void OnFFmpegConvertTimer(wxCommandEvent& event);
    void OnKeywordSearchCancel(wxCommandEvent& event);
    void OnYouTubeCheckHD(wxCommandEvent& event);
    // The "Use YouTube HD Check" setting.
    bool UseYouTubeHDCheck() const;
    void EnableGUI(bool enable);
    void ShowStatus(const wxString& text) override;
    bool AddDownloadEntry(const wxString& text);
    bool AddDownloadEntryBatch(const wxString& text) override;
    void OnButtonAddBatchDownloadListClick(wxCommandEvent& event);
    void OnButtonClearClick(wxCommandEvent& event);
    void OnChoiceOutputFormatSelected(wxCommandEvent& event);
    void OnBitmapbuttonMovieplayClick(wxCommandEvent& event);

    // ---- Temporary files (frmMainTempFiles.cpp) ----
    // Files of the current item: "<m_CurrentBase>.*" in the temp folder.
    void RemoveTempFiles();
    // Every file in the temp folder, then the relay script; without the
    // instance lock only this process's own temporary files and the
    // current item's.
    void RemoveTempFilesAll();

    // ---- Search page and results grid (frmMainSearch.cpp) ----
    void OnButtonStartSearchClick(wxCommandEvent& event);
    void OnComboboxSearchWordsSelected(wxCommandEvent& event);
    void OnChoiceSortSelected(wxCommandEvent& event);
    void OnChoiceSpaceCharSelected(wxCommandEvent& event);
    void OnChoiceBatchDownloadCountsSelected(wxCommandEvent& event);
    void OnCellLeftClick(wxGridEvent& event);
    void OnLeftDClick(wxGridEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void DownloadSearchedItems(CurlDownloader* engine, CurlParam::VideoSiteType site, const wxArrayString* keywords);
    void ViewSearchDataGrid();
    void AutoSelectDownloads();
    wxString CreateEtsuransuString(wxString count);
    void BrowserControl(int row);
    void BrowserControlUrl(wxString url);

    // ---- Menus, dialog glue and the update routine (frmMainMenus.cpp) ----
    void OnMenuitemYoutubeLoginSettingClick(wxCommandEvent& event);
    void OnMenuitemNicoLoginSettingClick(wxCommandEvent& event);
    void OnMenuiteDigestPhotoClick(wxCommandEvent& event);
    void OnMenuitemProxyClick(wxCommandEvent& event);
    void OnMenuitemInitializeSettingClick(wxCommandEvent& event);
    void OnMenuitemQuitClick(wxCommandEvent& event);
    void OnMenuitemManualClick(wxCommandEvent& event);
    void OnMenuitemSupportClick(wxCommandEvent& event);
    void OnMenuitemUpdateClick(wxCommandEvent& event);
    void OnAboutClick(wxCommandEvent& event);
    void OnButtonFolderSelectClick(wxCommandEvent& event);
    void OnButtonAddLinksFromPageClick(wxCommandEvent& event);
    void MenuitemVistaSetting();
    void MenuitemYoutubeSetting();
    void UpdateProc();

    // ---- Browser integration (frmMainBrowser.cpp) ----
    void UseSafari(const wxString& url) override;
    void OnButtonSyncBrowserClick(wxCommandEvent& event);
    void OnButtonSyncBrowser2Click(wxCommandEvent& event);
    void OnCheckSyncClick(wxCommandEvent& event);
    void OnCheckSync2Click(wxCommandEvent& event);

    // ---- What the window owns ----
    // Destroyed in reverse order of declaration, after the destructor has
    // ended the running work and written the settings: the one-shot
    // watchers (which the destructor empties before anything else), the
    // site rules, the converter, both download engines (a running transfer
    // is cancelled), the transcoding table, the store, the progress box, the
    // keyword history (which writes its file), the sync timer, the setting
    // records and the version, and last the settings object, which writes
    // the settings file.
    SettingsFile::Scope m_Settings;
    std::unique_ptr<AppVersion> m_AppVersion;
    std::unique_ptr<NetworkParam> m_NetworkParam;
    std::unique_ptr<DigestParam> m_DigestParam;
    std::unique_ptr<YoutubeLoginParam> m_YoutubeLoginParam;
    std::unique_ptr<NicoLoginParam> m_NicoLoginParam;
    std::unique_ptr<SyncTimer> m_SyncTimer;
    std::unique_ptr<KeywordDB> m_KeywordDB;
    std::unique_ptr<dlgKeywordSearching> m_SearchingDialog;
    std::unique_ptr<VideoDB> m_VideoDB;
    std::unique_ptr<ReadTransCoding> m_TransCoding;
    std::unique_ptr<CurlDownloader> m_Downloader;
    std::unique_ptr<CurlDownloader> m_SearchDownloader;
    std::unique_ptr<FFmpegConverter> m_Converter;
    std::unique_ptr<ServerDefinedParam> m_ServerDefinedParam;
    std::unique_ptr<WatcherRegistry> m_Watchers;

    // ---- Run and search state ----
    wxString m_CurrentBase;
    wxString m_OutputFile;
    wxArrayString m_Queue;
    unsigned m_QueueIndex;
    int m_KeywordCount;
    int m_Cancelled;
    wxString m_ToolName;
    wxString m_DownloadedExt;
    int m_Mode;
    int m_SearchSite;
    wxString m_DownloadedFile;
    wxArrayString m_ErrorList;

    // ---- Controls (owned by the window tree) ----
    wxMenu* m_MenuFile;
    wxMenu* m_MenuHelp;
    wxBoxSizer* m_SizerFrame;
    wxBoxSizer* m_SizerBody;
    wxStaticBoxSizer* m_SizerLiteURL;
    wxButton* m_ButtonAddLinksFromPage;
    wxStaticBitmap* m_BitmapLogo;
    wxStaticBitmap* m_BitmapLogoPSP;
    wxStaticBitmap* m_BitmapLogoiPod;
    wxNotebook* m_NoteMain;
    // Page 0, "Simple Download".
    wxStaticText* m_StaticTitle;
    wxTextCtrl* m_TextURL;
    wxButton* m_ButtonSyncBrowser;
    wxCheckBox* m_CheckSync;
    wxTextCtrl* m_TextMovieInfo;
    // Page 1, "Batch Download".
    wxStaticText* m_StaticTitle2;
    wxTextCtrl* m_TextURL2;
    wxButton* m_ButtonSyncBrowser2;
    wxCheckBox* m_CheckSync2;
    wxButton* m_ButtonAddBatchDownloadList;
    wxTextCtrl* m_TextBatchList;
    wxButton* m_ButtonClear;
    // Page 2, "Retrieval Download".
    wxComboBox* m_ComboboxSearchWords;
    wxChoice* m_ChoiceSpaceChar;
    wxButton* m_ButtonSearchNico;
    wxGenericStaticBitmap* m_BitmapSearchNicoMark;
    wxButton* m_ButtonSearchYouTube;
    wxGenericStaticBitmap* m_BitmapSearchYouTubeMark;
    wxChoice* m_ChoiceSort;
    wxChoice* m_ChoiceBatchDownloadCounts;
    wxStaticText* m_StaticHits;
    wxGenericStaticBitmap* m_BitmapThumbnail;
    wxGrid* m_GridResult;
    // The hidden Lite Movie URL box.
    wxTextCtrl* m_TextLiteURL;
    // Output group.
    wxTextCtrl* m_TextOutputFolder;
    wxBitmapButton* m_ButtonFolderSelect;
    wxBitmapButton* m_ButtonMoviePlay;
    wxChoice* m_ChoiceOutputFormat;
    wxChoice* m_ChoiceFileNameFormat;
    wxStaticBitmap* m_BitmapHD;
    wxChoice* m_ChoiceYouTubeQuality;
    wxBitmapButton* m_ButtonCancel;
    wxBitmapButton* m_ButtonStart;
    wxCheckBox* m_CheckSaveFLV;
    wxCheckBox* m_CheckKeepAspect;
    wxCheckBox* m_CheckDigestPhoto;
    wxStatusBar* m_StatusBar;

private:
    // Layout pieces.
    wxWindow* CreateSimplePage();
    wxWindow* CreateBatchPage();
    wxWindow* CreateSearchPage();
    void AddSearchButton(wxWindow* page, wxSizer* row, wxWindowID id, const wxString& label, const wxString& tip,
                         wxButton** button, wxGenericStaticBitmap** mark);
    void CreateOutputGroup();
    void FillBatchDownloadCounts();
    void SetUpResultGridColumns();
    // A search's failure on the status line and in the title; the next
    // search puts back what it covered, where it still shows.
    void ShowSearchFailure(const wxString& failure);
    void ClearSearchFailure();

    void InitMembers();
    // Construction steps.
    void CreateOwnedObjects();
    void FillFixedChoices();
    void BootstrapLinkRules();
    void RestoreStoredSearchResult();
    void WriteHomeFolderFile();
    void TakeStartArguments();
    // Names in the status bar the files read at start that held text it
    // could not read (left out, or replaced by U+FFFD).
    void ReportUnreadableFiles();
    // Shut-down steps.
    void CancelRunningWork();
    bool SaveSearchResult(WriteFailure* failure = nullptr);
    void RetryPendingClose(wxTimerEvent& event);

    // Whether the credential store answered for each site at start-up.
    bool m_NicoPassKnown = false;
    bool m_YoutubePassKnown = false;
    int m_nestedLoops = 0;
    bool m_closePending = false;
    // The close has written the session's files.
    bool m_sessionSaved = false;
    // The session ends by a signal.
    bool m_endedBySignal = false;
    // The failures told on standard error: each once, though the same file
    // fails again when a setting form and then the close write it.
    std::set<wxString> m_toldOnStderr;
    // The control that had the keyboard when a run disabled the controls.
    KeyboardFocus m_runFocus;
    // What a search's failure text covered on the status line and in the
    // title.
    struct CoveredByFailure {
        wxString failure, status, title;
    };
    std::optional<CoveredByFailure> m_coveredByFailure;
    wxTimer m_closeRetry;
};
