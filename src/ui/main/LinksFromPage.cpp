/*
 * Opens the links dialog for a page URL and waits for it to close.
 */
#include "ui/main/LinksFromPage.h"

#include <wx/intl.h>

#include "ui/dialogs/dlgLinks.h"

void ShowLinksFromPage(const wxString& pageUrl)
{
    const long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;
    auto* dialog = new dlgLinks(nullptr, dlgLinks::ID_DLGLINKS, _("dlgLinks"), wxDefaultPosition, wxSize(500, 600),
                                style);
    dialog->m_TextPageURL->SetValue(pageUrl);
    // ShowModal returns when the dialog is dismissed; Destroy then disposes of it.
    dialog->ShowModal();
    dialog->Destroy();
}
