/*
 * Supplies the YouTube variant of LoginFormDialog: its group title, a plain login-name caption and
 * one extra note row under the login fields.
 */
#include "ui/dialogs/dlgYoutubeSetting.h"

#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgYoutubeSetting, LoginFormDialog);

dlgYoutubeSetting::dlgYoutubeSetting(wxWindow* parent, wxWindowID id, const wxString& caption,
                                     const wxPoint& pos, const wxSize& size, long style)
{
    // Called from this constructor's body, so the virtual hooks below resolve to this class.
    Create(parent, id, caption, pos, size, style);
}

wxString dlgYoutubeSetting::GroupTitle() const
{
    return _("Youtube Login Settings");
}

wxString dlgYoutubeSetting::LoginNameCaption() const
{
    return _("Login Name");
}

void dlgYoutubeSetting::AddSiteRows(wxWindow* group, wxSizer* login)
{
    login->Add(new wxStaticText(group, wxID_STATIC, _("*Necessary for Confirmation")), 0, wxALL, 5);
}
