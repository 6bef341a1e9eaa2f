#include "PellavoApp.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/snglinst.h>

#include "core/AssertToStderr.h"
#include "core/ChildKeeper.h"
#include "core/Events.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/main/AppStartup.h"
#include "ui/main/frmMain.h"

wxIMPLEMENT_APP_NO_MAIN(PellavoApp);
wxIMPLEMENT_CLASS(PellavoApp, wxApp);

wxBEGIN_EVENT_TABLE(PellavoApp, wxApp)
wxEND_EVENT_TABLE()

namespace {
// What main returns when OnInit refused to start (-1: it did not refuse).
int g_refusedStatus = -1;
}  // namespace

PellavoApp::PellavoApp() { Init(); }

PellavoApp::~PellavoApp() = default;

void PellavoApp::Init() {}

bool PellavoApp::OnInit()
{
    AppArgv0 = argc > 0 ? wxString(argv[0]) : wxString();
    wxString folder = wxFileName(AppArgv0).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    wxString name;
    if (!AppStartup::FindApplicationName(folder, &name)) {
        ShowMessageBox("Please don't change the application name from Pellavo.", "Message", wxOK | wxCENTRE);
        g_refusedStatus = 0;
        return false;
    }
    AppStartup::EnterExecutableFolder();
    AppStartup::SetUpCatalog();
    AppStartup::RegisterImageHandlers();

    // Two instances would share the temp folder, the relay script and the
    // settings file.
    m_instanceLock = AppStartup::TakeInstanceLock();
    if (!m_instanceLock) {
        ShowMessageBox(_("Strimora2 is already running."), _("Message"), wxOK | wxICON_INFORMATION | wxCENTRE);
        g_refusedStatus = 1;
        return false;
    }
    // Without the lock another instance may have files in progress in the
    // temp folder, or a save under way.
    if (AppStartup::HoldsInstanceLock()) {
        AppStartup::RemoveStaleTempFiles();
        AppStartup::RemoveLeftoverSideFiles();
    }

    // The event loop can serve child ends now: a keeper that dies is seen
    // and replaced at once.
    ChildKeeper::Start();

    frmMain* window;
    {
        // Start-up failures are silent: no log box while the window builds.
        wxLogNull quiet;
        window = new frmMain(nullptr, ID_FRMMAIN, _("Strimora2"), wxDefaultPosition, wxSize(700, 500),
                             wxDEFAULT_FRAME_STYLE);
    }
    window->Show(true);
    return true;
}

int PellavoApp::OnExit() { return wxApp::OnExit(); }

int main(int argc, char** argv)
{
    // The keeper of the children starts before anything else: no child runs
    // unkept.
    ChildKeeper::Start();
    // Before the toolkit converts the command line.
    AppStartup::MakeCharacterTypeUtf8();
    // A user never sees the toolkit's assertion box: the assertion goes to
    // standard error and the program goes on.
    wxSetAssertHandler(AssertToStderr);
    int status = wxEntry(argc, argv);
    return g_refusedStatus >= 0 ? g_refusedStatus : status;
}
