#include "ui/dialogs/dlgKeywordSearching.h"

#include <wx/sizer.h>

#include "core/Events.h"
#include "ui/dialogs/DialogPattern.h"

wxIMPLEMENT_DYNAMIC_CLASS(dlgKeywordSearching, wxDialog);

wxBEGIN_EVENT_TABLE(dlgKeywordSearching, wxDialog)
    EVT_BUTTON(ID_BUTTON_SEARCH_CANCEL, dlgKeywordSearching::OnSearchCancelClick)
    EVT_MENU(ID_CURL_DOWNLOAD_MESSAGE, dlgKeywordSearching::OnCurlDownloadMessage)
    EVT_CLOSE(dlgKeywordSearching::OnCloseWindow)
wxEND_EVENT_TABLE()

dlgKeywordSearching::dlgKeywordSearching()
{
    Init();
}

dlgKeywordSearching::dlgKeywordSearching(wxWindow* parent, wxWindowID id,
                                         const wxString& caption, const wxPoint& pos,
                                         const wxSize& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
}

dlgKeywordSearching::~dlgKeywordSearching() = default;

bool dlgKeywordSearching::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                 const wxPoint& pos, const wxSize& size, long style)
{
    // Escape means Cancel.
    if (!DialogPattern::CreateDialog(this, {DialogPattern::Sizing::KeepCreatedSize, ID_BUTTON_SEARCH_CANCEL},
                                     parent, id, caption, pos, size, style))
        return false;
    m_ParentWindow = parent;
    return true;
}

void dlgKeywordSearching::Init()
{
    m_StaticMessage = nullptr;
    m_ButtonSearchCancel = nullptr;
    m_ParentWindow = nullptr;
}

void dlgKeywordSearching::CreateControls()
{
    wxBoxSizer* inner = DialogPattern::SetColumnSizer(this, DialogPattern::ColumnFit::Filling);

    inner->Add(5, 10, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_StaticMessage = DialogPattern::NewStaticText(this, wxEmptyString, wxID_STATIC,
                                                   wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    inner->Add(m_StaticMessage, 1, wxEXPAND | wxALL, 5);
    inner->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_ButtonSearchCancel = new wxButton(this, ID_BUTTON_SEARCH_CANCEL, _("Cancel"));
    inner->Add(m_ButtonSearchCancel, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    inner->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

void dlgKeywordSearching::OnSearchCancelClick(wxCommandEvent& WXUNUSED(event))
{
    Close();
}

// Cancel, Escape and the window manager's close all end here, once per
// showing: a box that is already hidden sends nothing.
void dlgKeywordSearching::OnCloseWindow(wxCloseEvent& WXUNUSED(event))
{
    if (!IsShown())
        return;
    if (m_ParentWindow) {
        wxCommandEvent cancel(wxEVT_COMMAND_MENU_SELECTED, ID_KEYWORD_SEARCH_CANCEL);
        m_ParentWindow->GetEventHandler()->AddPendingEvent(cancel);
    }
    Hide();
}

void dlgKeywordSearching::OnCurlDownloadMessage(wxCommandEvent& event)
{
    m_StaticMessage->SetLabelText(event.GetString());
}
