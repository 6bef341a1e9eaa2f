#include "ui/main/KeyboardFocus.h"

#include <wx/toplevel.h>

void KeyboardFocus::Remember() { m_control = wxWindow::FindFocus(); }

void KeyboardFocus::GiveBack()
{
    wxWindow* control = m_control;
    m_control = nullptr;
    if (!control) return;
    // The user may have put the keyboard elsewhere in the window meanwhile.
    const wxWindow* now = wxWindow::FindFocus();
    if (now && wxGetTopLevelParent(const_cast<wxWindow*>(now)) == wxGetTopLevelParent(control)) return;
    if (control->IsEnabled() && control->IsShownOnScreen()) control->SetFocus();
}
