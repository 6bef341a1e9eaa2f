/*
 * Collects video links from a web page into a grid and hands the chosen ones to the main window.
 * Update picks a link rule for the typed URL, logs in when the rule's site code asks for it,
 * fetches the page and extracts ids, plus titles where the rule's mode supplies them, with the
 * rule's regular expressions; mode "-1" instead gathers ids with every such rule and fetches each
 * title separately. Rows are marked in the first column, and OK adds each marked row's watch URL
 * to the batch list. m_updating, m_updateCancelled and m_updateScope are shared by GetLink and the
 * Cancel and close handlers: during an update those handlers only raise the flag, and GetLink ends
 * the dialog afterwards.
 */
#include "ui/dialogs/dlgLinks.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

#include "core/Capabilities.h"
#include "core/CharacterReferences.h"
#include "core/MainWindowHost.h"
#include "core/OnigRegex.h"
#include "core/SyncCancelScope.h"
#include "core/TextHelpers.h"
#include "engine/SearchFailure.h"
#include "engine/ServerDefinedParam.h"
#include "engine/SiteHosts.h"
#include "engine/WatchUrl.h"
#include "ui/dialogs/DialogPattern.h"
#include "ui/dialogs/GridColumnWidth.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/dlgLinksFetcher.h"
#include "ui/dialogs/dlgLinksRules.h"
#include "ui/main/BrowserIntegration.h"

wxIMPLEMENT_DYNAMIC_CLASS(dlgLinks, wxDialog);

wxBEGIN_EVENT_TABLE(dlgLinks, wxDialog)
    EVT_BUTTON(ID_BUTTON_UPDATE, dlgLinks::OnButtonUpdateClick)
    EVT_GRID_CELL_LEFT_CLICK(dlgLinks::OnCellLeftClick)
    EVT_GRID_CELL_LEFT_DCLICK(dlgLinks::OnLeftDClick)
    EVT_BUTTON(wxID_SELECTALL, dlgLinks::OnSelectallClick)
    EVT_BUTTON(ID_BUTTON_DESELECTALL, dlgLinks::OnDeselectallClick)
    EVT_BUTTON(wxID_OK, dlgLinks::OnOkClick)
    EVT_BUTTON(wxID_CANCEL, dlgLinks::OnCancelClick)
    EVT_CLOSE(dlgLinks::OnCloseWindow)
wxEND_EVENT_TABLE()

namespace {

// Group 1 is the title text; the lazy quantifier stops at the first closing tag.
const char* const kTitlePattern = "<title>(.*?)</title>";
const char* const kYouTubeTitlePrefix = "YouTube - ";

// Both the developer id and the video id are URL-encoded before going into the query.
wxString YouTubeDetailsUrl(const wxString& devId, const wxString& id)
{
    return "http://" + SiteHosts::Get().YouTube + "/api2_rest?method=youtube.videos.get_details&dev_id=" +
           URLEncode(devId) + "&video_id=" + URLEncode(id);
}

// The "Site" column of a rule's site code.
wxString SiteLetter(const wxString& site)
{
    // The login variants "YL" and "NL" share their plain site's letter; any other code shows "-",
    // which has no watch URL.
    if (site == "Y" || site == "YL") return "Y";
    if (site == "N" || site == "NL") return "N";
    return "-";
}

// An id as a page gave it, cut before its first "&", then before its first "?".
wxString CutId(wxString id)
{
    // Example: "abc?x=1&y=2" becomes "abc?x=1" after the first cut and "abc" after the second; an
    // id with neither character is kept whole.
    id = id.BeforeFirst('&');
    return id.BeforeFirst('?');
}

// Ids come from outside: one holding white space or a control character
// could carry a second line into the batch list, so it is not listed.
bool IsListableId(const wxString& id)
{
    if (id.empty()) return false;
    for (wxUniChar c : id) {
        wxUint32 v = c.GetValue();
        // Rejects C0 controls, DEL, C1 controls and any character wxIsspace counts as white space.
        if (v < 0x20 || v == 0x7F || (v >= 0x80 && v < 0xA0) || wxIsspace(c)) return false;
    }
    return true;
}

// Capture `first` and `second` of every match of each pattern, appended.
void CollectCaptures(const wxArrayString& patterns, const wxString& text, int first, int second,
                     wxArrayString* firsts, wxArrayString* seconds)
{
    for (const wxString& pattern : patterns) {
        wxArrayString a, b;
        // Firsts and seconds are matched in separate passes, so they pair up only by position in
        // their match lists.
        OnigRegGetMatch_all(pattern, text, first, &a);
        // A null seconds array skips the second pass, as for id-only rules.
        if (seconds) OnigRegGetMatch_all(pattern, text, second, &b);
        for (const wxString& s : a) firsts->Add(s);
        if (seconds)
            for (const wxString& s : b) seconds->Add(s);
    }
}

wxString MessageCaption() { return _("Message"); }

}  // namespace

