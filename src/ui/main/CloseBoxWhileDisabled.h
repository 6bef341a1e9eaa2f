#pragma once
// The toolkit drops the close box of a disabled top-level window (wxGTK
// closes only an enabled one), so a click on it while a search disables
// the main window would be lost. While this lives, the window's close box
// asks a disabled window to close all the same, as Close() does; the
// window's own close handling decides what that means (a close during a
// search cancels it and waits for it).
class wxTopLevelWindow;

class CloseBoxWhileDisabled {
public:
    explicit CloseBoxWhileDisabled(wxTopLevelWindow* window);
    ~CloseBoxWhileDisabled();

    CloseBoxWhileDisabled(const CloseBoxWhileDisabled&) = delete;
    CloseBoxWhileDisabled& operator=(const CloseBoxWhileDisabled&) = delete;

private:
    wxTopLevelWindow* m_window;
    unsigned long m_handler = 0;
};
