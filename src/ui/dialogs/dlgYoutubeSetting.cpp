#include "ui/dialogs/dlgYoutubeSetting.h"

#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ui/dialogs/DialogPattern.h"

wxIMPLEMENT_DYNAMIC_CLASS(dlgYoutubeSetting, wxDialog);

wxBEGIN_EVENT_TABLE(dlgYoutubeSetting, wxDialog)
    EVT_BUTTON(wxID_OK, dlgYoutubeSetting::OnOkClick)
wxEND_EVENT_TABLE()

namespace {

wxStaticText* HiddenText(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_STATIC, text);
    label->Show(false);
    return label;
}

}  // namespace

dlgYoutubeSetting::dlgYoutubeSetting()
{
    Init();
}

dlgYoutubeSetting::dlgYoutubeSetting(wxWindow* parent, wxWindowID id, const wxString& caption,
                                 const wxPoint& pos, const wxSize& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
}

dlgYoutubeSetting::~dlgYoutubeSetting() = default;

bool dlgYoutubeSetting::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                             const wxPoint& pos, const wxSize& size, long style)
{
    DialogPattern::BeginCreate(this);
    if (!wxDialog::Create(parent, id, caption, pos, size, style))
        return false;
    CreateControls();
    // The close box means Cancel, not "Continue".
    SetEscapeId(wxID_CANCEL);
    DialogPattern::FinishCreate(this, DialogPattern::Sizing::FitToSizer);
    return true;
}

void dlgYoutubeSetting::Init()
{
    m_TextMail = nullptr;
    m_CheckSaveMail = nullptr;
    m_TextPassword = nullptr;
    m_CheckSavePassword = nullptr;
    m_CheckUseIE = nullptr;
    m_ButtonContinue = nullptr;
}

void dlgYoutubeSetting::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    top->Add(inner, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    inner->Add(HiddenText(this, _("*This setting refer only when dowonload movie from NicoNico-Douga")),
               0, wxEXPAND | wxALL, 5);
    inner->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* box = new wxStaticBox(this, wxID_ANY, _("Youtube Login Settings"));
    auto* login = new wxStaticBoxSizer(box, wxVERTICAL);
    inner->Add(login, 0, wxEXPAND | wxALL, 5);
    wxWindow* group = login->GetStaticBox();

    login->Add(HiddenText(group, _("You must setting, when use IE on hogo mode.")), 0, wxEXPAND | wxALL, 5);
    login->Add(new wxStaticText(group, wxID_STATIC, _("Login Name")), 0,
               wxLEFT | wxRIGHT | wxTOP, 5);
    auto* mailRow = new wxBoxSizer(wxHORIZONTAL);
    login->Add(mailRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_TextMail = new wxTextCtrl(group, ID_TEXT_MAIL, wxEmptyString, wxDefaultPosition, wxSize(300, -1));
    mailRow->Add(m_TextMail, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_CheckSaveMail = new wxCheckBox(group, ID_CHECK_SAVE_MAIL, _("Save"));
    mailRow->Add(m_CheckSaveMail, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    login->Add(new wxStaticText(group, wxID_STATIC, _("Password")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    auto* passRow = new wxBoxSizer(wxHORIZONTAL);
    login->Add(passRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_TextPassword = new wxTextCtrl(group, ID_TEXT_PASSWORD, wxEmptyString, wxDefaultPosition,
                                    wxSize(300, -1), wxTE_PASSWORD);
    passRow->Add(m_TextPassword, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_CheckSavePassword = new wxCheckBox(group, ID_CHECK_SAVE_PASSWORD, _("Save"));
    passRow->Add(m_CheckSavePassword, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    login->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    login->Add(new wxStaticText(group, wxID_STATIC, _("*Necessary for Confirmation")), 0, wxALL, 5);

    m_CheckUseIE = new wxCheckBox(this, ID_CHECK_USE_IE, _("Check when disable IE hogo mode."));
    m_CheckUseIE->Show(false);
    inner->Add(m_CheckUseIE, 0, wxEXPAND | wxALL, 5);
    wxStaticText* warning = HiddenText(this, _("Cannot download if you check"));
    warning->SetFont(wxFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Tahoma"));
    inner->Add(warning, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    inner->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    inner->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    buttons->Add(HiddenText(this, _("Your Computer's OS is not Vista. Notting to do.")), 0,
                 wxALIGN_BOTTOM | wxALL, 5);
    buttons->Add(50, 5, 0, wxEXPAND | wxALL, 5);
    m_ButtonContinue = new wxButton(this, wxID_OK, _("Continue"));
    buttons->Add(m_ButtonContinue, 0, wxALIGN_BOTTOM | wxALL, 5);
}

void dlgYoutubeSetting::OnOkClick(wxCommandEvent& event)
{
    event.Skip();
}

wxBitmap dlgYoutubeSetting::GetBitmapResource(const wxString& WXUNUSED(name))
{
    return wxNullBitmap;
}

wxIcon dlgYoutubeSetting::GetIconResource(const wxString& WXUNUSED(name))
{
    return wxNullIcon;
}
