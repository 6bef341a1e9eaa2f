// Browser integration of the main window and the text drop targets.
//
// The sync timer starts one query of the browser's front document at a time
// (SyncSafari); the "Syn" buttons push a URL into the browser through
// browser-bridge. Drops forward their text to the window that owns the field.
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "core/BrowserBridge.h"
#include "core/SyncExecute.h"
#include "ui/dialogs/dlgLinks.h"
#include "ui/main/BrowserIntegration.h"
#include "ui/main/frmMain.h"

namespace {
constexpr int kFirstTickMs = 1000;
constexpr int kTickMs = 4000;
}  // namespace

SyncTimer::SyncTimer(WatcherRegistry* registry, wxCheckBox* check, wxTextCtrl* url1, wxTextCtrl* url2,
                     wxStaticText* title1, wxStaticText* title2)
    : m_registry(registry), m_checkSync(check), m_devtools(BrowserBridge::ReadDevToolsSetting())
{
    m_targets.url1 = url1;
    m_targets.url2 = url2;
    m_targets.title1 = title1;
    m_targets.title2 = title2;
    Start(kFirstTickMs);
}

SyncTimer::~SyncTimer() { Stop(); }

void SyncTimer::Notify()
{
    Stop();
    if (m_registry && m_checkSync && m_checkSync->GetValue() && !*m_inFlight)
        SyncSafari::Start(m_registry, m_targets, m_devtools, m_inFlight, m_runTimeoutMs);
    Start(kTickMs);
}

// The toolkit's own drop handling inserts the text into the field after
// OnDropText has returned. The handlers run once it has, so what they set is
// what stays, and the text is never in a field twice.

bool DnDText::OnDropText(wxCoord, wxCoord, const wxString& text)
{
    frmMain* owner = m_owner;
    owner->CallAfter([owner, text] { owner->AddDownloadEntry(text); });
    return true;
}

bool DnDTextBatch::OnDropText(wxCoord, wxCoord, const wxString& text)
{
    frmMain* owner = m_owner;
    const wxString before = owner->m_TextBatchList->GetValue();
    owner->CallAfter([owner, before, text] {
        owner->m_TextBatchList->ChangeValue(before);
        owner->AddDownloadEntryBatch(text);
    });
    return true;
}

bool DnDTextLinks::OnDropText(wxCoord, wxCoord, const wxString& text)
{
    dlgLinks* owner = m_owner;
    owner->CallAfter([owner, text] { owner->AddDownloadEntryLinks(text); });
    return true;
}

void frmMain::UseSafari(const wxString& url)
{
    wxString target = url;
    if (target.empty()) target = m_TextURL->GetValue();
    if (target.empty()) target = m_TextURL2->GetValue();
    target.Trim(true).Trim(false);
    // Nothing but a plain http or https address reaches the browser: no
    // "javascript:" runs in its page, no file opens.
    if (!BrowserBridge::IsPushableUrl(target)) return;
    wxString out, err;
    SyncExecute(BrowserBridge::OpenCommand(target), &out, &err);
}

void frmMain::OnButtonSyncBrowserClick(wxCommandEvent&) { UseSafari(wxEmptyString); }

void frmMain::OnButtonSyncBrowser2Click(wxCommandEvent&) { UseSafari(wxEmptyString); }

void frmMain::OnCheckSyncClick(wxCommandEvent&)
{
    m_CheckSync2->SetValue(m_CheckSync->GetValue());
    if (m_SyncTimer) m_SyncTimer->Notify();
}

void frmMain::OnCheckSync2Click(wxCommandEvent&)
{
    m_CheckSync->SetValue(m_CheckSync2->GetValue());
    if (m_SyncTimer) m_SyncTimer->Notify();
}
