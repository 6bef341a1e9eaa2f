#pragma once
// The network form: the proxy switch with the proxy address and port, and
// the YouTube HD check switch. Passive: the main window fills the public
// controls from its record, calls UpdateGUI, shows the form modally and
// reads the controls back. The address and port are enabled only while the
// proxy switch is on. The form does not close while the address holds a
// user name or password ("user:pass@"): those would end up on curl's
// command line and in the settings file.
#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

class dlgProxy : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgProxy);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_DLGPROXY = 10060,
        ID_CHECKBOX_PROXY = 10000,
        ID_TEXT_PROXY_ADDRESS = 10061,
        ID_TEXT_PROXY_PORT = 10062,
        ID_CHECKBOX_IE_TOOLBAR_ICON = 10077,
        ID_CHECKBOX_IE_EXT_MENU = 10078,
        ID_CHECKBOX_YOUTUBE_HD_CHECK = 10080,
    };

    dlgProxy();
    dlgProxy(wxWindow* parent, wxWindowID id, const wxString& caption,
             const wxPoint& pos, const wxSize& size, long style);
    ~dlgProxy() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos, const wxSize& size, long style);
    void Init();
    void CreateControls();

    // Enables the address and port fields exactly while the proxy switch is on.
    void UpdateGUI();
    void OnCheckboxProxyClick(wxCommandEvent& event);

    // True when a proxy address carries user information ("user@",
    // "user:pass@", also after a scheme).
    static bool HasUserInfo(const wxString& address);
    // True when the form's own check takes what it holds now. A form ended
    // while it does not (by the end of the session) ended as by Cancel.
    bool HoldsAcceptedValues() const;

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(const wxString&) { return wxNullBitmap; }
    wxIcon GetIconResource(const wxString&) { return wxNullIcon; }

    wxBoxSizer* m_SizerMain;
    wxCheckBox* m_CheckboxProxy;
    wxTextCtrl* m_TextProxyAddress;
    wxTextCtrl* m_TextProxyPort;
    wxStaticBox* m_BoxIEToolbar;
    wxStaticBoxSizer* m_SizerIEToolbarBox;
    wxBoxSizer* m_SizerIEToolbar;
    wxCheckBox* m_CheckboxIEToolbarIcon;
    wxCheckBox* m_CheckboxIEExtMenu;
    wxStaticBox* m_BoxYouTubeHD;
    wxStaticBoxSizer* m_SizerYouTubeHDBox;
    wxBoxSizer* m_SizerYouTubeHD;
    wxCheckBox* m_CheckboxYouTubeHDCheck;

private:
    // "Close", the close box and Escape: refused while the address holds
    // user information.
    void OnCloseRequest(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    // False, after telling the user, while the address holds user information.
    bool AcceptsAddress();
};
