/*
 * Builds the digest-photo settings form and puts it back to standard values on Reset.
 * CreateControls stacks a settings row of three captioned columns made by AddColumn (size, layout,
 * format), a row of two print check boxes, a full-width comment field and a right-aligned Reset
 * and Close row. The choice lists are created without items, and the handlers only write into the
 * controls or end the modal loop.
 */
#include "ui/dialogs/dlgDigestPhotoSetting.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui/dialogs/DialogPattern.h"

// Registers the class with wx's run-time type info so it can be made by the default constructor
// followed by Create.
wxIMPLEMENT_DYNAMIC_CLASS(dlgDigestPhotoSetting, wxDialog);

wxBEGIN_EVENT_TABLE(dlgDigestPhotoSetting, wxDialog)
    EVT_BUTTON(ID_BUTTON_RESET, dlgDigestPhotoSetting::OnButtonResetClick)
    EVT_BUTTON(ID_BUTTON_CLOSE, dlgDigestPhotoSetting::OnButtonCloseClick)
wxEND_EVENT_TABLE()

namespace {

// A column of the settings row: a caption above a row of controls.
wxBoxSizer* AddColumn(wxWindow* parent, wxSizer* row, const wxString& caption)
{
    // The column joins the row before its children and is centred vertically, so columns of
    // different heights line up on their middles; the returned horizontal sizer takes the column's
    // controls, centred under the caption.
    auto* column = new wxBoxSizer(wxVERTICAL);
    row->Add(column, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(new wxStaticText(parent, wxID_STATIC, caption), 0, wxALL, 5);
    auto* controls = new wxBoxSizer(wxHORIZONTAL);
    column->Add(controls, 0, wxALIGN_CENTER_HORIZONTAL);
    return controls;
}

}  // namespace

// Two-step creation: this only nulls the fields, and Create must follow before any control is
// used.
dlgDigestPhotoSetting::dlgDigestPhotoSetting()
{
    Init();
}

dlgDigestPhotoSetting::dlgDigestPhotoSetting(wxWindow* parent, wxWindowID id, const wxString& caption,
                                             const wxPoint& pos, const wxSize& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
}

dlgDigestPhotoSetting::~dlgDigestPhotoSetting() = default;

bool dlgDigestPhotoSetting::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                   const wxPoint& pos, const wxSize& size, long style)
{
    // The close box ends the loop with Cancel (there is no OK button to emulate).
    return DialogPattern::CreateDialog(this, {DialogPattern::Sizing::FitToSizer, wxID_CANCEL},
                                       parent, id, caption, pos, size, style);
}

// Nulls every control pointer so none is left undefined between construction and Create.
void dlgDigestPhotoSetting::Init()
{
    m_TextThumbWidth = nullptr;
    m_TextThumbHeight = nullptr;
    m_ChoiceThumbRows = nullptr;
    m_ChoiceThumbCols = nullptr;
    m_ChoiceThumbFormat = nullptr;
    m_CheckThumbInfo = nullptr;
    m_CheckTimes = nullptr;
    m_TextPostfix = nullptr;
    m_ButtonReset = nullptr;
    m_ButtonClose = nullptr;
}

