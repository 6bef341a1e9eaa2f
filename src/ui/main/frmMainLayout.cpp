// The controls of the main window, their ids, labels and sizers, and the two
// handlers that belong to the layout itself.
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/generic/statbmpg.h>
#include <wx/grid.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "ui/dialogs/GridColumnWidth.h"
#include "ui/main/HDCheckProcess.h"
#include "ui/main/frmMain.h"

namespace {

// Builds every control of the main window and stores each pointer in the frmMain field that the
// window's other parts use. CreateControls builds in a fixed order: the menus, a top row with the
// logo pictures, the three-page notebook, a hidden Lite Movie URL box, the output group and the
// status bar. It then fills the grid columns and the "Batch DL Select" items, which need controls
// the search page has just made. GetBitmapResource loads pictures from the working folder, and
// only for the names in this table. The page-change and size handlers keep the default button, the
// HD mark and the thumbnail in step with the page shown; ApplyDefaultButtonRule also reads
// m_SearchSite.
const char* const kPictureNames[] = {
    "PellavoLogo.png", "PellavoPSPLogo.png", "PellavoiPodLogo.png", "folder.png", "Play.png",
    "hd.png",          "stop.png",           "stop_disabled.png",   "rec.png",    "rec_disabled.png",
};

// The view counts that "Batch DL Select" offers before its percentages.
const int kHitCounts[] = {1, 3, 5, 10, 25, 50, 100, 250, 500, 1000};

// The comparison is exact and counts letter case, so "Rec.png" or "./rec.png" is not a picture
// name and GetBitmapResource returns an empty bitmap for it without touching the disk.
bool IsPictureName(const wxString& name)
{
    for (const char* known : kPictureNames)
        if (name == known) return true;
    return false;
}

// All tooltips go through here so one switch, ShowToolTips (which returns true), decides whether
// they are set at all.
void SetTip(wxWindow* window, const wxString& tip)
{
    if (frmMain::ShowToolTips()) window->SetToolTip(tip);
}

// A static text whose label is shown as written ("&" included).
wxStaticText* NewLabel(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_STATIC, wxEmptyString);
    // The label is set after construction with SetLabelText, which takes "&" literally, so "Drag &
    // Drop" shows its ampersand instead of underlining the next letter.
    label->SetLabelText(text);
    return label;
}

// A static box sizer whose title is shown as written ("&" included).
wxStaticBoxSizer* NewBox(wxWindow* parent, const wxString& title, int orient)
{
    // EscapeMnemonics doubles each "&", so a title such as "D&D to add" keeps its ampersand on
    // screen.
    return new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, wxControl::EscapeMnemonics(title)), orient);
}

// The controls the Simple and Batch pages both open with: the title row,
// the URL caption and the URL row with its Syn button and sync box.
struct UrlHeader {
    wxStaticText* title;
    wxTextCtrl* url;
    wxButton* sync;
    wxCheckBox* syncBox;
};

