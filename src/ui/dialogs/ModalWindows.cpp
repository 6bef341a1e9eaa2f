#include "ui/dialogs/ModalWindows.h"

#include <algorithm>
#include <vector>

#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include "ui/dialogs/MessageBox.h"

namespace {

// A message box with no button but OK: its close box answers OK.
bool HasOnlyOk(wxDialog* dialog)
{
    auto* box = wxDynamicCast(dialog, wxMessageDialog);
    return box && HasOnlyOkButton(box->GetMessageDialogStyle());
}

// Shows now: in a modal loop of wx's, or (a native message box in the
// toolkit's own loop) on the screen. A window that a hook registered later
// answered without showing it is neither.
bool IsShowing(wxDialog* dialog)
{
    if (dialog->IsModal()) return true;
    GtkWidget* widget = dialog->GetHandle();
    return widget && gtk_widget_get_visible(widget);
}

// Ends a showing modal window as its close box would.
void EndAsByCloseBox(wxDialog* dialog)
{
    GtkWidget* widget = dialog->GetHandle();
    if (widget && GTK_IS_DIALOG(widget)) {
        // The toolkit's own box or chooser: the answer its close box gives.
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
        return;
    }
    // One of ours: the close request its close box sends, through the
    // window's own checks. A close that they refuse ends it as Cancel; what
    // they refused the window's owner does not take.
    dialog->Close();
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
}

class Hook : public wxModalDialogHook {
public:
    // Registered once and kept for the life of the process.
    static Hook& Get()
    {
        static Hook* hook = [] {
            auto* made = new Hook;
            made->Register();
            return made;
        }();
        return *hook;
    }

    bool ending = false;

    bool AnyShowing()
    {
        Prune();
        return std::any_of(m_windows.begin(), m_windows.end(),
                           [](const wxWeakRef<wxDialog>& window) { return IsShowing(window.get()); });
    }

    void EndAll()
    {
        ending = true;
        Prune();
        // The innermost first; a copy, since ending one may end others.
        const std::vector<wxWeakRef<wxDialog>> windows = m_windows;
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (wxDialog* dialog = it->get(); dialog && IsShowing(dialog)) EndAsByCloseBox(dialog);
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (ending) return HasOnlyOk(dialog) ? wxID_OK : wxID_CANCEL;
        Prune();
        m_windows.emplace_back(dialog);
        return wxID_NONE;
    }

    void Exit(wxDialog* dialog) override
    {
        const auto last = std::find_if(m_windows.rbegin(), m_windows.rend(),
                                       [dialog](const wxWeakRef<wxDialog>& window) { return window == dialog; });
        if (last != m_windows.rend()) m_windows.erase(std::next(last).base());
    }

private:
    // Windows that are gone: one answered by a later hook is never exited.
    void Prune()
    {
        m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                       [](const wxWeakRef<wxDialog>& window) { return !window; }),
                        m_windows.end());
    }

    // In the order they were asked for, the innermost last.
    std::vector<wxWeakRef<wxDialog>> m_windows;
};

}  // namespace

namespace ModalWindows {

void Install() { Hook::Get().ending = false; }

bool AnyShowing() { return Hook::Get().AnyShowing(); }

void EndAll() { Hook::Get().EndAll(); }

bool Ending() { return Hook::Get().ending; }

}  // namespace ModalWindows
