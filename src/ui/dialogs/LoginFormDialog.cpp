/*
 * Lays out the shared login form inside a centred column. The column holds a titled static box
 * with a login-name field and a masked password field, each with a Save check box beside it,
 * followed by the subclass's own rows. Below the box come a hidden option check box and a Continue
 * button, which is the default button. Subclasses supply the group title, the name caption and the
 * extra rows through virtual calls made from CreateControls. Creation goes through
 * DialogPattern::CreateDialog with Cancel as the escape id.
 */
#include "ui/dialogs/LoginFormDialog.h"

#include <wx/font.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ui/dialogs/DialogPattern.h"

// Registered as abstract because the class has pure virtual members, so no factory can create it.
wxIMPLEMENT_ABSTRACT_CLASS(LoginFormDialog, wxDialog);

wxBEGIN_EVENT_TABLE(LoginFormDialog, wxDialog)
    EVT_BUTTON(wxID_OK, LoginFormDialog::OnOkClick)
wxEND_EVENT_TABLE()

namespace {

wxStaticText* HiddenText(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_STATIC, text);
    // A hidden window takes no space in its sizer, but the control still exists and can be shown
    // later.
    label->Show(false);
    return label;
}

struct SavedField {
    wxTextCtrl* text;
    wxCheckBox* save;
};

// A caption above a 300-pixel text field with its "Save" box beside it,
// made in that order (the tab order).
SavedField AddSavedField(wxWindow* group, wxSizer* login, const wxString& caption, wxWindowID textId,
                         long textStyle, wxWindowID saveId)
{
    login->Add(new wxStaticText(group, wxID_STATIC, caption), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    login->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SavedField field;
    // The caption, the field and the box are created in that order, which fixes the tab order. A
    // height of -1 keeps the control's default height.
    field.text = new wxTextCtrl(group, textId, wxEmptyString, wxDefaultPosition, wxSize(300, -1), textStyle);
    row->Add(field.text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    field.save = new wxCheckBox(group, saveId, _("Save"));
    row->Add(field.save, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return field;
}

}  // namespace

// Only the two-step default constructor exists. Init sets every control pointer to null before
// Create is called.
LoginFormDialog::LoginFormDialog()
{
    Init();
}

bool LoginFormDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                             const wxPoint& pos, const wxSize& size, long style)
{
    // The close box means Cancel, not "Continue".
    return DialogPattern::CreateDialog(this, {DialogPattern::Sizing::FitToSizer, wxID_CANCEL},
                                       parent, id, caption, pos, size, style);
}

void LoginFormDialog::Init()
{
    m_TextMail = nullptr;
    m_CheckSaveMail = nullptr;
    m_TextPassword = nullptr;
    m_CheckSavePassword = nullptr;
    m_CheckUseIE = nullptr;
    m_ButtonContinue = nullptr;
}

void LoginFormDialog::CreateControls()
{
    wxBoxSizer* inner = DialogPattern::SetColumnSizer(this, DialogPattern::ColumnFit::Centred);

    inner->Add(HiddenText(this, _("*This setting refer only when dowonload movie from NicoNico-Douga")),
               0, wxEXPAND | wxALL, 5);
    inner->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // GroupTitle is virtual and is called from CreateControls after construction has finished, so
    // the subclass's override runs.
    auto* login = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, GroupTitle()), wxVERTICAL);
    inner->Add(login, 0, wxEXPAND | wxALL, 5);
    // The group's controls are created as children of the static box, as wxStaticBoxSizer expects.
    wxWindow* group = login->GetStaticBox();

    login->Add(HiddenText(group, _("You must setting, when use IE on hogo mode.")), 0, wxEXPAND | wxALL, 5);
    const SavedField mail = AddSavedField(group, login, LoginNameCaption(), ID_TEXT_MAIL, 0, ID_CHECK_SAVE_MAIL);
    m_TextMail = mail.text;
    m_CheckSaveMail = mail.save;
    const SavedField password =
        AddSavedField(group, login, _("Password"), ID_TEXT_PASSWORD, wxTE_PASSWORD, ID_CHECK_SAVE_PASSWORD);
    m_TextPassword = password.text;
    m_CheckSavePassword = password.save;
    login->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    AddSiteRows(group, login);

    inner->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_CheckUseIE = new wxCheckBox(this, ID_CHECK_USE_IE, _("Check when disable IE hogo mode."));
    m_CheckUseIE->Show(false);
    inner->Add(m_CheckUseIE, 0, wxEXPAND | wxALL, 5);
    wxStaticText* warning = HiddenText(this, _("Cannot download if you check"));
    warning->SetFont(wxFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Tahoma"));
    inner->Add(warning, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    inner->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    buttons->Add(HiddenText(this, _("Your Computer's OS is not Vista. Notting to do.")), 0,
                 wxALIGN_BOTTOM | wxALL, 5);
    buttons->Add(50, 5, 0, wxEXPAND | wxALL, 5);
    m_ButtonContinue = new wxButton(this, wxID_OK, _("Continue"));
    // Return in a field continues.
    m_ButtonContinue->SetDefault();
    buttons->Add(m_ButtonContinue, 0, wxALIGN_BOTTOM | wxALL, 5);
}

void LoginFormDialog::OnOkClick(wxCommandEvent& event)
{
    // Skip lets wxDialog's own OK handling run after this handler, which ends the modal loop with
    // wxID_OK.
    event.Skip();
}