// Adds three rows to the given sizer in order: title, caption, URL row. It returns the new
// controls by value, and the caller copies them into its own page's fields. The ids passed in
// decide which event handlers the URL box, the Syn button and the sync box reach.
UrlHeader AddUrlHeader(wxWindow* page, wxSizer* sizer, wxWindowID urlId, wxWindowID syncId, wxWindowID syncBoxId)
{
    UrlHeader h;
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(titleRow, 0, wxEXPAND | wxALL, 0);
    h.title = NewLabel(page, _("Contents Title"));
    titleRow->Add(h.title, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    titleRow->AddStretchSpacer(1);
    // An empty 10x40 picture used only as a spacer: it keeps the title row at least 40 pixels high
    // whatever the title's font.
    titleRow->Add(new wxStaticBitmap(page, wxID_STATIC, wxNullBitmap, wxDefaultPosition, wxSize(10, 40), 0), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 5);

    sizer->Add(NewLabel(page, _("Movie URL    Click [ Sync Browser] Button or Drag & Drop text")), 0,
               wxALIGN_LEFT | wxLEFT | wxRIGHT | wxTOP, 5);

    auto* urlRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(urlRow, 0, wxEXPAND | wxALL, 0);
    // Fixed width of 450 with proportion 0, so the URL box does not grow when the window widens.
    h.url = new wxTextCtrl(page, urlId, wxEmptyString, wxDefaultPosition, wxSize(450, -1), 0);
    urlRow->Add(h.url, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    h.sync = new wxButton(page, syncId, _("Syn"), wxDefaultPosition, wxSize(48, -1), 0);
    SetTip(h.sync, _("Syn"));
    urlRow->Add(h.sync, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    h.syncBox = new wxCheckBox(page, syncBoxId, _("Sync Browser"));
    // Sync starts off; the sync timer only queries the browser while m_CheckSync is checked, so
    // nothing is queried until the user ticks a box.
    h.syncBox->SetValue(false);
    SetTip(h.syncBox, _("Sync Browser"));
    urlRow->Add(h.syncBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return h;
}

// The item ids come from frmMain's enum, which is how the event table routes each choice to its
// handler; a "&" marks the accelerator letter.
wxMenu* NewFileMenu()
{
    auto* menu = new wxMenu;
    menu->Append(frmMain::ID_MENUITEM_YOUTUBE_LOGIN_SETTING, _("&Youtube Login setting"), wxEmptyString,
                 wxITEM_NORMAL);
    menu->Append(frmMain::ID_MENUITEM_NICO_LOGIN_SETTING, _("&Nico Login setting"), wxEmptyString, wxITEM_NORMAL);
    menu->AppendSeparator();
    menu->Append(frmMain::ID_MENUITEM_DIGEST_PHOTO, _("&Digest photo setting"), wxEmptyString, wxITEM_NORMAL);
    menu->Append(frmMain::ID_MENUITEM_PROXY, _("&Proxy Setting"), wxEmptyString, wxITEM_NORMAL);
    menu->AppendSeparator();
    menu->Append(frmMain::ID_MENUITEM_INITIALIZE_SETTING, _("&Initialize Setting"), wxEmptyString, wxITEM_NORMAL);
    menu->AppendSeparator();
    menu->Append(frmMain::ID_MENUITEM_QUIT, _("&Quit"), wxEmptyString, wxITEM_NORMAL);
    return menu;
}

wxMenu* NewHelpMenu()
{
    auto* menu = new wxMenu;
    menu->Append(frmMain::ID_MENUITEM_MANUAL, _("&Manual"), wxEmptyString, wxITEM_NORMAL);
    menu->Append(frmMain::ID_MENUITEM_SUPPORT, _("&Support"), wxEmptyString, wxITEM_NORMAL);
    menu->Append(frmMain::ID_MENUITEM_UPDATE, _("&Update"), wxEmptyString, wxITEM_NORMAL);
    // About uses the stock wxID_ABOUT instead of one of the enum's ids.
    menu->Append(wxID_ABOUT, _("&About"), wxEmptyString, wxITEM_NORMAL);
    return menu;
}

// A picture button drawn from its picture; the disabled picture is set when
// there is one.
wxBitmapButton* NewPictureButton(wxWindow* parent, wxWindowID id, const wxBitmap& picture,
                                 const wxBitmap& disabled, const wxSize& size, const wxString& tip)
{
    // When a disabled picture failed to load (or none is wanted), it is not IsOk and the button
    // keeps the toolkit's own disabled look.
    auto* button = new wxBitmapButton(parent, id, picture, wxDefaultPosition, size, wxBU_AUTODRAW);
    if (disabled.IsOk()) button->SetBitmapDisabled(disabled);
    SetTip(button, tip);
    return button;
}

}  // namespace

// Always true, so every SetTip call sets its tooltip.
bool frmMain::ShowToolTips() { return true; }

wxBitmap frmMain::GetBitmapResource(const wxString& name)
{
    // Names outside kPictureNames give wxNullBitmap before any file access.
    if (!IsPictureName(name)) return wxNullBitmap;
    // A missing or unreadable picture leaves its control empty; no log box.
    wxLogNull quiet;
    wxBitmap bitmap;
    // The name is a relative path, so the file is looked up in the current working folder and read
    // as PNG; a failed load also returns wxNullBitmap.
    if (!bitmap.LoadFile(name, wxBITMAP_TYPE_PNG)) return wxNullBitmap;
    return bitmap;
}

wxIcon frmMain::GetIconResource(const wxString& name)
{
    // The name is ignored; every call gives wxNullIcon.
    wxUnusedVar(name);
    return wxNullIcon;
}

// Order matters here: m_NoteMain must exist before the page builders, because the pages are its
// children. The thumbnail that is bound below and the grid and choice that are filled at the end
// are only created by CreateSearchPage.
void frmMain::CreateControls()
{
    // Menus.
    auto* menuBar = new wxMenuBar;
    // The two menus are kept in fields as well as being handed to the menu bar, which owns them.
    m_MenuFile = NewFileMenu();
    menuBar->Append(m_MenuFile, _("&File"));
    m_MenuHelp = NewHelpMenu();
    menuBar->Append(m_MenuHelp, _("&Help"));
    SetMenuBar(menuBar);

    // Frame, body and the row above the pages.
    m_SizerFrame = new wxBoxSizer(wxVERTICAL);
    // The frame owns m_SizerFrame; the body goes in with proportion 1 so it takes the height the
    // output group and status bar leave.
    SetSizer(m_SizerFrame);
    m_SizerBody = new wxBoxSizer(wxVERTICAL);
    m_SizerFrame->Add(m_SizerBody, 1, wxEXPAND | wxALL, 0);

    auto* topRow = new wxBoxSizer(wxHORIZONTAL);
    m_SizerBody->Add(topRow, 0, wxEXPAND | wxALL, 0);
    m_ButtonAddLinksFromPage = new wxButton(this, ID_BUTTON_ADD_LINKS_FROM_PAGE, _("Add links from page"));
    SetTip(m_ButtonAddLinksFromPage, _("Add links from page"));
    topRow->Add(m_ButtonAddLinksFromPage, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    topRow->AddStretchSpacer(1);
    // Of the three logos, the plain and PSP ones are hidden at once; only the iPod logo shows in
    // the top row.
    m_BitmapLogo = new wxStaticBitmap(this, ID_BITMAP_LOGO, GetBitmapResource("PellavoLogo.png"), wxDefaultPosition,
                                      wxSize(273, 34), 0);
    m_BitmapLogo->Show(false);
    topRow->Add(m_BitmapLogo, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_BitmapLogoPSP = new wxStaticBitmap(this, ID_BITMAP_LOGO_PSP, GetBitmapResource("PellavoPSPLogo.png"),
                                         wxDefaultPosition, wxSize(360, 34), 0);
    m_BitmapLogoPSP->Show(false);
    topRow->Add(m_BitmapLogoPSP, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_BitmapLogoiPod = new wxStaticBitmap(this, ID_BITMAP_LOGO_IPOD, GetBitmapResource("PellavoiPodLogo.png"),
                                          wxDefaultPosition, wxSize(340, 34), 0);
    topRow->Add(m_BitmapLogoiPod, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // The notebook and its three pages.
    m_NoteMain = new wxNotebook(this, ID_NOTEMAIN, wxDefaultPosition, wxDefaultSize, 0);
    // The page order fixes the indexes that other code tests: 0 Simple, 1 Batch, 2 Retrieval
    // (SelectBatchPage selects 1, and the layout handlers test for 2).
    m_NoteMain->AddPage(CreateSimplePage(), _("Simple Download"), false);
    m_NoteMain->AddPage(CreateBatchPage(), _("Batch Download"), false);
    m_NoteMain->AddPage(CreateSearchPage(), _("Retrieval Download"), false);

    // The notebook into the body, then the Lite Movie URL box.
    m_SizerBody->Add(m_NoteMain, 1, wxEXPAND | wxALL, 5);
    // The Lite box's children are parented to its static box, as NewBox's sizer expects; the box
    // is hidden again once the controls exist.
    m_SizerLiteURL = NewBox(this, _("Lite Movie URL  - Drag & Drop text"), wxHORIZONTAL);
    m_SizerBody->Add(m_SizerLiteURL, 0, wxEXPAND | wxALL, 5);
    wxWindow* liteBox = m_SizerLiteURL->GetStaticBox();
    m_SizerLiteURL->Add(NewLabel(liteBox, _("URL: ")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_TextLiteURL = new wxTextCtrl(liteBox, ID_TEXT_LITE_URL, wxEmptyString);
    m_SizerLiteURL->Add(m_TextLiteURL, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // The output group.
    CreateOutputGroup();

    // Status bar.
    m_StatusBar = new wxStatusBar(this, ID_STATUSBAR, wxST_SIZEGRIP | wxNO_BORDER);
    // A single field: SetStatusText0 writes field 0.
    m_StatusBar->SetFieldsCount(1);
    SetStatusBar(m_StatusBar);

    // The thumbnail's click (a generic bitmap, so it gets mouse events).
    m_BitmapThumbnail->Bind(wxEVT_LEFT_UP, &frmMain::OnLeftUp, this);

    // The Lite Movie URL box stays hidden.
    m_SizerBody->Hide(m_SizerLiteURL, true);

    // The items of "Batch DL Select".
    FillBatchDownloadCounts();

    // The grid's columns, and no rows.
    SetUpResultGridColumns();
}

wxWindow* frmMain::CreateSimplePage()
{
    // The panel's parent is m_NoteMain, so this only works after CreateControls has created the
    // notebook.
    auto* page = new wxPanel(m_NoteMain, ID_PANEL_SIMPLE, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(sizer);

    // Page 0 gets its own header fields; UseSafari reads m_TextURL before m_TextURL2 when no URL
    // is given.
    const UrlHeader header = AddUrlHeader(page, sizer, ID_TEXT_URL, ID_BUTTON_SYNC_BROWSER, ID_CHECK_SYNC);
    m_StaticTitle = header.title;
    m_TextURL = header.url;
    m_ButtonSyncBrowser = header.sync;
    m_CheckSync = header.syncBox;

    wxStaticBoxSizer* infoBox = NewBox(page, _("Movie Information"), wxVERTICAL);
    sizer->Add(infoBox, 1, wxEXPAND | wxALL, 5);
    // Multiline and added with proportion 1, so the information box takes all the page height left
    // below the header.
    m_TextMovieInfo = new wxTextCtrl(infoBox->GetStaticBox(), ID_TEXT_MOVIE_INFO, wxEmptyString, wxDefaultPosition,
                                     wxSize(450, -1), wxTE_MULTILINE);
    infoBox->Add(m_TextMovieInfo, 1, wxEXPAND | wxALL, 5);
    return page;
}

wxWindow* frmMain::CreateBatchPage()
{
    auto* page = new wxPanel(m_NoteMain, ID_PANEL_BATCH, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(sizer);

    // Same header as page 0 with page 1's ids; the two sync check boxes are kept equal by
    // OnCheckSyncClick and OnCheckSync2Click.
    const UrlHeader header = AddUrlHeader(page, sizer, ID_TEXT_URL2, ID_BUTTON_SYNC_BROWSER2, ID_CHECK_SYNC2);
    m_StaticTitle2 = header.title;
    m_TextURL2 = header.url;
    m_ButtonSyncBrowser2 = header.sync;
    m_CheckSync2 = header.syncBox;

    m_ButtonAddBatchDownloadList = new wxButton(page, ID_BUTTON_ADD_BATCH_DOWNLOAD_LIST, _("Add batch download list"));
    SetTip(m_ButtonAddBatchDownloadList, _("Add batch download list"));
    sizer->Add(m_ButtonAddBatchDownloadList, 0, wxALIGN_LEFT | wxALL, 5);

    // The "&" in "D&D" is escaped by NewBox, so the title shows it as written.
    wxStaticBoxSizer* listBox = NewBox(page, _("Batch download list   D&D to add, Del key to remove"), wxHORIZONTAL);
    sizer->Add(listBox, 1, wxEXPAND | wxALL, 5);
    wxWindow* box = listBox->GetStaticBox();
    m_TextBatchList =
        new wxTextCtrl(box, ID_TEXT_BATCH_LIST, wxEmptyString, wxDefaultPosition, wxSize(450, -1), wxTE_MULTILINE);
    listBox->Add(m_TextBatchList, 1, wxEXPAND | wxALL, 5);
    m_ButtonClear = new wxButton(box, ID_BUTTON_CLEAR, _("Clear"));
    SetTip(m_ButtonClear, _("Clear"));
    listBox->Add(m_ButtonClear, 0, wxALIGN_TOP | wxALL, 5);
    return page;
}

wxWindow* frmMain::CreateSearchPage()
{
    auto* page = new wxPanel(m_NoteMain, ID_PANEL_SEARCH, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(sizer);

    auto* topRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(topRow, 0, wxEXPAND | wxALL, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    topRow->Add(column, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);

    column->Add(NewLabel(page, _("Retrieval words")), 0, wxALIGN_LEFT | wxLEFT | wxRIGHT | wxTOP, 5);
    // wxWANTS_CHARS asks the toolkit to pass this box every key, navigation keys included, instead
    // of using them for focus moves.
    m_ComboboxSearchWords = new wxComboBox(page, ID_COMBOBOX_SEARCH_WORDS, wxEmptyString, wxDefaultPosition,
                                           wxDefaultSize, 0, nullptr, wxCB_DROPDOWN | wxWANTS_CHARS);
    column->Add(m_ComboboxSearchWords, 0, wxEXPAND | wxALL, 5);

    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
    column->Add(searchRow, 0, wxALIGN_LEFT | wxALL, 0);
    searchRow->Add(NewLabel(page, _("Space")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const wxString spaceItems[] = {_("default"), _("AND"), _("OR")};
    m_ChoiceSpaceChar = new wxChoice(page, ID_CHOICE_SPACE_CHAR, wxDefaultPosition, wxDefaultSize,
                                     WXSIZEOF(spaceItems), spaceItems);
    searchRow->Add(m_ChoiceSpaceChar, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Each site gets a button with its mark beneath it; the two buttons are what
    // ApplyDefaultButtonRule chooses between on this page.
    AddSearchButton(page, searchRow, ID_BUTTON_SEARCH_NICO, _("NicoNico-Douga"), _("Search for NicoNico-Douga"),
                    &m_ButtonSearchNico, &m_BitmapSearchNicoMark);
    AddSearchButton(page, searchRow, ID_BUTTON_SEARCH_YOUTUBE, _("YouTube"), _("Search for YouTube"),
                    &m_ButtonSearchYouTube, &m_BitmapSearchYouTubeMark);

    auto* sortRow = new wxBoxSizer(wxHORIZONTAL);
    column->Add(sortRow, 0, wxALIGN_LEFT | wxALL, 0);
    sortRow->Add(NewLabel(page, _("Sort")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const wxString sortItems[] = {_("DL ASC"),  _("DL DESC"),  _("DATE ASC"),  _("DATE DESC"),  _("REF ASC"),
                                  _("REF DESC"), _("SEC ASC"), _("SEC DESC"), _("TITLE ASC"), _("TITLE DESC")};
    m_ChoiceSort =
        new wxChoice(page, ID_CHOICE_SORT, wxDefaultPosition, wxDefaultSize, WXSIZEOF(sortItems), sortItems);
    sortRow->Add(m_ChoiceSort, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sortRow->Add(NewLabel(page, _("Batch DL Select")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_ChoiceBatchDownloadCounts = new wxChoice(page, ID_CHOICE_BATCH_DOWNLOAD_COUNTS);
    sortRow->Add(m_ChoiceBatchDownloadCounts, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* resultRow = new wxBoxSizer(wxHORIZONTAL);
    column->Add(resultRow, 0, wxALIGN_LEFT | wxALL, 0);
    resultRow->Add(NewLabel(page, _("Retrieval Result ( Colmun Click = Select, Duble Click = Watch )")), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_StaticHits = NewLabel(page, _("0 Hits"));
    resultRow->Add(m_StaticHits, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // Proportion 1 in the top row lets the thumbnail take the width the search column leaves.
    m_BitmapThumbnail = new wxGenericStaticBitmap(page, ID_BITMAP_THUMBNAIL, wxNullBitmap);
    topRow->Add(m_BitmapThumbnail, 1, wxEXPAND | wxALL, 5);

    // The results grid, last on the page.
    m_GridResult = new wxGrid(page, ID_GRID_RESULT, wxDefaultPosition, wxSize(565, 220),
                              wxSUNKEN_BORDER | wxHSCROLL | wxVSCROLL);
    // Made with one row and six columns, matching kColumns; SetUpResultGridColumns later sets the
    // label sizes and widths again and deletes that row.
    m_GridResult->CreateGrid(1, 6, wxGrid::wxGridSelectRows);
    m_GridResult->SetDefaultColSize(24);
    m_GridResult->SetDefaultRowSize(20);
    m_GridResult->SetColLabelSize(32);
    m_GridResult->SetRowLabelSize(50);
    sizer->Add(m_GridResult, 1, wxEXPAND | wxALL, 5);
    return page;
}

// Returns the button and its mark through the two out-pointers. The mark is 0 wide and 10 high, so
// with a sunken border it shows as a thin bar under the button.
void frmMain::AddSearchButton(wxWindow* page, wxSizer* row, wxWindowID id, const wxString& label,
                              const wxString& tip, wxButton** button, wxGenericStaticBitmap** mark)
{
    auto* stack = new wxBoxSizer(wxVERTICAL);
    row->Add(stack, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    *button = new wxButton(page, id, label);
    SetTip(*button, tip);
    stack->Add(*button, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    *mark = new wxGenericStaticBitmap(page, wxID_STATIC, wxNullBitmap, wxDefaultPosition, wxSize(0, 10),
                                      wxBORDER_SUNKEN);
    // A hidden mark keeps its room, so the buttons stay where they are.
    stack->Add(*mark, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 5);
}

// The group goes into m_SizerFrame, not m_SizerBody, so it sits below the body (notebook and Lite
// box) and keeps its height when the window grows; its box has no title.
void frmMain::CreateOutputGroup()
{
    wxStaticBoxSizer* group = NewBox(this, wxEmptyString, wxVERTICAL);
    m_SizerFrame->Add(group, 0, wxEXPAND | wxALL, 5);
    wxWindow* box = group->GetStaticBox();

    group->Add(NewLabel(box, _("Output Folder")), 0, wxALIGN_LEFT | wxLEFT | wxRIGHT | wxTOP, 5);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    group->Add(folderRow, 0, wxEXPAND | wxALL, 0);
    m_TextOutputFolder = new wxTextCtrl(box, ID_TEXT_OUTPUT_FOLDER, wxEmptyString);
    folderRow->Add(m_TextOutputFolder, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_ButtonFolderSelect = NewPictureButton(box, ID_BUTTON_FOLDER_SELECT, GetBitmapResource("folder.png"),
                                            wxNullBitmap, wxDefaultSize, _("Select Folder"));
    folderRow->Add(m_ButtonFolderSelect, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The play button is fixed at 25 pixels wide; the folder button takes the picture's default
    // size.
    m_ButtonMoviePlay = NewPictureButton(box, ID_BUTTON_MOVIE_PLAY, GetBitmapResource("Play.png"), wxNullBitmap,
                                         wxSize(25, -1), _("Play"));
    folderRow->Add(m_ButtonMoviePlay, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* choiceRow = new wxBoxSizer(wxHORIZONTAL);
    group->Add(choiceRow, 0, wxEXPAND | wxALL, 0);
    auto* formatColumn = new wxBoxSizer(wxVERTICAL);
    choiceRow->Add(formatColumn, 0, wxALIGN_BOTTOM | wxALL, 0);
    formatColumn->Add(NewLabel(box, _("Output Format")), 0, wxALIGN_LEFT | wxLEFT | wxRIGHT | wxTOP, 5);
    m_ChoiceOutputFormat = new wxChoice(box, ID_CHOICE_OUTPUT_FORMAT);
    formatColumn->Add(m_ChoiceOutputFormat, 0, wxALIGN_LEFT | wxALL, 5);

    auto* nameColumn = new wxBoxSizer(wxVERTICAL);
    choiceRow->Add(nameColumn, 0, wxALIGN_BOTTOM | wxALL, 0);
    nameColumn->Add(NewLabel(box, _("File name format")), 0, wxALIGN_LEFT | wxLEFT | wxRIGHT | wxTOP, 5);
    m_ChoiceFileNameFormat = new wxChoice(box, ID_CHOICE_FILE_NAME_FORMAT);
    nameColumn->Add(m_ChoiceFileNameFormat, 0, wxALIGN_LEFT | wxALL, 5);

    auto* qualityColumn = new wxBoxSizer(wxVERTICAL);
    choiceRow->Add(qualityColumn, 0, wxALIGN_BOTTOM | wxALL, 0);
    auto* qualityLabelRow = new wxBoxSizer(wxHORIZONTAL);
    qualityColumn->Add(qualityLabelRow, 0, wxALIGN_LEFT | wxALL, 0);
    qualityLabelRow->Add(NewLabel(box, _("YouTube download")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP,
                         5);
    // The HD mark is visible after construction; ShowHDMark shows or hides it and lays the window
    // out again.
    m_BitmapHD = new wxStaticBitmap(box, wxID_STATIC, GetBitmapResource("hd.png"), wxDefaultPosition, wxSize(20, 11), 0);
    qualityLabelRow->Add(m_BitmapHD, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP, 5);
    m_ChoiceYouTubeQuality = new wxChoice(box, ID_CHOICE_YOUTUBE_QUALITY);
    qualityColumn->Add(m_ChoiceYouTubeQuality, 0, wxALIGN_LEFT | wxALL, 5);

    choiceRow->AddStretchSpacer(1);
    // Stop and Rec Start each carry a disabled picture, so EnableStopButton and EnableGUI change
    // how they look as well as whether they work.
    m_ButtonCancel = NewPictureButton(box, ID_BUTTON_CANCEL, GetBitmapResource("stop.png"),
                                      GetBitmapResource("stop_disabled.png"), wxDefaultSize, _("Stop"));
    choiceRow->Add(m_ButtonCancel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_ButtonStart = NewPictureButton(box, ID_BUTTON_START, GetBitmapResource("rec.png"),
                                     GetBitmapResource("rec_disabled.png"), wxDefaultSize, _("Rec Start"));
    // Rec Start is the first default button; ApplyDefaultButtonRule moves the default whenever the
    // page changes.
    m_ButtonStart->SetDefault();
    choiceRow->Add(m_ButtonStart, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* checkRow = new wxBoxSizer(wxHORIZONTAL);
    group->Add(checkRow, 0, wxALIGN_LEFT | wxALL, 0);
    // All three output check boxes start unchecked.
    m_CheckSaveFLV = new wxCheckBox(box, ID_CHECK_SAVE_FLV, _("Save FLV"));
    m_CheckSaveFLV->SetValue(false);
    SetTip(m_CheckSaveFLV, _("Save FLV"));
    checkRow->Add(m_CheckSaveFLV, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_CheckKeepAspect = new wxCheckBox(box, ID_CHECK_KEEP_ASPECT, _("Keep Aspect"));
    m_CheckKeepAspect->SetValue(false);
    SetTip(m_CheckKeepAspect, _("Keep Aspect"));
    checkRow->Add(m_CheckKeepAspect, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_CheckDigestPhoto = new wxCheckBox(box, ID_CHECK_DIGEST_PHOTO, _("Digest photo"));
    m_CheckDigestPhoto->SetValue(false);
    SetTip(m_CheckDigestPhoto, _("Digest photo"));
    checkRow->Add(m_CheckDigestPhoto, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

// Worked trace: after "select all", the 99 percentages are inserted at 0 from 99 down to 1, then
// the ten counts from 1000 down to 1, then "select nothing". The 111 items are: 0 select nothing,
// 1..10 the counts 1..1000, 11..109 the percentages 1%..99%, and 110 select all.
void frmMain::FillBatchDownloadCounts()
{
    // Each item goes in at the top, so the list reads the other way round:
    // "select nothing", the counts, the percentages, "select all".
    m_ChoiceBatchDownloadCounts->Insert(_("select all"), 0);
    for (int percent = 99; percent >= 1; --percent)
        m_ChoiceBatchDownloadCounts->Insert(wxString::Format(_("select %d%% high rank"), percent), 0);
    for (int i = WXSIZEOF(kHitCounts) - 1; i >= 0; --i)
        m_ChoiceBatchDownloadCounts->Insert(wxString::Format(_("select %d hits high rank"), kHitCounts[i]), 0);
    m_ChoiceBatchDownloadCounts->Insert(_("select nothing"), 0);
}

void frmMain::SetUpResultGridColumns()
{
    // The six entries match the six columns CreateGrid made; the labels are translated at run time
    // because the table holds plain strings.
    struct Column {
        const char* label;
        int width;
    };
    static const Column kColumns[] = {
        {"DL", 10}, {"Date", 80}, {"REF", 60}, {"SEC", 60}, {"Movie Title", 500}, {"Movie DESC", 1500},
    };
    m_GridResult->SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    // These overwrite the label heights set in CreateSearchPage: labels become 24 high, and the
    // row label column disappears.
    m_GridResult->SetColLabelSize(24);
    for (int col = 0; col < static_cast<int>(WXSIZEOF(kColumns)); ++col)
        m_GridResult->SetColLabelValue(col, wxGetTranslation(kColumns[col].label));
    m_GridResult->SetRowLabelSize(0);
    // Column 0 is narrower than the grid's usual lower bound.
    m_GridResult->SetColMinimalAcceptableWidth(10);
    // Widths are applied only after the minimum is lowered, so the 10-pixel "DL" width is not
    // raised to the grid's usual lower bound.
    for (int col = 0; col < static_cast<int>(WXSIZEOF(kColumns)); ++col)
        m_GridResult->SetColSize(col, kColumns[col].width);
    // "DL" is as wide as its label and its mark "(*)" need, and no narrower.
    const int markWidth = FittingColumnWidth(m_GridResult, m_GridResult->GetColLabelValue(0), {_("(*)")},
                                             kColumns[0].width);
    // The fitted width is set as the column's size and as its minimal width, so the user cannot
    // drag "DL" narrower than its label or its mark.
    m_GridResult->SetColSize(0, markWidth);
    m_GridResult->SetColMinimalWidth(0, markWidth);
    // After the repaint, the loop deletes the single row from CreateGrid one at a time, so the
    // grid starts with columns and no rows.
    m_GridResult->ForceRefresh();
    while (m_GridResult->GetNumberRows() > 0) m_GridResult->DeleteRows(0, 1);
}

void frmMain::ApplyDefaultButtonRule()
{
    // On page 2, a stored site that is neither YouTube nor NicoNico changes nothing, and whichever
    // button was default before stays default.
    if (m_NoteMain->GetSelection() == 2) {
        if (m_SearchSite == CurlParam::SITE_YOUTUBE) m_ButtonSearchYouTube->SetDefault();
        else if (m_SearchSite == CurlParam::SITE_NICONICO) m_ButtonSearchNico->SetDefault();
    } else {
        // Any page other than 2 makes Rec Start the default.
        m_ButtonStart->SetDefault();
    }
}

void frmMain::OnNoteMainPageChanged(wxBookCtrlEvent& event)
{
    // Skip first so the notebook's own page-change handling still runs whatever follows.
    event.Skip();
    // Returns early while m_NoteMain is still null, so the steps below can use it.
    if (!m_NoteMain) return;
    if (m_NoteMain->GetSelection() == 2) {
        // The mark and a check under way were for a URL of the other pages;
        // a run started here shows the mark itself.
        m_BitmapHD->Show(false);
        HDCheckProcess::SupersedeAll();
    }
    // Runs on every page change, so Enter always reaches the button that fits the page now shown.
    ApplyDefaultButtonRule();
}

void frmMain::OnSize(wxSizeEvent& event)
{
    // On page 2, any resize hides the thumbnail; both pointers are checked because a size event
    // can arrive before the controls exist. Skip lets the sizers lay out as usual.
    if (m_NoteMain && m_BitmapThumbnail && m_NoteMain->GetSelection() == 2) m_BitmapThumbnail->Show(false);
    event.Skip();
}
