#include "ui/dialogs/dlgKeywordSearching.h"

#include <algorithm>

#include <wx/sizer.h>

#include "core/Events.h"
#include "ui/dialogs/DialogPattern.h"

namespace {
// The borders beside the message, both sides: the column's and its own.
constexpr int kMessageMargin = 20;
}  // namespace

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
    // Escape means Cancel. The box is as wide as created and as high as its
    // controls need: a fixed outer height would lose the message's line to
    // a window manager's title bar.
    if (!DialogPattern::CreateDialog(this, {DialogPattern::Sizing::FitToSizer, ID_BUTTON_SEARCH_CANCEL},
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
    // One line across the created width, whatever text it holds; a long
    // keyword gives way in the middle, so the page count stays in sight.
    m_StaticMessage = DialogPattern::NewStaticText(this, wxEmptyString, wxID_STATIC,
                                                   wxALIGN_CENTRE_HORIZONTAL | wxST_ELLIPSIZE_MIDDLE);
    m_StaticMessage->SetMinSize(wxSize(std::max(GetClientSize().GetWidth() - kMessageMargin, 0),
                                       m_StaticMessage->GetCharHeight()));
    inner->Add(m_StaticMessage, 1, wxEXPAND | wxALL, 5);
    inner->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_ButtonSearchCancel = new wxButton(this, ID_BUTTON_SEARCH_CANCEL, _("Cancel"));
    inner->Add(m_ButtonSearchCancel, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    inner->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

// Each search starts on an empty message, with the box centred over the
// main window wherever the window manager put that.
void dlgKeywordSearching::ShowForSearch()
{
    m_StaticMessage->SetLabelText(wxString());
    CentreOnParent();
    Show();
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
