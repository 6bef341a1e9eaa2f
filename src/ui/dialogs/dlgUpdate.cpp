/*
 * Builds and drives the update dialog. CreateControls lays out an untitled message box, the
 * current and latest version rows and a hidden auto-update button. The caller then fills the
 * dialog through setLatestBuildInfo and setMessages; setMessages writes through pointers that
 * CreateControls sets, so it must come after it. Each "Details" button id leads to
 * OnButtonWebClick, which turns the id back into an index into m_DetailURLs. The auto-update click
 * builds an AutoUpdater from the stored version, build and file lists, and a StepObserver passes
 * its steps on to the wait window and the caller's before-exit hook.
 */
#include "ui/dialogs/dlgUpdate.h"

#include <wx/evtloop.h>
#include <wx/statbox.h>

#include "core/Launcher.h"
#include "core/SyncCancelScope.h"
#include "engine/AutoUpdater.h"
#include "ui/dialogs/DialogPattern.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/frmWait.h"

wxIMPLEMENT_DYNAMIC_CLASS(dlgUpdate, wxDialog);

// The static table binds only the auto-update button and the first "Details" id; the other
// "Details" ids are bound at run time in setMessages.
wxBEGIN_EVENT_TABLE(dlgUpdate, wxDialog)
    EVT_BUTTON(ID_BUTTON_AUTOUPDATE, dlgUpdate::OnButtonAutoupdateClick)
    EVT_BUTTON(ID_BUTTON_WEB, dlgUpdate::OnButtonWebClick)
wxEND_EVENT_TABLE()

