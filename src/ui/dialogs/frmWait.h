#pragma once
// The small frame that says "Wait a moment, please." while the auto update
// downloads the files of a new build. Its one button is never shown: it
// only lends the frame the platform's button colour.
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/icon.h>

class frmWait : public wxFrame {
    wxDECLARE_CLASS(frmWait);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_FRMWAIT = 10086,
        ID_BUTTON_WAIT = 10087,
    };

    frmWait();
    frmWait(wxWindow* parent, wxWindowID id, const wxString& caption,
            const wxPoint& pos, const wxSize& size, long style);
    ~frmWait() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos, const wxSize& size, long style);
    void Init();
    void CreateControls();

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(const wxString&) { return wxNullBitmap; }
    wxIcon GetIconResource(const wxString&) { return wxNullIcon; }

    wxButton* m_ButtonColour;
};
