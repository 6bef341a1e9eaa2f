#include "ui/dialogs/MessageBox.h"

#include <wx/msgdlg.h>

namespace {
MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}
}  // namespace

int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    if (Handler()) return Handler()(message, caption, style);
    return wxMessageBox(message, caption, style, parent);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }
