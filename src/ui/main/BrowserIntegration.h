#pragma once
// Browser synchronisation and the text drop targets of the main window and
// the links dialog.
#include <wx/dnd.h>
#include <wx/timer.h>

class WatcherRegistry;
class dlgLinks;
class frmMain;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

// Asks the browser for its front document while the Simple page's "Sync
// Browser" box is checked: first tick 1000 ms after creation, then every
// 4000 ms. Each run is a one-shot watcher held by the registry.
class SyncTimer : public wxTimer {
public:
    SyncTimer(WatcherRegistry* registry, wxCheckBox* check, wxTextCtrl* url1, wxTextCtrl* url2,
              wxStaticText* title1, wxStaticText* title2);
    ~SyncTimer() override;

    void Notify() override;

private:
    WatcherRegistry* m_registry;
    wxCheckBox* m_checkSync;
    wxTextCtrl* m_url1;
    wxTextCtrl* m_url2;
    wxStaticText* m_title1;
    wxStaticText* m_title2;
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
