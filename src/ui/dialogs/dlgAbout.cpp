/*
 * Builds the about box: CreateControls lays out a framed row of three logo pictures, the product
 * label and the version label above a Close button, and the full constructor then writes the
 * version text and leaves only the main logo visible. GetBitmapResource reads the logos as PNG
 * files named by the three constants, resolved against the working directory.
 */
#include "ui/dialogs/dlgAbout.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "core/AppVersion.h"
#include "ui/dialogs/DialogPattern.h"

wxIMPLEMENT_DYNAMIC_CLASS(dlgAbout, wxDialog);

// Empty, because the Close button uses wxID_OK, and wxDialog's own handling of that id ends the
// dialog.
wxBEGIN_EVENT_TABLE(dlgAbout, wxDialog)
wxEND_EVENT_TABLE()

namespace {

// Bare file names, so each is looked up in the working directory.
const char* const kLogo = "Pellavo128.png";
const char* const kLogoiPod = "PellavoiPod128.png";
const char* const kLogoPSP = "PellavoPSP128.png";

}  // namespace

dlgAbout::dlgAbout()
{
    Init();
}

dlgAbout::dlgAbout(wxWindow* parent, AppVersion* version, wxWindowID id, const wxString& caption,
                   const wxPoint& pos, const wxSize& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
    // Stored only after Create, since the labels below exist only once Create has built the
    // controls; with a null version the version label keeps its created text.
    m_AppVersion = version;
    if (m_AppVersion)
        m_StaticVersion->SetLabelText(m_AppVersion->GetString() + "  build " +
                                      m_AppVersion->GetBuildString());
    m_StaticProduct->SetLabelText(_("Strimora2  Ver."));
    // Only the main logo shows; the hidden iPod and PSP pictures take no room in the row, and
    // Layout recomputes the row after the label and visibility changes.
    m_BitmapLogo->Show(true);
    m_BitmapLogoiPod->Show(false);
    m_BitmapLogoPSP->Show(false);
    Layout();
}

dlgAbout::~dlgAbout() = default;

bool dlgAbout::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                      const wxPoint& pos, const wxSize& size, long style)
{
    return DialogPattern::CreateDialog(this, {DialogPattern::Sizing::KeepCreatedSize}, parent, id, caption, pos,
                                       size, style);
}

void dlgAbout::Init()
{
    m_BitmapLogo = nullptr;
    m_BitmapLogoiPod = nullptr;
    m_BitmapLogoPSP = nullptr;
    m_StaticProduct = nullptr;
    m_StaticVersion = nullptr;
    m_AppVersion = nullptr;
}

void dlgAbout::CreateControls()
{
    wxBoxSizer* inner = DialogPattern::SetColumnSizer(this, DialogPattern::ColumnFit::Filling);

    auto* box = new wxStaticBox(this, wxID_ANY, wxEmptyString);
    auto* row = new wxStaticBoxSizer(box, wxHORIZONTAL);
    inner->Add(row, 1, wxEXPAND | wxALL, 5);
    wxWindow* group = row->GetStaticBox();

    m_BitmapLogo = new wxStaticBitmap(group, wxID_STATIC, GetBitmapResource(kLogo));
    row->Add(m_BitmapLogo, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_BitmapLogoiPod = new wxStaticBitmap(group, wxID_STATIC, GetBitmapResource(kLogoiPod));
    m_BitmapLogoiPod->Show(false);
    row->Add(m_BitmapLogoiPod, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_BitmapLogoPSP = new wxStaticBitmap(group, wxID_STATIC, GetBitmapResource(kLogoPSP));
    m_BitmapLogoPSP->Show(false);
    row->Add(m_BitmapLogoPSP, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_StaticProduct = new wxStaticText(group, wxID_STATIC, _("Strimora2  Ver."));
    row->Add(m_StaticProduct, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_StaticVersion = new wxStaticText(group, wxID_STATIC, _("Version"));
    row->Add(m_StaticVersion, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    inner->Add(new wxButton(this, wxID_OK, _("&Close")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

wxBitmap dlgAbout::GetBitmapResource(const wxString& name)
{
    // Any name but the three logo names gets the null bitmap without touching the disk.
    if (name != kLogo && name != kLogoiPod && name != kLogoPSP) return wxNullBitmap;
    if (!wxFileExists(name)) return wxNullBitmap;
    wxLogNull quiet;  // an unreadable logo leaves its picture empty
    wxBitmap bitmap;
    // A failed load also gives the null bitmap, so the picture stays empty instead of creation
    // failing.
    if (!bitmap.LoadFile(name, wxBITMAP_TYPE_PNG)) return wxNullBitmap;
    return bitmap;
}

wxIcon dlgAbout::GetIconResource(const wxString& WXUNUSED(name))
{
    return wxNullIcon;
}
