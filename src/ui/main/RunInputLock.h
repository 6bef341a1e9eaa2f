#pragma once
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "ui/main/KeyboardFocus.h"

class wxMenuBar;
class wxWindow;

// For its life, the main window takes no input that could start another run
// or change the running one: the menus (the setting forms, the update) and
// the given windows (the pages, the links button) are disabled. Only what it
// disabled is enabled again; every other control, Stop among them, keeps
// the state its owner gives it. The control that had the keyboard gets it
// back at the end.
class RunInputLock {
public:
    RunInputLock(wxMenuBar* menus, std::initializer_list<wxWindow*> windows);
    ~RunInputLock();

    RunInputLock(const RunInputLock&) = delete;
    RunInputLock& operator=(const RunInputLock&) = delete;

private:
    wxMenuBar* m_menus;
    std::vector<size_t> m_disabledMenus;
    std::vector<wxWindow*> m_disabledWindows;
    KeyboardFocus m_focus;
};
