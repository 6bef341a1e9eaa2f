#pragma once
// The digest-photo form: thumbnail size, rows and columns of the sheet,
// image format, two print options and a printing comment, with "&Reset" to
// the standard values. Passive: the main window appends the choice items,
// fills the public controls from its record, shows the form modally and
// reads the controls back, however it was closed.
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/textctrl.h>

class dlgDigestPhotoSetting : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(dlgDigestPhotoSetting);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_DLGDIGESTPHOTOSETTING = 10013,
        ID_TEXT_THUMB_WIDTH = 10014,
        ID_TEXT_THUMB_HEIGHT = 10015,
        ID_CHOICE_THUMB_ROWS = 10016,
        ID_CHOICE_THUMB_COLS = 10017,
        ID_CHOICE_THUMB_FORMAT = 10018,
        ID_CHECK_THUMB_INFO = 10021,
        ID_CHECK_TIMES = 10022,
        ID_TEXT_POSTFIX = 10023,
        ID_BUTTON_RESET = 10024,
        ID_BUTTON_CLOSE = 10025,
    };

    dlgDigestPhotoSetting();
    dlgDigestPhotoSetting(wxWindow* parent, wxWindowID id, const wxString& caption,
                          const wxPoint& pos, const wxSize& size, long style);
    ~dlgDigestPhotoSetting() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos, const wxSize& size, long style);
    void Init();
    void CreateControls();

    // Puts the standard values into the form; the form stays open.
    void OnButtonResetClick(wxCommandEvent& event);
    // Ends the modal loop with 0.
    void OnButtonCloseClick(wxCommandEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(const wxString&) { return wxNullBitmap; }
    wxIcon GetIconResource(const wxString&) { return wxNullIcon; }

    wxTextCtrl* m_TextThumbWidth;
    wxTextCtrl* m_TextThumbHeight;
    wxChoice* m_ChoiceThumbRows;
    wxChoice* m_ChoiceThumbCols;
    wxChoice* m_ChoiceThumbFormat;
    wxCheckBox* m_CheckThumbInfo;
    wxCheckBox* m_CheckTimes;
    wxTextCtrl* m_TextPostfix;
    wxButton* m_ButtonReset;
    wxButton* m_ButtonClose;
};
