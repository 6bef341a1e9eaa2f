// The main window's controls: ids, kinds and labels, the menus, the three
// pages, "Batch DL Select", the empty grid, the pictures and the two layout
// handlers; and a screenshot of each page.
#include <sys/stat.h>
#include <unistd.h>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/generic/statbmpg.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include "../dialogs/DialogTestKit.h"
#include "MainWindowKit.h"
#include "core/SyncExecute.h"

namespace {

using mainkit::MainWindowTest;

// Adds no members to MainWindowTest. It only gathers the layout tests under one suite name, and
// each test gets its window from OpenWindow.
class MainWindowLayout : public MainWindowTest {};

// One expected control, found by window id. The class name is resolved through wxClassInfo, and
// the expected text is either a plain label or a picture button's tooltip.
struct ControlRow {
    // Looked up with FindWindowById among the frame's descendants, which returns the first match,
    // so each id must be unique within the frame.
    int id;
    const char* kind;   // class name
    const char* label;  // label, or the tooltip of a picture button
};

TEST_F(MainWindowLayout, EveryAddressedControlHasItsIdKindAndLabel)
{
    frmMain* w = OpenWindow();
    // Covers frame-level controls and the controls on all three pages. Each row is looked up on
    // its own, so the order of rows does not matter.
    const ControlRow rows[] = {
        {10079, "wxButton", "Add links from page"},
        {10065, "wxStaticBitmap", nullptr},
        {10007, "wxStaticBitmap", nullptr},
        {10066, "wxStaticBitmap", nullptr},
        {10000, "wxNotebook", nullptr},
        {10020, "wxPanel", nullptr},
        {10034, "wxPanel", nullptr},
        {10040, "wxPanel", nullptr},
        {10031, "wxTextCtrl", nullptr},
        {10036, "wxButton", "Syn"},
        {10010, "wxCheckBox", "Sync Browser"},
        {10033, "wxTextCtrl", nullptr},
        {10035, "wxTextCtrl", nullptr},
        {10032, "wxButton", "Syn"},
        {10011, "wxCheckBox", "Sync Browser"},
        {10037, "wxButton", "Add batch download list"},
        {10083, "wxTextCtrl", nullptr},
        {10039, "wxButton", "Clear"},
        {10038, "wxComboBox", nullptr},
        {10008, "wxChoice", nullptr},
        {10041, "wxButton", "NicoNico-Douga"},
        {10057, "wxButton", "YouTube"},
        {10046, "wxChoice", nullptr},
        {10047, "wxChoice", nullptr},
        {10059, "wxGenericStaticBitmap", nullptr},
        {10044, "wxGrid", nullptr},
        {10081, "wxTextCtrl", nullptr},
        {10049, "wxTextCtrl", nullptr},
        {10050, "wxBitmapButton", "Select Folder"},
        {10064, "wxBitmapButton", "Play"},
        {10051, "wxChoice", nullptr},
        {10052, "wxChoice", nullptr},
        {10070, "wxChoice", nullptr},
        {10055, "wxBitmapButton", "Stop"},
        {10056, "wxBitmapButton", "Rec Start"},
        {10053, "wxCheckBox", "Save FLV"},
        {10082, "wxCheckBox", "Keep Aspect"},
        {10054, "wxCheckBox", "Digest photo"},
        {10069, "wxStatusBar", nullptr},
    };
    for (const ControlRow& row : rows) {
        wxWindow* control = wxWindow::FindWindowById(row.id, w);
        // Stops at the first missing id, so the rows below never dereference a null control.
        ASSERT_NE(control, nullptr) << row.id;
        // A misspelled kind fails here, naming the class, instead of showing up below as a
        // puzzling IsKindOf mismatch.
        ASSERT_NE(wxClassInfo::FindClass(row.kind), nullptr) << row.kind;
        // IsKindOf also accepts subclasses. The message prints the control's real class name, so a
        // wrong kind is easy to read.
        EXPECT_TRUE(control->IsKindOf(wxClassInfo::FindClass(row.kind))) << row.id << " is "
                                                                          << control->GetClassInfo()->GetClassName();
        // Rows whose label is nullptr check only the id and the kind.
        if (!row.label) continue;
        // A bitmap button shows a picture and no text, so its expected text is compared with its
        // tooltip.
        if (wxString(row.kind) == "wxBitmapButton") {
            // The tooltip pointer is asserted before GetTip is called on it.
            ASSERT_NE(control->GetToolTip(), nullptr) << row.id;
            EXPECT_EQ(control->GetToolTip()->GetTip(), row.label) << row.id;
        } else {
            // GetLabel returns the raw label, mnemonic markup included, so the expected strings
            // must match that markup exactly.
            EXPECT_EQ(control->GetLabel(), row.label) << row.id;
        }
    }
    EXPECT_EQ(w->GetId(), ID_FRMMAIN);
    // The status bar installed on the frame must be the very object the member points to, because
    // the settings tests read status text through m_StatusBar.
    EXPECT_EQ(w->GetStatusBar(), w->m_StatusBar);
    // Only one field exists, so status messages go to index 0.
    EXPECT_EQ(w->m_StatusBar->GetFieldsCount(), 1);
    // The two search buttons are plain wxButtons. The table checks their labels, and these lines
    // check their tooltips separately.
    EXPECT_EQ(w->m_ButtonSearchNico->GetToolTip()->GetTip(), "Search for NicoNico-Douga");
    EXPECT_EQ(w->m_ButtonSearchYouTube->GetToolTip()->GetTip(), "Search for YouTube");
    // The movie info and batch list fields are multi-line, while the URL field is single-line.
    EXPECT_TRUE(w->m_TextMovieInfo->IsMultiLine());
    EXPECT_TRUE(w->m_TextBatchList->IsMultiLine());
    EXPECT_FALSE(w->m_TextURL->IsMultiLine());
}

TEST_F(MainWindowLayout, TextsWithAnAmpersandShowIt)
{
    frmMain* w = OpenWindow();
    bool found = false;
    // Only the direct children of page 0 are scanned, so a label nested inside a sub-panel would
    // not be found.
    for (wxWindow* child : w->m_NoteMain->GetPage(0)->GetChildren()) {
        auto* label = dynamic_cast<wxStaticText*>(child);
        // GetLabelText strips mnemonic markup and turns "&&" into "&". The text therefore matches
        // only if the label escapes its ampersand; a lone "&" would be taken as a mnemonic marker
        // and vanish.
        if (label && label->GetLabelText() == "Movie URL    Click [ Sync Browser] Button or Drag & Drop text")
            found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(MainWindowLayout, MenusHoldTheirItemsInOrder)
{
    frmMain* w = OpenWindow();
    wxMenuBar* bar = w->GetMenuBar();
    // Compared as 2u because GetMenuCount returns an unsigned size.
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Help");
    struct Item {
        int id;  // -1: separator
        const char* label;
    };
    // Separator rows carry an empty label, which is never compared because the check skips
    // straight on.
    const Item file[] = {{10067, "&Youtube Login setting"},
                         {10003, "&Nico Login setting"},
                         {-1, ""},
                         {10002, "&Digest photo setting"},
                         {10063, "&Proxy Setting"},
                         {-1, ""},
                         {10001, "&Initialize Setting"},
                         {-1, ""},
                         {10004, "&Quit"}};
    const Item help[] = {{10005, "&Manual"}, {10009, "&Support"}, {10006, "&Update"}, {wxID_ABOUT, "&About"}};
    // An ASSERT inside this lambda returns only from the lambda. A count mismatch in File
    // therefore still lets Help be checked.
    auto check = [](wxMenu* menu, const Item* items, size_t count) {
        ASSERT_EQ(menu->GetMenuItemCount(), count);
        for (size_t i = 0; i < count; ++i) {
            // FindItemByPosition counts separators as positions, so each table index equals the
            // item's place in the menu.
            wxMenuItem* item = menu->FindItemByPosition(i);
            if (items[i].id == -1) {
                EXPECT_TRUE(item->IsSeparator()) << i;
                continue;
            }
            EXPECT_EQ(item->GetId(), items[i].id);
            // GetItemLabel keeps the '&' mnemonic and any accelerator text. Adding a shortcut to
            // an item would therefore make this comparison fail.
            EXPECT_EQ(item->GetItemLabel(), items[i].label);
            // The toolkit gives the stock About item a help text of its own.
            if (item->GetId() != wxID_ABOUT) {
                EXPECT_EQ(item->GetHelp(), "");
            }
        }
    };
    check(bar->GetMenu(0), file, WXSIZEOF(file));
    check(bar->GetMenu(1), help, WXSIZEOF(help));
    // Pins the toolkit's stock About id to the number 5014.
    EXPECT_EQ(wxID_ABOUT, 5014);
}

TEST_F(MainWindowLayout, ThreePagesWithTheirTitles)
{
    frmMain* w = OpenWindow();
    // Pages are checked by index, and their titles must follow this order.
    ASSERT_EQ(w->m_NoteMain->GetPageCount(), 3u);
    EXPECT_EQ(w->m_NoteMain->GetPageText(0), "Simple Download");
    EXPECT_EQ(w->m_NoteMain->GetPageText(1), "Batch Download");
    EXPECT_EQ(w->m_NoteMain->GetPageText(2), "Retrieval Download");
    // The page ids match the three wxPanel rows of the control table, so those rows are the
    // notebook pages themselves.
    EXPECT_EQ(w->m_NoteMain->GetPage(0)->GetId(), 10020);
    EXPECT_EQ(w->m_NoteMain->GetPage(1)->GetId(), 10034);
    EXPECT_EQ(w->m_NoteMain->GetPage(2)->GetId(), 10040);
}

TEST_F(MainWindowLayout, ChoicesHoldTheirItems)
{
    frmMain* w = OpenWindow();
    // Each list is spot-checked at its ends and a few inner positions, and the other entries are
    // left unchecked.
    ASSERT_EQ(w->m_ChoiceSpaceChar->GetCount(), 3u);
    EXPECT_EQ(w->m_ChoiceSpaceChar->GetString(0), "default");
    EXPECT_EQ(w->m_ChoiceSpaceChar->GetString(2), "OR");
    ASSERT_EQ(w->m_ChoiceSort->GetCount(), 10u);
    EXPECT_EQ(w->m_ChoiceSort->GetString(0), "DL ASC");
    EXPECT_EQ(w->m_ChoiceSort->GetString(9), "TITLE DESC");
    ASSERT_EQ(w->m_ChoiceFileNameFormat->GetCount(), 5u);
    EXPECT_EQ(w->m_ChoiceFileNameFormat->GetString(1), "Video Title (n)");
    EXPECT_EQ(w->m_ChoiceFileNameFormat->GetString(4), "DateTime");
    ASSERT_EQ(w->m_ChoiceYouTubeQuality->GetCount(), 4u);
    EXPECT_EQ(w->m_ChoiceYouTubeQuality->GetString(3), "YouTubeFULLHD");
    // One output format per section of the table, by its title.
    ASSERT_GE(w->m_ChoiceOutputFormat->GetCount(), 3u);
    // Index 0 is "No conversion". A first start selects index 2, as the settings tests show.
    EXPECT_EQ(w->m_ChoiceOutputFormat->GetString(0), "No conversion");
}

TEST_F(MainWindowLayout, BatchDownloadSelectHolds111ItemsInOrder)
{
    wxChoice* counts = OpenWindow()->m_ChoiceBatchDownloadCounts;
    // The 111 entries are built as follows. Index 0 is "nothing", indices 1 to 10 are fixed hit
    // counts, 11 to 109 are percentages, and 110 is "all": 1 + 10 + 99 + 1 = 111.
    ASSERT_EQ(counts->GetCount(), 111u);
    struct Item {
        unsigned index;
        const char* text;
    };
    // For the percentage entries the percent is the index minus 10. For example, 11 gives 1%, 60
    // gives 50% and 109 gives 99%.
    const Item items[] = {{0, "select nothing"},         {1, "select 1 hits high rank"},
                          {2, "select 3 hits high rank"}, {10, "select 1000 hits high rank"},
                          {11, "select 1% high rank"},     {60, "select 50% high rank"},
                          {109, "select 99% high rank"},   {110, "select all"}};
    // The index is streamed into the message, so a failure names the position that differs.
    for (const Item& item : items) EXPECT_EQ(counts->GetString(item.index), item.text) << item.index;
}

TEST_F(MainWindowLayout, GridIsEmptyWithSixLabelledColumns)
{
    wxGrid* grid = OpenWindow()->m_GridResult;
    // The result grid starts with no rows, before any search fills it.
    EXPECT_EQ(grid->GetNumberRows(), 0);
    ASSERT_EQ(grid->GetNumberCols(), 6);
    const char* labels[] = {"DL", "Date", "REF", "SEC", "Movie Title", "Movie DESC"};
    const int widths[] = {10, 80, 60, 60, 500, 1500};
    // Starts at column 1 because column 0 is sized to fit its label and mark. For column 0,
    // widths[0] serves only as a lower bound.
    for (int col = 1; col < 6; ++col) EXPECT_EQ(grid->GetColSize(col), widths[col]);
    for (int col = 0; col < 6; ++col) EXPECT_EQ(grid->GetColLabelValue(col), labels[col]);
    // "DL" is measured: its label and its mark "(*)" show whole.
    EXPECT_TRUE(dialogtest::ColumnShowsWhole(grid, 0, "DL", true));
    EXPECT_TRUE(dialogtest::ColumnShowsWhole(grid, 0, "(*)", false));
    // "DL" may be wider than 10 after it is measured, but never narrower.
    EXPECT_GE(grid->GetColSize(0), widths[0]);
    // The row labels are hidden, so "DL" is the first visible column.
    EXPECT_EQ(grid->GetRowLabelSize(), 0);
    EXPECT_EQ(grid->GetColLabelSize(), 24);
    EXPECT_EQ(grid->GetDefaultRowSize(), 20);
    // Clicking selects whole rows, never single cells.
    EXPECT_EQ(grid->GetSelectionMode(), wxGrid::wxGridSelectRows);
    int horizontal, vertical;
    grid->GetColLabelAlignment(&horizontal, &vertical);
    EXPECT_EQ(horizontal, wxALIGN_LEFT);
    EXPECT_EQ(vertical, wxALIGN_CENTRE);
}

TEST_F(MainWindowLayout, BitmapResourceKnowsExactlyTheTenNames)
{
    frmMain* w = OpenWindow();
    const char* known[] = {"PellavoLogo.png", "PellavoPSPLogo.png", "PellavoiPodLogo.png", "folder.png",
                           "Play.png",        "hd.png",             "stop.png",            "stop_disabled.png",
                           "rec.png",         "rec_disabled.png"};
    // Every known name must load a valid bitmap.
    for (const char* name : known) EXPECT_TRUE(w->GetBitmapResource(name).IsOk()) << name;
    // Pins the sizes of two bundled pictures, so a replacement image with other dimensions fails
    // here.
    EXPECT_EQ(w->GetBitmapResource("PellavoLogo.png").GetSize(), wxSize(273, 34));
    EXPECT_EQ(w->GetBitmapResource("hd.png").GetSize(), wxSize(20, 11));
    // Lookup is exact and case-sensitive. A different case, a path prefix, a trailing space, an
    // empty name or a non-picture file all give an invalid bitmap.
    for (const char* name : {"pellavologo.png", "HD.png", "", "rules.txt", "../run/hd.png", "hd.png "})
        EXPECT_FALSE(w->GetBitmapResource(name).IsOk()) << name;
    // The icon lookup does not answer to bitmap names, hd.png included.
    EXPECT_FALSE(w->GetIconResource("hd.png").IsOk());
}

TEST_F(MainWindowLayout, VisibilityAfterConstruction)
{
    frmMain* w = OpenWindow();
    EXPECT_TRUE(w->IsShown());
    EXPECT_TRUE(w->m_BitmapLogo->IsShown());
    // The logos of the other device variants and the HD mark start hidden, and only the main logo
    // shows.
    EXPECT_FALSE(w->m_BitmapLogoPSP->IsShown());
    EXPECT_FALSE(w->m_BitmapLogoiPod->IsShown());
    EXPECT_FALSE(w->m_BitmapHD->IsShown());
    EXPECT_TRUE(w->m_CheckDigestPhoto->IsShown());
    EXPECT_FALSE(w->m_TextLiteURL->IsShown());
    // Start is the default item, which wx activates when Enter is pressed.
    EXPECT_EQ(w->GetDefaultItem(), w->m_ButtonStart);
    // Idle: the output controls enabled, Stop disabled.
    EXPECT_TRUE(w->m_ButtonStart->IsEnabled());
    EXPECT_FALSE(w->m_ButtonCancel->IsEnabled());
}

// The page shown, the site of the stored result, and what that gives.
struct PageCase {
    // The notebook page that is selected last, through SetSelection.
    int page;
    // Written straight into m_SearchSite before the switch, which is when the page handler reads
    // it.
    int searchSite;
    int defaultId;  // 0: the default button stays as it was
    // Whether the HD mark, shown before the switch, is still shown after it.
    bool hdShownAfter;
};

// Runs the same test body once for each PageCase listed below.
class PageSwitching : public MainWindowLayout, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageSwitching, SetsTheDefaultButtonAndTheHDMark)
{
    const PageCase& c = GetParam();
    frmMain* w = OpenWindow();
    // Moves to some other page first. ChangeSelection sends no page-change event, but it makes the
    // later SetSelection a real change.
    w->m_NoteMain->ChangeSelection(c.page == 0 ? 1 : 0);
    w->m_SearchSite = c.searchSite;
    // The HD mark is shown beforehand, so a case can see the handler hide it.
    w->ShowHDMark(true);
    w->m_ButtonClear->SetDefault();  // something else, to see whether it changes
    // Unlike ChangeSelection, SetSelection sends the page-changing events that the layout handler
    // reacts to.
    w->m_NoteMain->SetSelection(c.page);
    // A defaultId of 0 means the Clear button set above must still be the default item.
    wxWindow* expected = c.defaultId ? wxWindow::FindWindowById(c.defaultId, w) : w->m_ButtonClear;
    EXPECT_EQ(w->GetDefaultItem(), expected);
    EXPECT_EQ(w->m_BitmapHD->IsShown(), c.hdShownAfter);
}

// Traces: pages 0 and 1 make 10056 (Rec Start) the default and keep the HD mark. On page 2, site 0
// leaves the default untouched, site 1 picks 10057 and site 2 picks 10041, and every page-2 case
// hides the mark.
INSTANTIATE_TEST_SUITE_P(MainWindowPages, PageSwitching,
                         ::testing::Values(PageCase{0, 1, 10056, true}, PageCase{1, 2, 10056, true},
                                           PageCase{2, 0, 0, false}, PageCase{2, 1, 10057, false},
                                           PageCase{2, 2, 10041, false}));

TEST_F(MainWindowLayout, StoredSearchPageMakesTheSiteButtonDefault)
{
    // Stores a search result naming the site next to a stored page 2, so the window starts on the
    // search page with site 2. It then gets the same default as the {2, 2, 10041} switch case.
    testsupport::WriteFile("data/search-utf8.csv", "niconico\n");
    mainkit::WriteSettingsFile({{"DownloadMode", "2"}});
    frmMain* w = OpenWindow();
    EXPECT_EQ(w->m_NoteMain->GetSelection(), 2);
    EXPECT_EQ(w->m_SearchSite, 2);
    EXPECT_EQ(w->GetDefaultItem(), w->m_ButtonSearchNico);
}

TEST_F(MainWindowLayout, ResizingHidesTheThumbnailOnlyOnTheSearchPage)
{
    frmMain* w = OpenWindow();
    for (int page : {0, 1, 2}) {
        // ChangeSelection is used so that only the size event below drives the outcome, with no
        // page-change event.
        w->m_NoteMain->ChangeSelection(page);
        // The thumbnail is shown again on each pass, so a hide from an earlier page cannot carry
        // over.
        w->m_BitmapThumbnail->Show(true);
        // A hand-made size event, sent through the frame's own handler, reaches the layout handler
        // without the window really being resized.
        wxSizeEvent size(wxSize(800, 600), w->GetId());
        size.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(size);
        // The thumbnail is hidden only on page 2.
        EXPECT_EQ(w->m_BitmapThumbnail->IsShown(), page != 2) << page;
    }
}

TEST_F(MainWindowLayout, MissingPicturesLeaveTheControlsEmpty)
{
    // Deletes the pictures from the working directory, where the relative names point, before the
    // window is built. Construction must still finish and show the window.
    for (const char* name : {"PellavoLogo.png", "hd.png", "stop.png", "stop_disabled.png", "rec.png",
                             "rec_disabled.png", "folder.png", "Play.png"})
        unlink(name);
    frmMain* w = OpenWindow();
    EXPECT_FALSE(w->GetBitmapResource("hd.png").IsOk());
    EXPECT_TRUE(w->IsShown());
}

// Saves a picture of each page into the build tree, and checks that the
// screen shows the window (more than one colour where it stands).
TEST_F(MainWindowLayout, ScreenshotOfEachPage)
{
    frmMain* w = OpenWindow();
    // Screenshots go next to the run directory. mkdir fails quietly if the folder already exists.
    std::string folder = testsupport::RunDir() + "/../screenshots";
    mkdir(folder.c_str(), 0755);
    bool painted[3] = {false, false, false};
    for (int page : {0, 1, 2})
        w->m_NoteMain->GetPage(page)->Bind(wxEVT_PAINT, [&painted, page](wxPaintEvent& event) {
            painted[page] = true;
            event.Skip();
        });
    for (int page : {0, 1, 2}) {
        w->m_NoteMain->SetSelection(page);
        // Raises the frame so that it lies on top of the region the root-window crop takes.
        w->Raise();
        // Refresh forces a new paint even if the page painted earlier.
        w->m_NoteMain->GetPage(page)->Refresh();
        // The loop handles the end of a child before it paints, and each
        // screenshot starts children: wait for the page's paint while none
        // runs, and let the loop run a while before each try.
        EXPECT_TRUE(testsupport::RunLoopUntil([&] { return painted[page]; }, 20000)) << "page " << page;
        // One file per page, named by its index: main-window-page0.png to main-window-page2.png.
        std::string file = folder + "/main-window-page" + std::to_string(page) + ".png";
        long colours = 0;
        wxString err;
        testsupport::RunLoopUntil(
            [&] {
                // This predicate is always false, so the call only runs the event loop for 200 ms
                // and lets the screen settle before each capture.
                testsupport::RunLoopUntil([] { return false; }, 200);
                const wxRect r = w->GetScreenRect();
                wxString out;
                // ImageMagick's import captures the root window cropped to the frame's screen
                // rectangle, and +repage drops the crop offset from the saved file.
                const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d +repage '%s'",
                                                          r.width, r.height, r.x, r.y, file);
                // A failed capture returns false, so the outer loop tries again until its 20000 ms
                // run out.
                if (SyncExecute(command, &out, &err) != 0) return false;
                // %k makes ImageMagick print the number of unique colours. It is written %%k
                // because Format would otherwise take it as its own directive.
                SyncExecute(wxString::Format("convert '%s' -format '%%k' info:", file), &out, &err);
                colours = 0;
                out.ToLong(&colours);
                // More than 20 colours means something was drawn where the window stands, rather
                // than a flat area.
                return colours > 20;
            },
            20000);
        // The file path and the last error output are printed when the check fails.
        EXPECT_GT(colours, 20) << file << " " << err;
    }
}

}  // namespace
