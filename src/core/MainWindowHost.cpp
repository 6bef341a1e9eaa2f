/*
 * Two process-wide pointers with no lock; an override that is set always wins over the registered
 * main window.
 */
#include "core/MainWindowHost.h"

namespace {
MainWindowHost* g_override = nullptr;
MainWindowHost* g_mainWindow = nullptr;
}  // namespace

void SetMainWindowHostOverride(MainWindowHost* host) { g_override = host; }

void SetMainWindowHost(MainWindowHost* host) { g_mainWindow = host; }

void ClearMainWindowHost(MainWindowHost* host)
{
    // A window that leaves after another one has registered cannot clear the newer one.
    if (g_mainWindow == host) g_mainWindow = nullptr;
}

MainWindowHost* FindMainWindowHost()
{
    return g_override ? g_override : g_mainWindow;
}

wxEvtHandler* FindMainWindowTarget()
{
    MainWindowHost* host = FindMainWindowHost();
    return host ? host->GetNotificationTarget() : nullptr;
}
