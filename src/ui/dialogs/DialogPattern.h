#pragma once
// The shape every secondary window of the application shares, written once.
//
// A window class X derived from wxDialog (wxFrame for the wait window):
//
//   class X : public wxDialog {
//       wxDECLARE_DYNAMIC_CLASS(X);      // "X", factory, base wxDialog
//       wxDECLARE_EVENT_TABLE();         // static table, maybe only the end
//   public:
//       X() { Init(); }
//       X(wxWindow* parent, wxWindowID id, const wxString& caption,
//         const wxPoint& pos, const wxSize& size, long style)
//       { Init(); Create(parent, id, caption, pos, size, style); }
//       bool Create(...same six...);
//       void Init();                     // every control pointer = nullptr
//       void CreateControls();           // sizers and controls, fixed ids
//       static bool ShowToolTips() { return true; }
//       wxBitmap GetBitmapResource(const wxString&) { return wxNullBitmap; }
//       wxIcon GetIconResource(const wxString&) { return wxNullIcon; }
//   };
//   wxIMPLEMENT_DYNAMIC_CLASS(X, wxDialog);   // wxIMPLEMENT_CLASS for no factory
//
//   bool X::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
//                  const wxPoint& pos, const wxSize& size, long style)
//   {
//       return DialogPattern::CreateDialog(this, {DialogPattern::Sizing::FitToSizer},
//                                          parent, id, caption, pos, size, style);
//   }
//
// The wait frame is no dialog: it calls its base Create, CreateControls and
// FinishCreate itself.
//
// Texts:
//   - Every fixed visible text passes the catalog: _("Continue"). Fixed
//     button texts keep their mnemonic ("&Close").
//   - Texts that come from outside or may hold "&" (titles, server
//     messages, the search label) are set with SetLabelText, never SetLabel;
//     NewStaticText below does that for a new static text.
//
// Close box and Escape (wxWidgets 3.2): with no Cancel button the close box
// emulates the affirmative (OK) button. A window whose close box must mean
// Cancel gives CreateDialog an escape id: wxID_CANCEL when it has no Cancel
// button (the modal loop then ends with wxID_CANCEL), or the id of its own
// Cancel button. Without a Cancel button wxWidgets would then ignore Escape,
// so CreateDialog makes Escape close such a window as its close box does.
//
// Return in a one-line text field presses the window's default button
// (wxButton::SetDefault); every form that has a closing button makes it the
// default.
//
// Setting records hold flags as "1"/"0" and choice positions as decimal
// text; IsFlagSet/FlagText and SelectPosition/PositionText convert them, so
// a stored value that is out of range never reaches SetSelection.

#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/string.h>
#include <wx/toplevel.h>

class wxItemContainerImmutable;

namespace DialogPattern {

enum class Sizing {
    FitToSizer,       // the sizer's minimum size replaces the created size
    KeepCreatedSize,  // the window keeps the size it was created with
};

// Before the base Create: command events of the window stay in it instead of
// travelling on to the parent (wxWS_EX_BLOCK_EVENTS).
void BeginCreate(wxWindow* window);

// After CreateControls: fits the window to its sizer when asked and the
// window has one (that size also becomes its minimum), then centres it.
void FinishCreate(wxTopLevelWindow* window, Sizing sizing);

// How a dialog's Create ends: its sizing, and what Escape and the close box
// mean (wxID_ANY: the wxWidgets rule above).
struct Ending {
    Sizing sizing;
    wxWindowID escapeId = wxID_ANY;
};

// Escape sends the window a close request, exactly as its close box does.
void CloseOnEscape(wxDialog* dialog);

// The Create steps of dialog class X: BeginCreate, the wxDialog Create,
// X::CreateControls, the escape id (and Escape as the close box when that id
// is wxID_CANCEL and there is no Cancel button), FinishCreate. False, with
// no controls made, when the wxDialog Create fails.
template <class Dialog>
bool CreateDialog(Dialog* dialog, const Ending& ending, wxWindow* parent, wxWindowID id,
                  const wxString& caption, const wxPoint& pos, const wxSize& size, long style)
{
    BeginCreate(dialog);
    if (!dialog->wxDialog::Create(parent, id, caption, pos, size, style))
        return false;
    dialog->CreateControls();
    dialog->SetEscapeId(ending.escapeId);
    if (ending.escapeId == wxID_CANCEL && !dialog->FindWindow(wxID_CANCEL))
        CloseOnEscape(dialog);
    FinishCreate(dialog, ending.sizing);
    return true;
}

enum class ColumnFit {
    Centred,  // the column keeps its own width, centred in the window
    Filling,  // the column takes the window's whole size
};

// Gives the window its top sizer: a vertical sizer holding one vertical
// column inside a 5-pixel border. Returns the column the controls go into.
wxBoxSizer* SetColumnSizer(wxWindow* window, ColumnFit fit);

// A static text showing `text` verbatim: "&" is shown, not taken as a
// mnemonic.
wxStaticText* NewStaticText(wxWindow* parent, const wxString& text,
                            wxWindowID id = wxID_STATIC, long style = 0);

// Flags of the setting records: "1" is set, anything else is not.
bool IsFlagSet(const wxString& flag);
wxString FlagText(bool set);

// Choice positions of the setting records: the stored decimal text, clamped
// to 0..count-1; text that is not a number gives 0. wxNOT_FOUND when the
// control is empty.
int ClampedPosition(const wxString& text, unsigned count);
// Selects the clamped position; an empty control is left alone.
void SelectPosition(wxItemContainerImmutable* control, const wxString& text);
// The selected position as decimal text; "0" when nothing is selected.
wxString PositionText(const wxItemContainerImmutable* control);

}  // namespace DialogPattern
