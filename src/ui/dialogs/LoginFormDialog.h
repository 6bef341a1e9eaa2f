#pragma once
// What the two login forms share: a titled login group with the login name
// and the masked password, a "Save" box beside each, the site's own rows at
// the group's foot, and "Continue". Passive: the main window fills the
// public controls from its login record, shows the form modally and reads
// the controls back. The close box means Cancel. Controls that served
// another system's browser exist but stay hidden; m_CheckUseIE still
// carries its record value.
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

class LoginFormDialog : public wxDialog {
    wxDECLARE_ABSTRACT_CLASS(LoginFormDialog);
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

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos, const wxSize& size, long style);
    void Init();
    void CreateControls();

    void OnOkClick(wxCommandEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(const wxString&) { return wxNullBitmap; }
    wxIcon GetIconResource(const wxString&) { return wxNullIcon; }

    wxTextCtrl* m_TextMail;
    wxCheckBox* m_CheckSaveMail;
    wxTextCtrl* m_TextPassword;
    wxCheckBox* m_CheckSavePassword;
    wxCheckBox* m_CheckUseIE;
    wxButton* m_ButtonContinue;

protected:
    LoginFormDialog();

    // The site's texts: the login group's title and the login name's caption.
    virtual wxString GroupTitle() const = 0;
    virtual wxString LoginNameCaption() const = 0;
    // The site's rows at the foot of the login group, below a spacer.
    virtual void AddSiteRows(wxWindow* group, wxSizer* login) = 0;
};