namespace {

// Passes the auto update's steps on to the dialog.
class StepObserver : public AutoUpdater::Observer {
public:
    // Every callback must be callable, because the overrides call them unchecked and an empty
    // std::function throws std::bad_function_call.
    StepObserver(std::function<void()> starting, std::function<void()> ended, std::function<void()> beforeExit)
        : m_starting(std::move(starting)), m_ended(std::move(ended)), m_beforeExit(std::move(beforeExit))
    {
    }
    void FetchesStarting() override { m_starting(); }
    void FetchesEnded() override { m_ended(); }
    void BeforeExit() override { m_beforeExit(); }

private:
    std::function<void()> m_starting, m_ended, m_beforeExit;
};

// A label of the version rows.
void AddLabel(wxWindow* parent, wxSizer* row, const wxString& text)
{
    // Labels and values both use proportion 0, vertical centring and a 5-pixel border, so each row
    // reads as one line of text.
    row->Add(new wxStaticText(parent, wxID_STATIC, text), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

// A value of the version rows: server text, shown as it stands.
wxStaticText* AddValue(wxWindow* parent, wxSizer* row)
{
    // The value starts empty and is returned so that the caller can keep the pointer and set the
    // text later in setMessages.
    wxStaticText* value = DialogPattern::NewStaticText(parent, wxEmptyString);
    row->Add(value, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return value;
}

}  // namespace

// Two-step creation: only the pointers are reset here, so Create must run before the dialog is
// used.
dlgUpdate::dlgUpdate()
{
    Init();
}

dlgUpdate::dlgUpdate(wxWindow* parent, wxWindowID id, const wxString& caption,
                     const wxPoint& pos, const wxSize& size, long style)
{
    // Init runs first so that every pointer is null before Create builds anything.
    Init();
    Create(parent, id, caption, pos, size, style);
}

dlgUpdate::~dlgUpdate() = default;

bool dlgUpdate::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                       const wxPoint& pos, const wxSize& size, long style)
{
    return DialogPattern::CreateDialog(this, {DialogPattern::Sizing::FitToSizer}, parent, id, caption, pos, size,
                                       style);
}

// Null pointers are tested later: m_SizerMessages tells setMessages whether rows from an earlier
// call exist, and m_WaitWindow tells ShowWaitWindow whether the frame has already been built.
void dlgUpdate::Init()
{
    m_SizerMessageBox = nullptr;
    m_SizerMessages = nullptr;
    m_StaticCurrentVersion = nullptr;
    m_StaticCurrentBuild = nullptr;
    m_StaticLatestVersion = nullptr;
    m_StaticLatestBuild = nullptr;
    m_ButtonAutoUpdate = nullptr;
    m_MessageParent = nullptr;
    m_WaitWindow = nullptr;
}

void dlgUpdate::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    // The message widgets are created as children of the static box, as wxStaticBoxSizer expects,
    // and the inner m_SizerMessageBox holds the grid that setMessages replaces.
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    top->Add(box, 0, wxEXPAND | wxALL, 5);
    m_MessageParent = box->GetStaticBox();
    m_SizerMessageBox = new wxBoxSizer(wxVERTICAL);
    box->Add(m_SizerMessageBox, 0, wxEXPAND | wxALL, 5);

    auto* current = new wxBoxSizer(wxHORIZONTAL);
    top->Add(current, 0, wxALL, 5);
    AddLabel(this, current, _("Current version"));
    m_StaticCurrentVersion = AddValue(this, current);
    AddLabel(this, current, _("build"));
    m_StaticCurrentBuild = AddValue(this, current);

    auto* latest = new wxBoxSizer(wxHORIZONTAL);
    top->Add(latest, 0, wxALL, 5);
    AddLabel(this, latest, _("Latest version"));
    m_StaticLatestVersion = AddValue(this, latest);
    AddLabel(this, latest, _("build"));
    m_StaticLatestBuild = AddValue(this, latest);
    // The button sits at the end of the latest-version row and stays hidden until setMessages
    // decides whether to show it.
    m_ButtonAutoUpdate = new wxButton(this, ID_BUTTON_AUTOUPDATE, _("Execute auto update"));
    if (ShowToolTips()) m_ButtonAutoUpdate->SetToolTip(_("Download Latest exe and auto update"));
    m_ButtonAutoUpdate->SetBackgroundColour(wxColour(255, 128, 64));
    m_ButtonAutoUpdate->Show(false);
    latest->Add(m_ButtonAutoUpdate, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // wxID_OK closes the dialog through wxDialog's default handling, so no handler is needed here.
    top->Add(new wxButton(this, wxID_OK, _("Close")), 0, wxALIGN_RIGHT | wxALL, 5);
}

// Both lists are kept only for OnButtonAutoupdateClick, which hands them to AutoUpdater.
void dlgUpdate::setLatestBuildInfo(wxArrayString urls, wxArrayString names)
{
    m_LatestBuildURLs = urls;
    m_LatestBuildNames = names;
}

void dlgUpdate::setMessages(wxString curVersion, wxString curBuild, wxString latestVersion, wxString latestBuild,
                            wxArrayString messages, wxArrayString urls)
{
    m_StaticCurrentVersion->SetLabelText(curVersion);
    m_StaticLatestVersion->SetLabelText(latestVersion);
    m_StaticCurrentBuild->SetLabelText(curBuild);
    m_StaticLatestBuild->SetLabelText(latestBuild);
    m_LatestVersion = latestVersion;
    m_LatestBuild = latestBuild;
    // Example: current "1_3_3"/"100" with latest "1_3_3"/"101" shows the button, while a latest
    // version of "1_3_4" hides it whatever the builds are.
    m_ButtonAutoUpdate->Show(curVersion == latestVersion && curBuild != latestBuild);

    if (m_SizerMessages) m_SizerMessageBox->Clear(true);  // rows of an earlier call
    // Two columns: the message text, then its "Details" button, with one row per message.
    m_SizerMessages = new wxFlexGridSizer(2, 0, 0);
    m_SizerMessageBox->Add(m_SizerMessages, 0, wxALIGN_CENTER_HORIZONTAL);
    m_DetailURLs = urls;
    for (size_t i = 0; i < messages.size(); ++i) {
        m_SizerMessages->Add(DialogPattern::NewStaticText(m_MessageParent, messages[i]), 0,
                             wxALIGN_CENTER_VERTICAL | wxALL, 5);
        // Example: the third message (i = 2) gets ID_BUTTON_WEB + 2 = 10102, and OnButtonWebClick
        // subtracts ID_BUTTON_WEB to get index 2 back.
        const int id = ID_BUTTON_WEB + static_cast<int>(i);
        auto* details = new wxButton(m_MessageParent, id, _("Details"));
        Unbind(wxEVT_BUTTON, &dlgUpdate::OnButtonWebClick, this, id);  // bound once per id
        Bind(wxEVT_BUTTON, &dlgUpdate::OnButtonWebClick, this, id);
        // With 3 messages and 2 URLs the third button is hidden. It is still added so that the
        // two-column grid stays aligned.
        details->Show(i < urls.size() && !urls[i].empty());
        m_SizerMessages->Add(details, 0, wxALIGN_CENTER | wxALL, 5);
    }
    Layout();
    // After the relayout, the dialog is resized to fit the new rows, and that size becomes its
    // minimum.
    GetSizer()->SetSizeHints(this);
}

void dlgUpdate::OnButtonWebClick(wxCommandEvent& event)
{
    const int index = event.GetId() - ID_BUTTON_WEB;
    // An id without a stored URL, for example when urls was shorter than messages, does nothing.
    if (index < 0 || index >= static_cast<int>(m_DetailURLs.size())) return;
    // Only http and https pages reach the browser.
    Launcher::OpenWebPage(m_DetailURLs[index],
                          wxString::Format(_("No program could open the page %s."), m_DetailURLs[index]));
}

void dlgUpdate::OnButtonAutoupdateClick(wxCommandEvent& WXUNUSED(event))
{
    AutoUpdater updater(m_LatestVersion, m_LatestBuild, m_LatestBuildURLs, m_LatestBuildNames);
    // A build without a signing key says so at once (Run refuses it) rather
    // than asking first.
    if (updater.HasSigningKey() &&
        ShowMessageBox(_("Execute auto update?"), _("Execute auto update"), wxYES_NO | wxICON_QUESTION) != wxYES)
        return;
    // The lambdas capture this; the observer lives on the stack only for the length of Run.
    // m_BeforeExit is tested because SetBeforeExit may never have been called.
    StepObserver observer([this] { ShowWaitWindow(); }, [this] { HideWaitWindow(); },
                          [this] {
                              if (m_BeforeExit) m_BeforeExit();
                          });
    // The downloads serve the window's events; the end of the session ends
    // them, and then nothing is told.
    static const int kNeverCancelled = 0;
    const SyncCancelScope scope(kNeverCancelled);
    const AutoUpdater::Outcome outcome = updater.Run(observer);
    if (scope.Cancelled()) return;
    // Only a failure comes back here: the dialog stays open.
    ShowMessageBox(outcome.message, _("Message"), wxOK | wxCENTRE);
}

void dlgUpdate::ShowWaitWindow()
{
    // Built once on first use and reused afterwards; it is a child of the dialog.
    if (!m_WaitWindow)
        m_WaitWindow = new frmWait(this, frmWait::ID_FRMWAIT, _("frmWait"), wxDefaultPosition, wxSize(400, 300),
                                   wxCAPTION);
    m_WaitWindow->Show(true);
    // Let it paint before the downloads block the loop; user input waits.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
}

void dlgUpdate::HideWaitWindow()
{
    // The frame is hidden, not destroyed, so a later auto update shows the same frame again.
    if (m_WaitWindow) m_WaitWindow->Show(false);
}
