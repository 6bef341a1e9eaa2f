#pragma once
// "Add links from page": picks video links out of a web page with the link
// rules of "rules.txt", shows them in a grid and adds the marked ones to the
// main window's batch list. Reaches the main window only through
// MainWindowHost.
#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/icon.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

class LinksFetcher;
class SyncCancelScope;
struct LinkRule;
class MainWindowHost;

class dlgLinks : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgLinks);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_DLGLINKS = 10071,
        ID_TEXTCTRL_PAGE_URL = 10072,
        ID_BUTTON_UPDATE = 10073,
        ID_GRID_LINKS = 10074,
        ID_BUTTON_DESELECTALL = 10075,
        ID_STATUSBAR_LINKS = 10076,
    };
    // Grid columns.
    enum { COL_MARK = 0, COL_SITE = 1, COL_ID = 2, COL_TITLE = 3 };

    dlgLinks();
    dlgLinks(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
             const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void Init();
    void CreateControls();

    void OnButtonUpdateClick(wxCommandEvent& event);
    void OnCellLeftClick(wxGridEvent& event);
    void OnLeftDClick(wxGridEvent& event);
    void OnSelectallClick(wxCommandEvent& event);
    void OnDeselectallClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    // Cancel and the close box end the dialog; during an update they end
    // the update's fetch at once, and the dialog when the update has returned.
    void OnCancelClick(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    // A text dropped on the page field (DnDTextLinks): it replaces the field.
    bool AddDownloadEntryLinks(const wxString& text);

    // The rule for a page URL from "rules.txt" in the data folder; false
    // when the file cannot be read.
    static bool getRules(wxString url, wxString* site, wxString* mode, wxString* pattern,
                         wxArrayString* patterns);
    // One line split into fresh fields.
    static bool getRulesFromLine(wxString line, wxString* site, wxString* mode, wxString* pattern,
                                 wxArrayString* patterns);

    // One update: login, fetch, extraction.
    void GetLink();
    void GridUpdateVidTitle(wxString& text, wxString& site, wxString& mode, wxArrayString& patterns);
    void GridUpdateVid(wxString& text);
    void GridShow(bool withTitles, wxString site, wxArrayString& ids, wxArrayString& titles);
    void GetTitlesFromWeb();
    void BrowserControl(int row);
    void BrowserControlUrl(wxString url);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(const wxString&) { return wxNullBitmap; }
    wxIcon GetIconResource(const wxString&) { return wxNullIcon; }

    wxTextCtrl* m_TextPageURL;
    wxButton* m_ButtonUpdate;
    wxStaticText* m_StaticLinkHits;
    wxGrid* m_GridLinks;
    wxButton* m_ButtonSelectAll;
    wxButton* m_ButtonDeselectAll;
    wxButton* m_ButtonLinksCancel;
    wxButton* m_ButtonAddToList;
    wxStatusBar* m_StatusBarLinks;

private:
    void CreateGrid();
    void EnableInputs(bool enable);
    void LoginYouTube(LinksFetcher& fetcher, MainWindowHost* host);
    void LoginNico(LinksFetcher& fetcher, MainWindowHost* host);
    // The watch URL of a row's video; empty for a row of another site.
    wxString WatchUrlOfRow(int row) const;
    bool HasId(const wxString& id) const;
    void EndDialog(int code);

    // The control that had the keyboard before the inputs were disabled: a
    // disabled control loses it, and without a focus the dialog hears no
    // key (Escape, Return) until the user tabs into it again.
    wxWindow* m_focusBeforeWait = nullptr;
    // Ends a running update: its fetch now, the dialog once it has returned.
    void CancelUpdate();
    // True once Cancel, the close box or the session's end ended the update.
    bool UpdateCancelled() const;
    // The ids (and titles) of the fetched page in the grid.
    void ShowLinks(const LinkRule& rule, wxString& text);

    // An update is running: its fetches and login pauses serve the event loop.
    bool m_updating = false;
    // Set by Cancel or the close box during an update; the update's scope
    // watches it.
    int m_updateCancelled = 0;
    const SyncCancelScope* m_updateScope = nullptr;
};
