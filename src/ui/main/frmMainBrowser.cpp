// Browser integration of the main window and the text drop targets.
//
// The sync timer ticks and the drop targets forward their text; asking the
// browser and pushing a URL to it are empty until the browser bridge is built.
#include <wx/checkbox.h>

#include "ui/main/BrowserIntegration.h"
#include "ui/main/frmMain.h"

namespace {
constexpr int kFirstTickMs = 1000;
constexpr int kTickMs = 4000;
}  // namespace

SyncTimer::SyncTimer(WatcherRegistry* registry, wxCheckBox* check, wxTextCtrl* url1, wxTextCtrl* url2,
                     wxStaticText* title1, wxStaticText* title2)
    : m_registry(registry), m_checkSync(check), m_url1(url1), m_url2(url2), m_title1(title1), m_title2(title2)
{
    Start(kFirstTickMs);
}

SyncTimer::~SyncTimer() { Stop(); }

void SyncTimer::Notify()
{
    Stop();
    Start(kTickMs);
}

bool DnDText::OnDropText(wxCoord, wxCoord, const wxString& text)
{
    m_owner->AddDownloadEntry(text);
    return true;
}

bool DnDTextBatch::OnDropText(wxCoord, wxCoord, const wxString& text)
{
    m_owner->AddDownloadEntryBatch(text);
    return true;
}

bool DnDTextLinks::OnDropText(wxCoord, wxCoord, const wxString& text)
{
    wxUnusedVar(text);
    return true;
}

void frmMain::UseSafari(const wxString& url) { wxUnusedVar(url); }

void frmMain::OnButtonSyncBrowserClick(wxCommandEvent&) {}

void frmMain::OnButtonSyncBrowser2Click(wxCommandEvent&) {}

void frmMain::OnCheckSyncClick(wxCommandEvent&) {}

void frmMain::OnCheckSync2Click(wxCommandEvent&) {}
