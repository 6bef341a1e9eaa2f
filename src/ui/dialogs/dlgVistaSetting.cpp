/*
 * Supplies the NicoNico variant of LoginFormDialog: a group title, a login-name caption that asks
 * for an e-mail address, and extra rows holding the premium checkbox and its relogin note.
 * m_CheckPremium stays null until AddSiteRows runs.
 */
#include "ui/dialogs/dlgVistaSetting.h"

#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgVistaSetting, LoginFormDialog);

dlgVistaSetting::dlgVistaSetting(wxWindow* parent, wxWindowID id, const wxString& caption,
                                 const wxPoint& pos, const wxSize& size, long style)
{
    // Create is called from this constructor's body, so the virtual hooks below already resolve to
    // this class's overrides.
    Create(parent, id, caption, pos, size, style);
}

wxString dlgVistaSetting::GroupTitle() const
{
    return _("NicoNico Login Settings");
}

wxString dlgVistaSetting::LoginNameCaption() const
{
    return _("Login Name (E-Mail Address)");
}

void dlgVistaSetting::AddSiteRows(wxWindow* group, wxSizer* login)
{
    m_CheckPremium = new wxCheckBox(group, ID_CHECK_PREMIUM, _("Non-Economy download (only for Premium members)"));
    // No bottom border, so the note sits directly under the checkbox.
    login->Add(m_CheckPremium, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    login->Add(new wxStaticText(group, wxID_STATIC, _("*If checked, You must relogin in browser.")), 0, wxALL, 5);
}
