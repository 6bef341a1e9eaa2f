#pragma once
// The NicoNico-Douga login form: the shared login form (login name, masked
// password, a "Save" box beside each) plus the premium-download flag with
// its note.
#include "ui/dialogs/LoginFormDialog.h"

class dlgVistaSetting : public LoginFormDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgVistaSetting);

public:
    enum {
        ID_CHECK_PREMIUM = 10007,
    };

    dlgVistaSetting() = default;
    dlgVistaSetting(wxWindow* parent, wxWindowID id, const wxString& caption,
                    const wxPoint& pos, const wxSize& size, long style);

    wxCheckBox* m_CheckPremium = nullptr;

protected:
    wxString GroupTitle() const override;
    wxString LoginNameCaption() const override;
    void AddSiteRows(wxWindow* group, wxSizer* login) override;
};
