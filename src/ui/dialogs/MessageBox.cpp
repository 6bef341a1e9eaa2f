#include "ui/dialogs/MessageBox.h"

#include <wx/msgdlg.h>

#include "ui/dialogs/ModalWindows.h"

namespace {

MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

// wxMessageBox's own answer for the dialog's result. The close box of a box
// with only OK answers OK.
int AnswerOf(int result, long style)
{
    switch (result) {
    case wxID_OK: return wxOK;
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_HELP: return wxHELP;
    default: return HasOnlyOkButton(style) ? wxOK : wxCANCEL;
    }
}

}  // namespace

int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    if (ModalWindows::Ending()) return AnswerOf(wxID_CANCEL, style);
    if (Handler()) return Handler()(message, caption, style);
    // As wxMessageBox shows it; ModalWindows knows it while it shows.
    if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    wxMessageDialog dialog(parent, message, caption, style);
    return AnswerOf(dialog.ShowModal(), style);
}

bool HasOnlyOkButton(long style) { return !(style & (wxCANCEL | wxYES_NO)); }

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }
