/*
 * Builds the network settings dialog and checks it before it may close. CreateControls stacks
 * three static-box groups and a Close button in one vertical sizer; the IE toolbar group is
 * created but hidden and takes no room. UpdateGUI ties the enabled state of the address and port
 * fields to the proxy checkbox. Close, Cancel and the close box all go through AcceptsAddress,
 * which warns and keeps the dialog open while the address holds user information. Only a close
 * event that cannot be vetoed gets past it.
 */
#include "ui/dialogs/dlgProxy.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include "ui/dialogs/DialogPattern.h"
#include "ui/dialogs/MessageBox.h"

wxIMPLEMENT_DYNAMIC_CLASS(dlgProxy, wxDialog);

wxBEGIN_EVENT_TABLE(dlgProxy, wxDialog)
    EVT_CHECKBOX(ID_CHECKBOX_PROXY, dlgProxy::OnCheckboxProxyClick)
    EVT_BUTTON(wxID_OK, dlgProxy::OnCloseRequest)
    EVT_BUTTON(wxID_CANCEL, dlgProxy::OnCloseRequest)
    EVT_CLOSE(dlgProxy::OnCloseWindow)
wxEND_EVENT_TABLE()

dlgProxy::dlgProxy()
{
    // Every pointer member starts out null before Create runs.
    Init();
}

dlgProxy::dlgProxy(wxWindow* parent, wxWindowID id, const wxString& caption,
                   const wxPoint& pos, const wxSize& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
}

dlgProxy::~dlgProxy() = default;

bool dlgProxy::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                      const wxPoint& pos, const wxSize& size, long style)
{
    // The close box means Cancel, not "Close" (the OK button).
    return DialogPattern::CreateDialog(this, {DialogPattern::Sizing::FitToSizer, wxID_CANCEL},
                                       parent, id, caption, pos, size, style);
}

void dlgProxy::Init()
{
    m_SizerMain = nullptr;
    m_CheckboxProxy = nullptr;
    m_TextProxyAddress = nullptr;
    m_TextProxyPort = nullptr;
    m_BoxIEToolbar = nullptr;
    m_SizerIEToolbarBox = nullptr;
    m_SizerIEToolbar = nullptr;
    m_CheckboxIEToolbarIcon = nullptr;
    m_CheckboxIEExtMenu = nullptr;
    m_BoxYouTubeHD = nullptr;
    m_SizerYouTubeHDBox = nullptr;
    m_SizerYouTubeHD = nullptr;
    m_CheckboxYouTubeHDCheck = nullptr;
}

