#pragma once
// Browser synchronisation and the text drop targets of the main window and
// the links dialog.
#include <memory>

#include <wx/dnd.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "ui/main/SyncSafari.h"

class WatcherRegistry;
class dlgLinks;
class frmMain;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

// Asks the browser for its front document while the Simple page's "Sync
// Browser" box is checked: first tick 1000 ms after creation, then every
// 4000 ms. Each run is a one-shot watcher held by the registry; a tick
// starts none while the previous run is still under way.
class SyncTimer : public wxTimer {
public:
    // Reads the DevTools endpoint setting once, here.
    SyncTimer(WatcherRegistry* registry, wxCheckBox* check, wxTextCtrl* url1, wxTextCtrl* url2,
              wxStaticText* title1, wxStaticText* title2);
    ~SyncTimer() override;

    void Notify() override;

    bool IsRunInFlight() const { return *m_inFlight; }
    // How long a run may take before it is killed (tests shorten it).
    void SetRunTimeout(int ms) { m_runTimeoutMs = ms; }

private:
    WatcherRegistry* m_registry;
    wxCheckBox* m_checkSync;
    SyncTargets m_targets;
    wxString m_devtools;
    std::shared_ptr<bool> m_inFlight = std::make_shared<bool>(false);
    int m_runTimeoutMs = SyncSafari::kDefaultTimeoutMs;
};

// Text dropped on the URL fields of the main window.
class DnDText : public wxTextDropTarget {
public:
    explicit DnDText(frmMain* owner) : m_owner(owner) {}
    bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override;

private:
    frmMain* m_owner;
};

// Text dropped on the batch list.
class DnDTextBatch : public wxTextDropTarget {
public:
    explicit DnDTextBatch(frmMain* owner) : m_owner(owner) {}
    bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override;

private:
    frmMain* m_owner;
};

// Text dropped on the links dialog's page field.
class DnDTextLinks : public wxTextDropTarget {
public:
    explicit DnDTextLinks(dlgLinks* owner) : m_owner(owner) {}
    bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override;

private:
    dlgLinks* m_owner;
};
