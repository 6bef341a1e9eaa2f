#pragma once
// The YouTube login form: the shared login form (login name, masked
// password, a "Save" box beside each) with its confirmation note.
#include "ui/dialogs/LoginFormDialog.h"

class dlgYoutubeSetting : public LoginFormDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgYoutubeSetting);

public:
    dlgYoutubeSetting() = default;
    dlgYoutubeSetting(wxWindow* parent, wxWindowID id, const wxString& caption,
                      const wxPoint& pos, const wxSize& size, long style);

protected:
    wxString GroupTitle() const override;
    wxString LoginNameCaption() const override;
    void AddSiteRows(wxWindow* group, wxSizer* login) override;
};
