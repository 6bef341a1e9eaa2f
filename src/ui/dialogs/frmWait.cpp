/*
 * Builds the wait frame: one line of text beside a button. Create makes the frame and its
 * controls, finishes them through DialogPattern, then hides the button and copies its background
 * colour onto the frame.
 */
#include "ui/dialogs/frmWait.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui/dialogs/DialogPattern.h"

wxIMPLEMENT_CLASS(frmWait, wxFrame);

wxBEGIN_EVENT_TABLE(frmWait, wxFrame)
wxEND_EVENT_TABLE()

frmWait::frmWait()
{
    Init();
}

frmWait::frmWait(wxWindow* parent, wxWindowID id, const wxString& caption,
                 const wxPoint& pos, const wxSize& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
}

frmWait::~frmWait() = default;

bool frmWait::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                     const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxFrame::Create(parent, id, caption, pos, size, style))
        return false;
    CreateControls();
    DialogPattern::FinishCreate(this, DialogPattern::Sizing::FitToSizer);
    m_ButtonColour->Show(false);
    // The hidden button's default background, the toolkit's button colour, becomes the frame's.
    SetBackgroundColour(m_ButtonColour->GetBackgroundColour());
    return true;
}

void frmWait::Init()
{
    // Null until CreateControls makes the button; Create relies on it being set by then.
    m_ButtonColour = nullptr;
}

void frmWait::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    // The 5×5 spacers above and below pad the text row vertically.
    top->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    row->Add(new wxStaticText(this, wxID_STATIC, _("Wait a moment, please.")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_ButtonColour = new wxButton(this, ID_BUTTON_WAIT, wxEmptyString);
    row->Add(m_ButtonColour, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}
