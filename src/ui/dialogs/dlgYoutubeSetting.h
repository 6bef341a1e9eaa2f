#pragma once
// The YouTube login form: login name and masked password, a "Save" box
// beside each. Passive: the main window fills the public controls from its
// login record, shows the form modally and reads the controls back.
// Controls that served another system's browser exist but stay hidden.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

class dlgYoutubeSetting : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgYoutubeSetting);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_DLGVISTASETTING = 10026,
        ID_TEXT_MAIL = 10027,
        ID_CHECK_SAVE_MAIL = 10028,
        ID_TEXT_PASSWORD = 10029,
        ID_CHECK_SAVE_PASSWORD = 10030,
        ID_CHECK_USE_IE = 10042,
    };

    dlgYoutubeSetting();
    dlgYoutubeSetting(wxWindow* parent, wxWindowID id, const wxString& caption,
                    const wxPoint& pos, const wxSize& size, long style);
    ~dlgYoutubeSetting() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos, const wxSize& size, long style);
    void Init();
    void CreateControls();

    void OnOkClick(wxCommandEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(const wxString& name);
    wxIcon GetIconResource(const wxString& name);

    wxTextCtrl* m_TextMail;
    wxCheckBox* m_CheckSaveMail;
    wxTextCtrl* m_TextPassword;
    wxCheckBox* m_CheckSavePassword;
    wxCheckBox* m_CheckUseIE;
    wxButton* m_ButtonContinue;
};
