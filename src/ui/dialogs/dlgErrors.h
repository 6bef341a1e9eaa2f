#pragma once
// The modal list of the failures of a download run, shown when a run ends
// with a non-empty error list. The list is plain text, one entry a line.
#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/textctrl.h>

class dlgErrors : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgErrors);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_DLGERRORS = 10043,
        ID_TEXT_ERRORS = 10084,
    };

    dlgErrors();
    dlgErrors(wxWindow* parent, wxWindowID id, const wxString& caption,
              const wxPoint& pos, const wxSize& size, long style);
    ~dlgErrors() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos, const wxSize& size, long style);
    void Init();
    void CreateControls();

    // Every entry in order, each followed by a line end.
    void ShowErrors(const wxArrayString& errors);

    void OnCloseClick(wxCommandEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(const wxString&) { return wxNullBitmap; }
    wxIcon GetIconResource(const wxString&) { return wxNullIcon; }

    wxTextCtrl* m_TextErrors;
};
