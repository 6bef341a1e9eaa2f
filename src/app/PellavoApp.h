#pragma once
#include <memory>

#include <wx/app.h>

class wxSingleInstanceChecker;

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
    std::unique_ptr<wxSingleInstanceChecker> m_instanceLock;
};

wxDECLARE_APP(PellavoApp);