dlgLinks::dlgLinks()
{
    Init();
}

dlgLinks::dlgLinks(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                   const wxSize& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
}

bool dlgLinks::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                      const wxSize& size, long style)
{
    if (!DialogPattern::CreateDialog(this, {DialogPattern::Sizing::FitToSizer}, parent, id, caption, pos, size,
                                     style))
        return false;
    // Installed after CreateDialog returns, since m_TextPageURL exists only once the controls are
    // built; a failed creation returns before touching it.
    m_TextPageURL->SetDropTarget(new DnDTextLinks(this));
    return true;
}

void dlgLinks::Init()
{
    m_TextPageURL = nullptr;
    m_ButtonUpdate = nullptr;
    m_StaticLinkHits = nullptr;
    m_GridLinks = nullptr;
    m_ButtonSelectAll = nullptr;
    m_ButtonDeselectAll = nullptr;
    m_ButtonLinksCancel = nullptr;
    m_ButtonAddToList = nullptr;
    m_StatusBarLinks = nullptr;
}

void dlgLinks::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    top->Add(DialogPattern::NewStaticText(this, _("Page URL    Drag & Drop text")), 0, wxALIGN_LEFT | wxALL, 5);

    auto* pageRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(pageRow, 0, wxEXPAND | wxALL, 0);
    m_TextPageURL = new wxTextCtrl(this, ID_TEXTCTRL_PAGE_URL, wxEmptyString);
    pageRow->Add(m_TextPageURL, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_ButtonUpdate = new wxButton(this, ID_BUTTON_UPDATE, _("Update Links"));
    // The default button, so Return in the URL field starts an update.
    m_ButtonUpdate->SetDefault();
    pageRow->Add(m_ButtonUpdate, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* resultRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(resultRow, 0, wxALIGN_LEFT | wxALL, 0);
    resultRow->Add(DialogPattern::NewStaticText(
                       this, _("Retrieval Result ( Colmun Click = Select, Duble Click = Watch )")),
                   0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    resultRow->Add(5, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_StaticLinkHits = DialogPattern::NewStaticText(this, _("0 Hits"));
    resultRow->Add(m_StaticLinkHits, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // 600 by 400 is the grid's starting size; proportion 1 then gives it the dialog's spare
    // height.
    m_GridLinks = new wxGrid(this, ID_GRID_LINKS, wxDefaultPosition, wxSize(600, 400),
                             wxSUNKEN_BORDER | wxHSCROLL | wxVSCROLL);
    CreateGrid();
    top->Add(m_GridLinks, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, wxEmptyString), wxHORIZONTAL);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    m_ButtonSelectAll = new wxButton(this, wxID_SELECTALL, _("Select all"));
    buttons->Add(m_ButtonSelectAll, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_ButtonDeselectAll = new wxButton(this, ID_BUTTON_DESELECTALL, _("Deselect all"));
    buttons->Add(m_ButtonDeselectAll, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->AddStretchSpacer(1);
    m_ButtonLinksCancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    buttons->Add(m_ButtonLinksCancel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_ButtonAddToList = new wxButton(this, wxID_OK, _("Add to download list"));
    buttons->Add(m_ButtonAddToList, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // A single field, used for the wait notice and for fetch failures.
    m_StatusBarLinks = new wxStatusBar(this, ID_STATUSBAR_LINKS, 0);
    m_StatusBarLinks->SetFieldsCount(1);
    top->Add(m_StatusBarLinks, 0, wxEXPAND | wxALL, 0);

    if (ShowToolTips()) {
        m_ButtonUpdate->SetToolTip(_("Update Links"));
        m_ButtonSelectAll->SetToolTip(_("Select all"));
        m_ButtonDeselectAll->SetToolTip(_("Deselect all"));
        m_ButtonLinksCancel->SetToolTip(_("Cancel"));
        m_ButtonAddToList->SetToolTip(_("Add to download list"));
    }
}

void dlgLinks::CreateGrid()
{
    wxGrid* grid = m_GridLinks;
    // No rows yet and four columns matching the table below; rows are appended as links are found.
    grid->CreateGrid(0, 4, wxGrid::wxGridSelectCells);
    grid->SetRowLabelSize(0);
    grid->SetColLabelSize(24);
    grid->SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    grid->SetDefaultRowSize(20);
    grid->SetDefaultColSize(24);

    struct Column {
        const char* label;
        int width;
        int horizontal;
    };
    // Indexed by the COL_ constants below, so its order must match them; the wide title column
    // reaches past the grid's starting width.
    const Column columns[] = {
        {"DL", 10, wxALIGN_CENTRE},
        {"Site", 30, wxALIGN_CENTRE},
        {"Movie ID", 120, wxALIGN_LEFT},
        {"Movie Title", 1500, wxALIGN_LEFT},
    };
    for (int col = 0; col < 4; ++col) {
        grid->SetColLabelValue(col, wxGetTranslation(columns[col].label));
        grid->SetColSize(col, columns[col].width);
        // Each column gets its own attribute, with horizontal alignment from the table and
        // vertical centring for all; SetColAttr takes over the reference.
        auto* attr = new wxGridCellAttr;
        attr->SetAlignment(columns[col].horizontal, wxALIGN_CENTRE);
        grid->SetColAttr(col, attr);
    }
    // The narrow columns are as wide as their labels and contents need.
    const int markWidth = FittingColumnWidth(grid, grid->GetColLabelValue(COL_MARK), {_("(*)")}, columns[COL_MARK].width);
    grid->SetColSize(COL_MARK, markWidth);
    // Also set as the minimal width, so dragging cannot hide the mark column.
    grid->SetColMinimalWidth(COL_MARK, markWidth);
    grid->SetColSize(COL_SITE, FittingColumnWidth(grid, grid->GetColLabelValue(COL_SITE), {"Y", "N", "-"},
                                                  columns[COL_SITE].width));
}

bool dlgLinks::AddDownloadEntryLinks(const wxString& text)
{
    // Cleared first, so a drop never appends to old text; when Capabilities::DropSetsFields is off
    // the field stays empty. Success is always reported.
    m_TextPageURL->Clear();
    if (Capabilities::DropSetsFields) m_TextPageURL->SetValue(text);
    return true;
}

bool dlgLinks::getRules(wxString url, wxString* site, wxString* mode, wxString* pattern, wxArrayString* patterns)
{
    LinkRule rule;
    // When no rule matches, the outputs are left as they were.
    if (!ChooseLinkRule(LinkRulesPath(), url, &rule)) return false;
    *site = rule.siteCode;
    *mode = rule.linkMode;
    *pattern = rule.urlPattern;
    *patterns = rule.linkPatterns;
    return true;
}

bool dlgLinks::getRulesFromLine(wxString line, wxString* site, wxString* mode, wxString* pattern,
                                wxArrayString* patterns)
{
    LinkRule rule;
    // Always true: the line is split into a rule whatever it holds.
    SplitLinkRuleLine(line, &rule);
    *site = rule.siteCode;
    *mode = rule.linkMode;
    *pattern = rule.urlPattern;
    *patterns = rule.linkPatterns;
    return true;
}

void dlgLinks::OnButtonUpdateClick(wxCommandEvent& WXUNUSED(event))
{
    // Ignored while an update runs, so a second click cannot start another fetch inside the first.
    if (m_updating) return;
    // Old rows go before every update, so the grid lists only this page's links.
    if (m_GridLinks->GetNumberRows() > 0) m_GridLinks->DeleteRows(0, m_GridLinks->GetNumberRows());
    GetLink();
}

void dlgLinks::EnableInputs(bool enable)
{
    if (!enable) {
        wxWindow* focus = FindFocus();
        // Focus is remembered only if it is inside this dialog; otherwise the Update button gets
        // it when the inputs come back.
        m_focusBeforeWait = focus && wxGetTopLevelParent(focus) == this ? focus : m_ButtonUpdate;
    }
    // Cancel stays: it ends the update.
    for (wxWindow* w : {static_cast<wxWindow*>(m_TextPageURL), static_cast<wxWindow*>(m_ButtonUpdate),
                        static_cast<wxWindow*>(m_ButtonSelectAll), static_cast<wxWindow*>(m_ButtonDeselectAll),
                        static_cast<wxWindow*>(m_ButtonAddToList)})
        w->Enable(enable);
    // Enabling clears the status field, so any failure text must be written after this call.
    m_StatusBarLinks->SetStatusText(enable ? wxString() : _("wait a minute."), 0);
    if (enable && m_focusBeforeWait) {
        m_focusBeforeWait->SetFocus();
        m_focusBeforeWait = nullptr;
    }
}

void dlgLinks::LoginYouTube(LinksFetcher& fetcher, MainWindowHost* host)
{
    // Without a host both credentials are empty, which counts as missing.
    wxString mail = host ? host->GetYoutubeMail() : wxString();
    wxString pass = host ? host->GetYoutubePass() : wxString();
    bool missing = mail.empty() || pass.empty();
    if (missing)
        ShowMessageBox(_("You need to enter youtube login info."), MessageCaption(), wxOK | wxICON_EXCLAMATION, this);
    // A refused login is reported; with missing login data the box above said why.
    if (!fetcher.YouTubeLogin(mail, pass) && !missing && !UpdateCancelled())
        ShowMessageBox(_("Login Failed."), MessageCaption(), wxOK | wxICON_EXCLAMATION, this);
}

void dlgLinks::LoginNico(LinksFetcher& fetcher, MainWindowHost* host)
{
    wxString mail = host ? host->GetNicoMail() : wxString();
    wxString pass = host ? host->GetNicoPass() : wxString();
    ServerDefinedParam* rules = host ? host->GetServerDefinedParam() : nullptr;
    // The login address comes from the server-defined parameters and is empty without them.
    wxString loginUrl = rules ? rules->NicoLoginPattern : wxString();
    bool missing = mail.empty() || pass.empty();
    const wxString failed = _("NicoNico-Douga Login faled. Please check login setting.");
    if (missing) ShowMessageBox(failed, MessageCaption(), wxOK | wxICON_EXCLAMATION, this);
    if (!fetcher.NicoLogin(loginUrl, mail, pass) && !missing && !UpdateCancelled())
        ShowMessageBox(failed, MessageCaption(), wxOK | wxICON_EXCLAMATION, this);
}

void dlgLinks::GetLink()
{
    wxString url = m_TextPageURL->GetValue();
    LinkRule rule;
    // With no matching rule the click does nothing, and the inputs stay enabled.
    if (!ChooseLinkRule(LinkRulesPath(), url, &rule)) return;

    // Inputs go off before m_updating is raised, so the focus to restore is taken while the
    // controls are still enabled.
    EnableInputs(false);
    m_updating = true;
    // Cleared for each update.
    m_updateCancelled = 0;
    wxString failure;
    {
        const SyncCancelScope scope(m_updateCancelled);
        // m_updateScope points at this stack object and is reset before the block ends, so
        // UpdateCancelled never reads it after it is gone.
        m_updateScope = &scope;
        MainWindowHost* host = FindMainWindowHost();
        // The fetcher watches the same flag that CancelUpdate raises.
        LinksFetcher fetcher(m_updateCancelled);
        if (rule.siteCode == "YL") LoginYouTube(fetcher, host);
        else if (rule.siteCode == "NL") LoginNico(fetcher, host);

        LinksFetcher::Page page;
        // Site codes other than these four fetch no page.
        if (rule.siteCode == "Y" || rule.siteCode == "N") page = fetcher.FetchPage(url, false);
        else if (rule.siteCode == "YL" || rule.siteCode == "NL") page = fetcher.FetchPage(url, true);

        // A cancelled update tells nothing; a page that did not come is
        // told, not shown as a page without links.
        if (!UpdateCancelled()) {
            if (page.curlCode != 0) failure = PageFetchFailureText(page.curlCode, page.httpStatus);
            else ShowLinks(rule, page.text);
        }
        m_updateScope = nullptr;
    }
    m_updating = false;
    EnableInputs(true);
    // Written after EnableInputs, which would otherwise clear it; the hit count from an earlier
    // page is blanked.
    if (!failure.empty()) {
        m_StaticLinkHits->SetLabelText(wxString());
        m_StatusBarLinks->SetStatusText(failure, 0);
    }
    // A cancel raised during the update closes the dialog only now, after the flags and inputs are
    // restored.
    if (m_updateCancelled) EndDialog(wxID_CANCEL);
}

// False outside an update, when there is no scope.
bool dlgLinks::UpdateCancelled() const { return m_updateScope && m_updateScope->Cancelled(); }

void dlgLinks::ShowLinks(const LinkRule& rule, wxString& text)
{
    wxString site = rule.siteCode, mode = rule.linkMode;
    wxArrayString patterns = rule.linkPatterns;
    // Modes "0" and "1" take ids and titles from this page; "-1" takes ids only and looks titles
    // up row by row; any other mode lists nothing.
    if (mode == "0" || mode == "1") {
        GridUpdateVidTitle(text, site, mode, patterns);
    } else if (mode == "-1") {
        GridUpdateVid(text);
        GetTitlesFromWeb();
    }
}

// Only raises the flag; the running update checks it, and GetLink closes the dialog afterwards.
void dlgLinks::CancelUpdate() { m_updateCancelled = 1; }

void dlgLinks::OnCancelClick(wxCommandEvent& event)
{
    if (m_updating) {
        CancelUpdate();
        return;
    }
    // Outside an update, wxDialog's own Cancel handling closes the dialog.
    event.Skip();
}

void dlgLinks::OnCloseWindow(wxCloseEvent& event)
{
    // A close that cannot be vetoed goes ahead even during an update.
    if (m_updating && event.CanVeto()) {
        event.Veto();
        CancelUpdate();
        return;
    }
    event.Skip();
}

void dlgLinks::GridUpdateVidTitle(wxString& text, wxString& site, wxString& mode, wxArrayString& patterns)
{
    wxArrayString ids, titles;
    // Mode "0" has the id in group 1 and the title in group 2; mode "1" has them swapped.
    if (mode == "0") CollectCaptures(patterns, text, 1, 2, &ids, &titles);
    else if (mode == "1") CollectCaptures(patterns, text, 1, 2, &titles, &ids);
    GridShow(true, site, ids, titles);
}

void dlgLinks::GridUpdateVid(wxString& text)
{
    wxArrayString lines;
    // Re-reads the rule file and applies every mode "-1" rule, not just the chosen one; each row
    // takes its own rule's site code.
    if (!ReadLinkRuleLines(LinkRulesPath(), &lines)) return;
    for (const wxString& line : lines) {
        LinkRule rule;
        SplitLinkRuleLine(line, &rule);
        if (rule.linkMode != "-1") continue;
        wxArrayString ids, noTitles;
        // Ids only: the title column is filled later by GetTitlesFromWeb.
        CollectCaptures(rule.linkPatterns, text, 1, 0, &ids, nullptr);
        GridShow(false, rule.siteCode, ids, noTitles);
    }
}

bool dlgLinks::HasId(const wxString& id) const
{
    // A linear scan over all rows, so adding n new ids costs about n times the row count.
    for (int row = 0; row < m_GridLinks->GetNumberRows(); ++row)
        if (m_GridLinks->GetCellValue(row, COL_ID) == id) return true;
    return false;
}

void dlgLinks::GridShow(bool withTitles, wxString site, wxArrayString& ids, wxArrayString& titles)
{
    wxArrayString listed, listedTitles;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Ids are cut and filtered first; titles stay paired by the original index, and a missing
        // title becomes empty.
        wxString id = CutId(ids[i]);
        if (!IsListableId(id)) continue;
        listed.Add(id);
        listedTitles.Add(i < titles.size() ? titles[i] : wxString());
    }
    // Counts listable ids, including ones already in the grid. Example: ids "a&x", "a", "b c" list
    // as "a", "a", so the label reads "2 Hits" and one row is added.
    m_StaticLinkHits->SetLabelText(wxString::Format(_("%d Hits"), static_cast<int>(listed.size())));
    Layout();

    const wxString letter = SiteLetter(site);
    for (size_t i = 0; i < listed.size(); ++i) {
        if (HasId(listed[i])) continue;  // the first row of an id stays
        int row = m_GridLinks->GetNumberRows();
        m_GridLinks->AppendRows(1);
        m_GridLinks->SetCellValue(row, COL_SITE, letter);
        m_GridLinks->SetCellValue(row, COL_ID, listed[i]);
        // The mark column is read-only for editing; clicks still toggle it through
        // OnCellLeftClick.
        for (int col : {COL_MARK, COL_SITE, COL_ID}) m_GridLinks->SetReadOnly(row, col);
        if (withTitles) {
            m_GridLinks->SetCellValue(row, COL_TITLE, DecodeCharacterReferences(listedTitles[i]));
            // Without titles the title cell is left editable and empty for GetTitlesFromWeb to
            // fill.
            m_GridLinks->SetReadOnly(row, COL_TITLE);
        }
    }
}

void dlgLinks::GetTitlesFromWeb()
{
    MainWindowHost* host = FindMainWindowHost();
    ServerDefinedParam* rules = host ? host->GetServerDefinedParam() : nullptr;
    // With no developer id, YouTube rows get no lookup and keep an empty title.
    const wxString devId = rules ? rules->DevID : wxString();
    const wxString nicoPrefix = rules ? rules->NicoPrefix : wxString();

    // Stops before the next row once the update is cancelled; titles already written stay.
    for (int row = 0; row < m_GridLinks->GetNumberRows() && !UpdateCancelled(); ++row) {
        wxString site = m_GridLinks->GetCellValue(row, COL_SITE);
        wxString id = m_GridLinks->GetCellValue(row, COL_ID);
        wxString url;
        if (site == "Y" && !devId.empty()) url = YouTubeDetailsUrl(devId, id);  // no id, no lookup
        else if (site == "N") url = NicoWatchUrl(id);
        if (url.empty()) continue;

        wxString title = OnigRegGetMatch(kTitlePattern, LinksFetcher::FetchPageHead(url), 1);
        // Removes every occurrence of the configured prefix, then of the YouTube prefix, anywhere
        // in the title.
        if (!nicoPrefix.empty()) title.Replace(nicoPrefix, wxEmptyString);
        title.Replace(kYouTubeTitlePrefix, wxEmptyString);
        m_GridLinks->SetCellValue(row, COL_TITLE, DecodeCharacterReferences(title));
    }
}

void dlgLinks::OnCellLeftClick(wxGridEvent& event)
{
    int row = event.GetRow();
    if (event.GetCol() == COL_MARK) {
        // Any non-empty mark counts as marked; the click toggles between empty and "(*)".
        bool marked = !m_GridLinks->GetCellValue(row, COL_MARK).empty();
        m_GridLinks->SetCellValue(row, COL_MARK, marked ? wxString() : _("(*)"));
    } else {
        // Selects only this row, dropping any earlier selection.
        m_GridLinks->SelectRow(row, false);
    }
    // Not passed on: the grid's own click handling would move the cursor into an editor.
}

void dlgLinks::OnLeftDClick(wxGridEvent& event)
{
    // Double clicks outside the mark column open the row's watch page.
    if (event.GetCol() != COL_MARK) BrowserControl(event.GetRow());
}

wxString dlgLinks::WatchUrlOfRow(int row) const
{
    wxString site = m_GridLinks->GetCellValue(row, COL_SITE);
    wxString id = m_GridLinks->GetCellValue(row, COL_ID);
    // Rows with "-" have no watch URL and are skipped by both callers.
    if (site == "Y") return YouTubeWatchUrl(id);
    if (site == "N") return NicoWatchUrl(id);
    return wxString();
}

void dlgLinks::BrowserControl(int row)
{
    // Rows outside the grid are ignored.
    if (row < 0 || row >= m_GridLinks->GetNumberRows()) return;
    wxString url = WatchUrlOfRow(row);
    if (url.empty()) return;
    MainWindowHost* host = FindMainWindowHost();
    // A YouTube row gets the extra query parameter only when the host's quality selection is 1.
    if (m_GridLinks->GetCellValue(row, COL_SITE) == "Y" && host && host->GetYouTubeQualitySelection() == 1)
        url += "&fmt=18";
    BrowserControlUrl(url);
}

void dlgLinks::BrowserControlUrl(wxString url)
{
    MainWindowHost* host = FindMainWindowHost();
    // Does nothing for an empty URL or without a main window host.
    if (!url.empty() && host) host->UseSafari(url);
}

void dlgLinks::OnSelectallClick(wxCommandEvent& WXUNUSED(event))
{
    // Marks every row, including rows with no watch URL.
    for (int row = 0; row < m_GridLinks->GetNumberRows(); ++row) m_GridLinks->SetCellValue(row, COL_MARK, _("(*)"));
}

void dlgLinks::OnDeselectallClick(wxCommandEvent& WXUNUSED(event))
{
    for (int row = 0; row < m_GridLinks->GetNumberRows(); ++row)
        m_GridLinks->SetCellValue(row, COL_MARK, wxEmptyString);
}

void dlgLinks::OnOkClick(wxCommandEvent& WXUNUSED(event))
{
    MainWindowHost* host = FindMainWindowHost();
    bool anyMarked = false;
    for (int row = 0; row < m_GridLinks->GetNumberRows(); ++row) {
        // Unmarked rows are skipped; a marked row with no URL or no host still counts as marked
        // but adds nothing.
        if (m_GridLinks->GetCellValue(row, COL_MARK).empty()) continue;
        anyMarked = true;
        wxString url = WatchUrlOfRow(row);
        if (!url.empty() && host) host->AddDownloadEntryBatch(url);
    }
    if (anyMarked) {
        // Switches the main window to its batch page before closing.
        if (host) host->SelectBatchPage();
        EndDialog(wxID_OK);
        return;
    }
    int answer = ShowMessageBox(_("No items selected. Do you want to close?"), MessageCaption(),
                                wxYES_NO | wxICON_EXCLAMATION, this);
    // No leaves the dialog open with the grid as it is.
    if (answer == wxYES) EndDialog(wxID_CANCEL);
}

void dlgLinks::EndDialog(int code)
{
    // Lets the dialog close the same way whether it is shown modally or not; the modeless path
    // still records the code.
    if (IsModal()) {
        EndModal(code);
    } else {
        SetReturnCode(code);
        Hide();
    }
}
