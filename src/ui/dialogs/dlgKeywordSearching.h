#pragma once
// The modeless progress box that stands over the main window while a keyword
// search runs. The search engine posts its messages (ID_CURL_DOWNLOAD_MESSAGE)
// to this box, which shows them as its label; Cancel (or closing the box from
// the window manager, or Escape) queues one ID_KEYWORD_SEARCH_CANCEL on the
// parent window and hides the box, so the same box serves every search.
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/stattext.h>

class dlgKeywordSearching : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgKeywordSearching);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_DLGKEYWORDSEARCHING = 10045,
        ID_BUTTON_SEARCH_CANCEL = 10048,
    };

    dlgKeywordSearching();
    dlgKeywordSearching(wxWindow* parent, wxWindowID id, const wxString& caption,
                        const wxPoint& pos, const wxSize& size, long style);
    ~dlgKeywordSearching() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos, const wxSize& size, long style);
    void Init();
    void CreateControls();

    // Shows the box for a new search.
    void ShowForSearch();

    void OnSearchCancelClick(wxCommandEvent& event);
    void OnCurlDownloadMessage(wxCommandEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(const wxString&) { return wxNullBitmap; }
    wxIcon GetIconResource(const wxString&) { return wxNullIcon; }

    wxStaticText* m_StaticMessage;
    wxButton* m_ButtonSearchCancel;
    wxWindow* m_ParentWindow;  // not owned: receives the cancel notification

private:
    void OnCloseWindow(wxCloseEvent& event);
};
