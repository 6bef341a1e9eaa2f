#pragma once
#include <wx/app.h>

#include "ui/main/AppStartup.h"

// The application object: checks the name, enters the executable's folder,
// sets up the catalog and the image handlers, makes sure it runs alone and
// creates the main window.
class PellavoApp : public wxApp {
    wxDECLARE_CLASS(PellavoApp);
    wxDECLARE_EVENT_TABLE();

public:
    PellavoApp();
    ~PellavoApp() override;

    void Init();
    bool OnInit() override;
    int OnExit() override;

private:
    AppStartup::InstanceLock m_instanceLock;
};

wxDECLARE_APP(PellavoApp);