void dlgDigestPhotoSetting::CreateControls()
{
    // All rows go into the column sizer that DialogPattern::SetColumnSizer installs on the dialog.
    wxBoxSizer* inner = DialogPattern::SetColumnSizer(this, DialogPattern::ColumnFit::Centred);

    // Settings row: size, layout and format columns.
    auto* settings = new wxBoxSizer(wxHORIZONTAL);
    inner->Add(settings, 0, wxALL, 5);

    wxBoxSizer* size = AddColumn(this, settings, _("Thumbnail Image size"));
    // A fixed 50-pixel width, enough for a few digits; the height of -1 takes the default.
    m_TextThumbWidth = new wxTextCtrl(this, ID_TEXT_THUMB_WIDTH, wxEmptyString, wxDefaultPosition, wxSize(50, -1));
    size->Add(m_TextThumbWidth, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The multiplication sign between the width and height fields, read as in 160×120.
    size->Add(new wxStaticText(this, wxID_STATIC, _(L"\u00d7")), 0, wxALIGN_CENTER_VERTICAL);
    m_TextThumbHeight = new wxTextCtrl(this, ID_TEXT_THUMB_HEIGHT, wxEmptyString, wxDefaultPosition, wxSize(50, -1));
    size->Add(m_TextThumbHeight, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // A 5 by 5 spacer with a 5-pixel border separates the size and layout columns; the same spacer
    // comes before the format column.
    settings->Add(5, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    wxBoxSizer* layout = AddColumn(this, settings, _("Layout"));
    m_ChoiceThumbRows = new wxChoice(this, ID_CHOICE_THUMB_ROWS, wxDefaultPosition, wxSize(60, -1));
    layout->Add(m_ChoiceThumbRows, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    layout->Add(new wxStaticText(this, wxID_STATIC, _("rows")), 0, wxALIGN_CENTER_VERTICAL);
    m_ChoiceThumbCols = new wxChoice(this, ID_CHOICE_THUMB_COLS, wxDefaultPosition, wxSize(60, -1));
    layout->Add(m_ChoiceThumbCols, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    layout->Add(new wxStaticText(this, wxID_STATIC, _("colmuns")), 0, wxALIGN_CENTER_VERTICAL);

    settings->Add(5, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    wxBoxSizer* format = AddColumn(this, settings, _("Image format"));
    m_ChoiceThumbFormat = new wxChoice(this, ID_CHOICE_THUMB_FORMAT, wxDefaultPosition, wxSize(70, -1));
    format->Add(m_ChoiceThumbFormat, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // Print row.
    auto* print = new wxBoxSizer(wxHORIZONTAL);
    // With wxEXPAND this row takes the width of the column, set by the settings row above.
    inner->Add(print, 0, wxEXPAND | wxALL, 5);
    m_CheckThumbInfo = new wxCheckBox(this, ID_CHECK_THUMB_INFO, _("Print Image Information"));
    print->Add(m_CheckThumbInfo, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    print->Add(5, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_CheckTimes = new wxCheckBox(this, ID_CHECK_TIMES, _("Print Time Information"));
    print->Add(m_CheckTimes, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // Comment block: the field spans the form's width.
    auto* comment = new wxBoxSizer(wxVERTICAL);
    inner->Add(comment, 0, wxEXPAND | wxALL, 5);
    comment->Add(new wxStaticText(this, wxID_STATIC, _("Extenssible printing comennt")), 0, wxLEFT | wxRIGHT, 5);
    // Default size and no style give a single-line field whose width comes from wxEXPAND in its
    // block.
    m_TextPostfix = new wxTextCtrl(this, ID_TEXT_POSTFIX);
    comment->Add(m_TextPostfix, 0, wxEXPAND | wxALL, 5);

    // Button row.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Aligned right, so Reset and Close sit at the form's right edge.
    inner->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    m_ButtonReset = new wxButton(this, ID_BUTTON_RESET, _("&Reset"));
    buttons->Add(m_ButtonReset, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_ButtonClose = new wxButton(this, ID_BUTTON_CLOSE, _("&Close"));
    m_ButtonClose->SetDefault();  // Return in a field closes the form
    buttons->Add(m_ButtonClose, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

void dlgDigestPhotoSetting::OnButtonResetClick(wxCommandEvent& WXUNUSED(event))
{
    // The text fields take the standard size as strings; nothing here checks what the user types
    // into them later.
    m_TextThumbWidth->SetValue("160");
    m_TextThumbHeight->SetValue("120");
    // Positions 4 (5 rows, 5 columns) and 0 (JPEG) once the items are in;
    // a list without items is left alone.
    DialogPattern::SelectPosition(m_ChoiceThumbRows, "4");
    DialogPattern::SelectPosition(m_ChoiceThumbCols, "4");
    DialogPattern::SelectPosition(m_ChoiceThumbFormat, "0");
    // An empty comment and both print options switched on complete the standard values.
    m_TextPostfix->SetValue(wxEmptyString);
    m_CheckThumbInfo->SetValue(true);
    m_CheckTimes->SetValue(true);
}

void dlgDigestPhotoSetting::OnButtonCloseClick(wxCommandEvent& WXUNUSED(event))
{
    // 0 is neither wxID_OK nor wxID_CANCEL, so a caller comparing the result can tell Close apart
    // from the close box's Cancel.
    EndModal(0);
}
