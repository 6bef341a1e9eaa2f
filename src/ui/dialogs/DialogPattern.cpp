/*
 * Helpers shared by the application's dialogs: steps that wrap the base Create, an Escape handler,
 * a standard column layout, a static text that shows "&" as written, and conversions between
 * setting-record text and flags or choice positions.
 */
#include "ui/dialogs/DialogPattern.h"

#include <wx/ctrlsub.h>

namespace DialogPattern {

void BeginCreate(wxWindow* window)
{
    // OR-ing in the style keeps any extra styles the window already has.
    window->SetExtraStyle(window->GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
}

void FinishCreate(wxTopLevelWindow* window, Sizing sizing)
{
    if (sizing == Sizing::FitToSizer && window->GetSizer())
        window->GetSizer()->SetSizeHints(window);
    window->Centre(wxBOTH);
}

void CloseOnEscape(wxDialog* dialog)
{
    dialog->Bind(wxEVT_CHAR_HOOK, [dialog](wxKeyEvent& event) {
        // Escape with any modifier, and every other key, is passed on with Skip, so normal key
        // handling still runs.
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            dialog->Close();
        else
            event.Skip();
    });
}

wxBoxSizer* SetColumnSizer(wxWindow* window, ColumnFit fit)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    window->SetSizer(top);
    auto* column = new wxBoxSizer(wxVERTICAL);
    if (fit == ColumnFit::Centred)
        top->Add(column, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    else
        top->Add(column, 1, wxEXPAND | wxALL, 5);
    return column;
}

wxStaticText* NewStaticText(wxWindow* parent, const wxString& text,
                            wxWindowID id, long style)
{
    auto* label = new wxStaticText(parent, id, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, style);
    // The control is made with an empty label and then given the text through SetLabelText, which
    // escapes "&" so it is not read as a mnemonic.
    label->SetLabelText(text);
    return label;
}

bool IsFlagSet(const wxString& flag)
{
    return flag == "1";
}

wxString FlagText(bool set)
{
    return set ? "1" : "0";
}

int ClampedPosition(const wxString& text, unsigned count)
{
    if (count == 0)
        return wxNOT_FOUND;
    long value = 0;
    // Example with count 3: " 2 " gives 2, "7" is clamped to 2, and "-1" or "x" gives 0.
    if (!text.Strip(wxString::both).ToLong(&value) || value < 0)
        value = 0;
    if (value >= static_cast<long>(count))
        value = static_cast<long>(count) - 1;
    return static_cast<int>(value);
}

void SelectPosition(wxItemContainerImmutable* control, const wxString& text)
{
    const int position = ClampedPosition(text, control->GetCount());
    if (position != wxNOT_FOUND)
        control->SetSelection(position);
}

wxString PositionText(const wxItemContainerImmutable* control)
{
    const int position = control->GetSelection();
    // With no selection this writes "0", so reading the text back selects the first item.
    return wxString::Format("%d", position == wxNOT_FOUND ? 0 : position);
}

}  // namespace DialogPattern