void dlgProxy::CreateControls()
{
    m_SizerMain = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_SizerMain);

    // Network group.
    auto* networkBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Network Settings")), wxHORIZONTAL);
    m_SizerMain->Add(networkBox, 0, wxEXPAND | wxALL, 5);
    // The group's controls use the static box itself as their parent, as the IE and HD groups do
    // too.
    wxWindow* network = networkBox->GetStaticBox();
    auto* networkColumn = new wxBoxSizer(wxVERTICAL);
    networkBox->Add(networkColumn, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_CheckboxProxy = new wxCheckBox(network, ID_CHECKBOX_PROXY, _("Proxy Check"));
    networkColumn->Add(m_CheckboxProxy, 0, wxALL, 5);
    // Two columns: right-aligned labels on the left, fields on the right.
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    networkColumn->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    grid->Add(new wxStaticText(network, wxID_STATIC, _("Proxy Address")), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_TextProxyAddress =
        new wxTextCtrl(network, ID_TEXT_PROXY_ADDRESS, wxEmptyString, wxDefaultPosition, wxSize(250, -1));
    grid->Add(m_TextProxyAddress, 0, wxALIGN_CENTER | wxALL, 5);
    grid->Add(new wxStaticText(network, wxID_STATIC, _("Proxy Port")), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_TextProxyPort = new wxTextCtrl(network, ID_TEXT_PROXY_PORT, wxEmptyString, wxDefaultPosition, wxSize(50, -1));
    // Wide enough for the highest port in the field's own font and frame.
    m_TextProxyPort->SetInitialSize(
        m_TextProxyPort->GetSizeFromTextSize(m_TextProxyPort->GetTextExtent("65535").GetWidth()));
    grid->Add(m_TextProxyPort, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // IE toolbar group: kept, never shown.
    m_BoxIEToolbar = new wxStaticBox(this, wxID_ANY, _("IE ToolBar Settings"));
    m_SizerIEToolbarBox = new wxStaticBoxSizer(m_BoxIEToolbar, wxHORIZONTAL);
    m_SizerMain->Add(m_SizerIEToolbarBox, 0, wxEXPAND | wxALL, 5);
    m_SizerIEToolbar = new wxBoxSizer(wxVERTICAL);
    m_SizerIEToolbarBox->Add(m_SizerIEToolbar, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_CheckboxIEToolbarIcon = new wxCheckBox(m_BoxIEToolbar, ID_CHECKBOX_IE_TOOLBAR_ICON, _("Use IE Toolbar Icon"));
    m_SizerIEToolbar->Add(m_CheckboxIEToolbarIcon, 0, wxALL, 5);
    m_CheckboxIEExtMenu = new wxCheckBox(m_BoxIEToolbar, ID_CHECKBOX_IE_EXT_MENU, _("Use IE Ext Menu"));
    m_SizerIEToolbar->Add(m_CheckboxIEExtMenu, 0, wxALL, 5);

    // HD group.
    m_BoxYouTubeHD = new wxStaticBox(this, wxID_ANY, _("YouTube HD Check"));
    m_SizerYouTubeHDBox = new wxStaticBoxSizer(m_BoxYouTubeHD, wxHORIZONTAL);
    m_SizerMain->Add(m_SizerYouTubeHDBox, 0, wxEXPAND | wxALL, 5);
    m_SizerYouTubeHD = new wxBoxSizer(wxVERTICAL);
    m_SizerYouTubeHDBox->Add(m_SizerYouTubeHD, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_CheckboxYouTubeHDCheck =
        new wxCheckBox(m_BoxYouTubeHD, ID_CHECKBOX_YOUTUBE_HD_CHECK, _("Use YouTube HD Check"));
    m_SizerYouTubeHD->Add(m_CheckboxYouTubeHDCheck, 0, wxALL, 5);

    auto* close = new wxButton(this, wxID_OK, _("Close"));
    close->SetDefault();  // Return in a field closes the form
    m_SizerMain->Add(close, 0, wxALIGN_RIGHT | wxALL, 5);

    // The IE group takes no room; the HD group is shown.
    m_BoxIEToolbar->Show(false);
    // The second argument hides the children too, so the box's checkboxes are hidden as well and
    // the layout leaves no gap.
    m_SizerMain->Hide(m_SizerIEToolbarBox, true);
    m_BoxYouTubeHD->Show(true);
    // The HD group is shown again with all its children (recursive show).
    m_SizerMain->Show(m_SizerYouTubeHDBox, true, true);
}

void dlgProxy::UpdateGUI()
{
    // wxCheckBox::SetValue sends no event, so this must be called after the main window fills the
    // checkbox.
    const bool on = m_CheckboxProxy->GetValue();
    m_TextProxyAddress->Enable(on);
    m_TextProxyPort->Enable(on);
}

void dlgProxy::OnCheckboxProxyClick(wxCommandEvent& WXUNUSED(event))
{
    UpdateGUI();
}

bool dlgProxy::HasUserInfo(const wxString& address)
{
    wxString rest = address;
    const int scheme = rest.Find("://");
    if (scheme != wxNOT_FOUND) rest = rest.Mid(scheme + 3);
    // Only the part before the first "/", "?" or "#" is searched. Example: "host/a@b" checks only
    // "host" and gives false. With no such character, the whole rest is searched.
    const size_t end = rest.find_first_of("/?#");
    return rest.Left(end == wxString::npos ? rest.length() : end).Contains("@");
}

bool dlgProxy::HoldsAcceptedValues() const { return !HasUserInfo(m_TextProxyAddress->GetValue()); }

void dlgProxy::OnCloseRequest(wxCommandEvent& event)
{
    // When the address is refused, the event is not skipped, so the default button handling never
    // runs and the dialog stays open.
    if (AcceptsAddress()) event.Skip();  // the dialog's own handling ends the modal loop
}

void dlgProxy::OnCloseWindow(wxCloseEvent& event)
{
    // CanVeto is false for a forced close; that event is skipped even when the address is refused.
    if (AcceptsAddress() || !event.CanVeto())
        event.Skip();
    else
        event.Veto();
}

bool dlgProxy::AcceptsAddress()
{
    if (HoldsAcceptedValues()) return true;
    ShowMessageBox(_("The proxy address must not contain a user name or password (user:password@).\n"
                     "Enter only the proxy's host name or address."),
                   _("Message"), wxOK | wxICON_WARNING | wxCENTRE, this);
    // After the modal warning, focus goes back to the address field so the user can edit it right
    // away.
    m_TextProxyAddress->SetFocus();
    return false;
}
