#pragma once
// The modal about box: logo, product label and the running version with its
// build ("1.3.3  build 001"). A missing logo file leaves its picture empty.
#include <wx/dialog.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

class AppVersion;

class dlgAbout : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgAbout);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_DLGABOUT = 10012,
    };

    dlgAbout();
    // version: the main window's version record, not owned.
    dlgAbout(wxWindow* parent, AppVersion* version, wxWindowID id, const wxString& caption,
             const wxPoint& pos, const wxSize& size, long style);
    ~dlgAbout() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos, const wxSize& size, long style);
    void Init();
    void CreateControls();

    static bool ShowToolTips() { return true; }
    // The logo pictures from the working folder; the null bitmap otherwise.
    wxBitmap GetBitmapResource(const wxString& name);
    wxIcon GetIconResource(const wxString& name);

    wxStaticBitmap* m_BitmapLogo;
    wxStaticBitmap* m_BitmapLogoiPod;
    wxStaticBitmap* m_BitmapLogoPSP;
    wxStaticText* m_StaticProduct;
    wxStaticText* m_StaticVersion;
    AppVersion* m_AppVersion;
};
