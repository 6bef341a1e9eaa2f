/*
 * Builds the error-list box: an explanatory line, a multi-line text area that takes all spare
 * height, and a row with a reason caption and Close. ShowErrors fills the area, and OnCloseClick
 * ends the dialog when modal or hides it otherwise.
 */
#include "ui/dialogs/dlgErrors.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui/dialogs/DialogPattern.h"

wxIMPLEMENT_DYNAMIC_CLASS(dlgErrors, wxDialog);

wxBEGIN_EVENT_TABLE(dlgErrors, wxDialog)
    EVT_BUTTON(wxID_CLOSE, dlgErrors::OnCloseClick)
wxEND_EVENT_TABLE()

dlgErrors::dlgErrors()
{
    Init();
}

dlgErrors::dlgErrors(wxWindow* parent, wxWindowID id, const wxString& caption,
                     const wxPoint& pos, const wxSize& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
}

dlgErrors::~dlgErrors() = default;

bool dlgErrors::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                       const wxPoint& pos, const wxSize& size, long style)
{
    // Escape and the close box take the "Close" button's path.
    return DialogPattern::CreateDialog(this, {DialogPattern::Sizing::KeepCreatedSize, wxID_CLOSE},
                                       parent, id, caption, pos, size, style);
}

void dlgErrors::Init()
{
    m_TextErrors = nullptr;
}

void dlgErrors::CreateControls()
{
    // This dialog sets its own top sizer instead of using DialogPattern's column.
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    top->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    top->Add(new wxStaticText(this, wxID_STATIC, _("A list of download errors.")), 0,
             wxLEFT | wxRIGHT | wxTOP, 5);
    m_TextErrors = new wxTextCtrl(this, ID_TEXT_ERRORS, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, wxTE_MULTILINE);
    // Proportion 1 with wxEXPAND lets the text area grow with the dialog.
    top->Add(m_TextErrors, 1, wxEXPAND | wxALL, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxEXPAND | wxALL, 5);
    row->Add(new wxStaticText(this, wxID_STATIC, _("reasons of the errors")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The stretch spacer pushes Close to the right edge.
    row->AddStretchSpacer(1);
    row->Add(new wxButton(this, wxID_CLOSE, _("&Close")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

void dlgErrors::ShowErrors(const wxArrayString& errors)
{
    // Replaces any earlier text, and an empty array clears the area. Example: {"a", "b"} gives
    // "a\nb\n".
    wxString text;
    for (const wxString& entry : errors) text += entry + "\n";
    m_TextErrors->SetValue(text);
}

void dlgErrors::OnCloseClick(wxCommandEvent& WXUNUSED(event))
{
    // Handles both ways of showing: EndModal is only valid inside a modal loop, so a modeless box
    // just hides.
    if (IsModal())
        EndModal(0);
    else
        Hide();
}
