#pragma once
// The NicoNico-Douga login form: login name, masked password, a "Save" box
// beside each and the premium-download flag. Passive: the main window fills
// the public controls from its login record, shows the form modally and
// reads the controls back. Controls that served another system's browser
// exist but stay hidden; m_CheckUseIE still carries its record value.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

class dlgVistaSetting : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgVistaSetting);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_DLGVISTASETTING = 10026,
        ID_TEXT_MAIL = 10027,
        ID_CHECK_SAVE_MAIL = 10028,
        ID_TEXT_PASSWORD = 10029,
        ID_CHECK_SAVE_PASSWORD = 10030,
        ID_CHECK_PREMIUM = 10007,
        ID_CHECK_USE_IE = 10042,
    };

    dlgVistaSetting();
    dlgVistaSetting(wxWindow* parent, wxWindowID id, const wxString& caption,
                    const wxPoint& pos, const wxSize& size, long style);
    ~dlgVistaSetting() override;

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
    wxCheckBox* m_CheckPremium;
    wxCheckBox* m_CheckUseIE;
    wxButton* m_ButtonContinue;
};
