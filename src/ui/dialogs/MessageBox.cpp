#include "ui/dialogs/MessageBox.h"

#include <algorithm>
#include <vector>

#include <gtk/gtk.h>
#include <wx/msgdlg.h>

namespace {

MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

// The real boxes showing now, the innermost last.
std::vector<wxMessageDialog*>& OpenBoxes()
{
    static std::vector<wxMessageDialog*> boxes;
    return boxes;
}

// wxMessageBox's own answer for the dialog's result.
int AnswerOf(int result)
{
    switch (result) {
    case wxID_OK: return wxOK;
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_HELP: return wxHELP;
    default: return wxCANCEL;
    }
}

}  // namespace

int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    if (Handler()) return Handler()(message, caption, style);
    // As wxMessageBox shows it, but known while it shows.
    if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    wxMessageDialog dialog(parent, message, caption, style);
    OpenBoxes().push_back(&dialog);
    const int result = dialog.ShowModal();
    OpenBoxes().erase(std::find(OpenBoxes().begin(), OpenBoxes().end(), &dialog));
    return AnswerOf(result);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

void CloseMessageBoxes()
{
    // A native box runs its own loop; it ends as its close box ends it,
    // with the answer Cancel (not Yes, not OK).
    for (wxMessageDialog* box : OpenBoxes())
        if (GtkWidget* widget = box->GetHandle()) gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
}
