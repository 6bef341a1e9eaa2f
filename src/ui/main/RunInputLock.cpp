/*
 * Disables the enabled top menus and the given enabled windows, noting each, and on destruction
 * restores only those, then gives the keyboard back.
 */
#include "ui/main/RunInputLock.h"

#include <wx/menu.h>
#include <wx/window.h>

RunInputLock::RunInputLock(wxMenuBar* menus, std::initializer_list<wxWindow*> windows) : m_menus(menus)
{
    m_focus.Remember();
    if (m_menus) {
        for (size_t pos = 0; pos < m_menus->GetMenuCount(); ++pos) {
            if (!m_menus->IsEnabledTop(pos)) continue;
            m_menus->EnableTop(pos, false);
            m_disabledMenus.push_back(pos);
        }
    }
    for (wxWindow* window : windows) {
        // A null or already disabled window is skipped, so the destructor never enables it.
        if (!window || !window->IsThisEnabled()) continue;
        window->Disable();
        m_disabledWindows.push_back(window);
    }
}

RunInputLock::~RunInputLock()
{
    for (wxWindow* window : m_disabledWindows) window->Enable();
    for (size_t pos : m_disabledMenus) m_menus->EnableTop(pos, true);
    m_focus.GiveBack();
}
