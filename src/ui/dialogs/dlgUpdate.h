#pragma once
// The update dialog: the running and the latest version and build, each
// message of the update server with a "Details" button for its page, and
// "Execute auto update" when the latest build is a new build of the running
// version. The auto update itself (download, signature check, installer
// start, end of the process) is AutoUpdater's; this dialog asks, shows the
// wait window around the downloads and reports a failure.
#include <functional>

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

class frmWait;

class dlgUpdate : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgUpdate);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_DLGUPDATE = 10058,
        ID_BUTTON_AUTOUPDATE = 10085,
        ID_BUTTON_WEB = 10100,  // the "Details" button of message i is ID_BUTTON_WEB + i
    };

    dlgUpdate();
    dlgUpdate(wxWindow* parent, wxWindowID id, const wxString& caption,
              const wxPoint& pos, const wxSize& size, long style);
    ~dlgUpdate() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos, const wxSize& size, long style);
    void Init();
    void CreateControls();

    // The download address and the file name of each file of the latest build.
    void setLatestBuildInfo(wxArrayString urls, wxArrayString names);
    // Fills the dialog: the versions and builds (the running version in the
    // "1_3_3" form), one row per message, and the auto-update button when
    // the versions are equal and the builds differ.
    void setMessages(wxString curVersion, wxString curBuild, wxString latestVersion, wxString latestBuild,
                     wxArrayString messages, wxArrayString urls);

    // The main window stops and reaps its running children here, right
    // before a successful auto update ends the process.
    void SetBeforeExit(std::function<void()> stopRunningWork) { m_BeforeExit = std::move(stopRunningWork); }

    void OnButtonWebClick(wxCommandEvent& event);
    void OnButtonAutoupdateClick(wxCommandEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(const wxString&) { return wxNullBitmap; }
    wxIcon GetIconResource(const wxString&) { return wxNullIcon; }

    wxBoxSizer* m_SizerMessageBox;
    wxFlexGridSizer* m_SizerMessages;
    wxStaticText* m_StaticCurrentVersion;
    wxStaticText* m_StaticCurrentBuild;
    wxStaticText* m_StaticLatestVersion;
    wxStaticText* m_StaticLatestBuild;
    wxButton* m_ButtonAutoUpdate;
    wxArrayString m_DetailURLs;
    wxArrayString m_LatestBuildURLs;
    wxArrayString m_LatestBuildNames;

private:
    void ShowWaitWindow();
    void HideWaitWindow();

    wxWindow* m_MessageParent;  // the untitled box the message rows live in
    wxString m_LatestVersion;   // signed into each file of the build
    wxString m_LatestBuild;
    frmWait* m_WaitWindow;      // a child: destroyed with the dialog
    std::function<void()> m_BeforeExit;
};
