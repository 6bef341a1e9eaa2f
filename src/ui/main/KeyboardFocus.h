#pragma once
#include <wx/window.h>
// After the class it tracks.
#include <wx/weakref.h>

// The control that had the keyboard before a window's controls were
// disabled (a run, a pause, a search): disabling it leaves the window
// without a focused control, so what the user types next would go nowhere
// until a click. Given back once the controls are enabled again.
class KeyboardFocus {
public:
    // Notes the control that has the keyboard now, if any.
    void Remember();
    // Gives the noted control the keyboard when no control of its window
    // has it now and the control is still there, enabled and shown; then
    // forgets it.
    void GiveBack();

private:
    wxWeakRef<wxWindow> m_control;
};
