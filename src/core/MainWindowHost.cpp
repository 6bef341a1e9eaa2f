#include "core/MainWindowHost.h"

#include <wx/app.h>
#include <wx/window.h>

#include "core/Events.h"

namespace {
MainWindowHost* g_override = nullptr;
}

void SetMainWindowHostOverride(MainWindowHost* host) { g_override = host; }

MainWindowHost* FindMainWindowHost()
{
    if (g_override) return g_override;
    if (!wxTheApp) return nullptr;
    // Only the real main window class answers: another window that happens to
    // carry the id is not taken.
    return dynamic_cast<MainWindowHost*>(wxWindow::FindWindowById(ID_FRMMAIN));
}

wxEvtHandler* FindMainWindowTarget()
{
    MainWindowHost* host = FindMainWindowHost();
    return host ? host->GetNotificationTarget() : nullptr;
}
