// The search page and its results grid: keyword searches of either site
// into the search-result store, the grid that shows the store's view, the
// marks for download, the thumbnail preview, the watch page in the browser
// and the copy of a row.
#include <algorithm>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/generic/statbmpg.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "core/CharacterReferences.h"
#include "engine/CurlDownloader.h"
#include "engine/SearchKeywords.h"
#include "engine/VideoDB.h"
#include "engine/WatchUrl.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/dlgKeywordSearching.h"
#include "ui/main/CloseBoxWhileDisabled.h"
#include "ui/main/KeyboardFocus.h"
#include "ui/main/KeywordHistoryBox.h"
#include "ui/main/SearchResults.h"
#include "ui/main/SettingRecords.h"
#include "ui/main/ShowImageProcess.h"
#include "ui/main/frmMain.h"

namespace {

enum GridColumn { COL_DL = 0, COL_DATE, COL_REF, COL_SEC, COL_TITLE, COL_DESC, COL_COUNT };

constexpr int kMarkHeight = 10;
const wxColour kYouTubeColour(255, 0, 0);
const wxColour kNicoColour(0, 255, 0);

// One search at a time: the search serves the event loop while it runs.
bool g_searchRunning = false;

class SearchRunning {
public:
    SearchRunning() { g_searchRunning = true; }
    ~SearchRunning() { g_searchRunning = false; }
    SearchRunning(const SearchRunning&) = delete;
    SearchRunning& operator=(const SearchRunning&) = delete;
};

wxString MarkText(int flag)
{
    return flag ? _("(*)") : wxString();
}

// Shows a site mark: a bar of the colour, width wide and kMarkHeight high;
// width 0 hides it. A hidden mark keeps its place in the layout but paints
// nothing: a control of width 0 still paints a sliver of its last colour.
void SetMark(wxGenericStaticBitmap* mark, int width, const wxColour& colour)
{
    if (!mark) return;
    if (width > 0) {
        wxBitmap bar(width, kMarkHeight);
        {
            wxMemoryDC dc(bar);
            dc.SetBackground(wxBrush(colour));
            dc.Clear();
        }
        mark->SetBitmap(bar);
        mark->SetBackgroundColour(colour);
    } else {
        mark->SetBitmap(wxNullBitmap);
        mark->SetBackgroundColour(wxNullColour);
    }
    mark->SetMinSize(wxSize(width, kMarkHeight));
    mark->SetSize(wxSize(width, kMarkHeight));
    mark->Show(width > 0);
    mark->Refresh();
}

// The bar under the active site's search button takes the button's width
// and the site's colour; the other bar gets width 0.
void ShowSiteMarks(int site, wxButton* nicoButton, wxGenericStaticBitmap* nicoMark, wxButton* youTubeButton,
                   wxGenericStaticBitmap* youTubeMark)
{
    const bool youTube = site == CurlParam::SITE_YOUTUBE;
    SetMark(youTubeMark, youTube && youTubeButton ? youTubeButton->GetSize().GetWidth() : 0, kYouTubeColour);
    SetMark(nicoMark, !youTube && nicoButton ? nicoButton->GetSize().GetWidth() : 0, kNicoColour);
    if (wxWindow* page = nicoMark ? nicoMark->GetParent() : nullptr) page->Layout();
}

// The view's entry at a grid row; null for a row the view does not hold
// (the grid still shows the previous rows while a search runs).
DataEntry* EntryAt(VideoDB* store, int row)
{
    if (!store || row < 0 || row >= static_cast<int>(store->retDataList.size())) return nullptr;
    return store->retDataList[row];
}

// The row as one line: the watch address and columns 1 to 5 as shown,
// each in double quotes, separated by commas.
wxString RowCopyText(wxGrid* grid, int row, const wxString& url)
{
    wxString text = "\"" + url + "\"";
    for (int col = COL_DATE; col < COL_COUNT; ++col) text += ",\"" + grid->GetCellValue(row, col) + "\"";
    return text;
}

void CopyToClipboard(const wxString& text)
{
    wxClipboardLocker locker;
    if (!locker) return;
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

}  // namespace

void frmMain::OnButtonStartSearchClick(wxCommandEvent& event)
{
    if (g_searchRunning) return;
    const bool nico = event.GetId() == ID_BUTTON_SEARCH_NICO;

    if (nico) {
        auto missing = [this] { return m_NicoLoginParam->Mail.empty() || m_NicoLoginParam->Pass.empty(); };
        if (missing()) MenuitemVistaSetting();
        if (missing()) {
            ShowMessageBox(_("Please Input NicoNico-Douga's LoginID & Password. [File]-[Login setting] panel."),
                           _("Message"), wxOK | wxICON_EXCLAMATION);
            return;
        }
    }

    // Blanks and ideographic spaces alone are no keywords.
    const wxString text = TrimSearchTextRight(m_ComboboxSearchWords->GetValue());
    if (text.empty()) {
        ShowMessageBox(_("Please input keywords"), _("Strimora"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }

    m_SearchSite = nico ? CurlParam::SITE_NICONICO : CurlParam::SITE_YOUTUBE;
    ShowSiteMarks(m_SearchSite, m_ButtonSearchNico, m_BitmapSearchNicoMark, m_ButtonSearchYouTube,
                  m_BitmapSearchYouTubeMark);
    RememberKeyword(m_ComboboxSearchWords, *m_KeywordDB, text);

    const bool split = m_ChoiceSpaceChar->GetSelection() > 0 && !nico;
    const wxArrayString keywords = SplitSearchKeywords(text, split);
    // A search takes at most 32 keywords; the engine says so when it drops some.
    m_KeywordCount = static_cast<int>(std::min<size_t>(keywords.GetCount(), kMaxSearchKeywords));
    // A failure the previous search left no longer stands.
    ClearSearchFailure();

    // Disabling the window takes the keyboard from it; it comes back at the end.
    KeyboardFocus focus;
    focus.Remember();
    {
        SearchRunning running;
        // Closing the window cancels the search and waits for it; every
        // other window is disabled, so only the progress box and its Cancel
        // take input.
        NestedLoopGuard guard(this);
        m_SearchingDialog->ShowForSearch();
        {
            wxWindowDisabler disabler(m_SearchingDialog.get());
            // The close box still ends the search and then the program.
            CloseBoxWhileDisabled closeBox(this);
            DownloadSearchedItems(m_SearchDownloader.get(), static_cast<CurlParam::VideoSiteType>(m_SearchSite),
                                  &keywords);
        }
        m_SearchingDialog->Hide();
    }

    ViewSearchDataGrid();
    AutoSelectDownloads();
    SaveAfterSearch();
    // Last, so that nothing the search's end shows covers it.
    const wxString failure = m_SearchDownloader->GetSearchFailure();
    if (!failure.empty()) ShowSearchFailure(failure);
    focus.GiveBack();
}

void frmMain::ShowSearchFailure(const wxString& failure)
{
    m_coveredByFailure = CoveredByFailure{failure, m_StatusBar->GetStatusText(0), GetTitle()};
    ShowStatus(failure);
}

void frmMain::ClearSearchFailure()
{
    if (!m_coveredByFailure) return;
    const CoveredByFailure& covered = *m_coveredByFailure;
    // Only where the failure still shows: a newer text stays.
    if (m_StatusBar->GetStatusText(0) == covered.failure) m_StatusBar->SetStatusText(covered.status, 0);
    if (GetTitle() == covered.failure) SetTitle(covered.title);
    m_coveredByFailure.reset();
}

void frmMain::OnComboboxSearchWordsSelected(wxCommandEvent& event)
{
    if (event.GetSelection() != 0) return;
    // "(Clean History)": the history and the grid are emptied; the store
    // keeps its entries for the next rebuild.
    CleanKeywordHistory(m_ComboboxSearchWords, *m_KeywordDB);
    if (m_GridResult->GetNumberRows() > 0) m_GridResult->DeleteRows(0, m_GridResult->GetNumberRows());
}

void frmMain::OnChoiceSortSelected(wxCommandEvent&)
{
    ViewSearchDataGrid();
}

void frmMain::OnChoiceSpaceCharSelected(wxCommandEvent&)
{
    ViewSearchDataGrid();
}

void frmMain::OnChoiceBatchDownloadCountsSelected(wxCommandEvent&)
{
    AutoSelectDownloads();
}

void frmMain::OnCellLeftClick(wxGridEvent& event)
{
    const int row = event.GetRow();
    DataEntry* entry = EntryAt(m_VideoDB.get(), row);
    if (!entry || row >= m_GridResult->GetNumberRows()) return;
    const wxString url = SiteWatchUrl(m_SearchSite, entry->vid);
    m_StatusBar->SetStatusText(url, 0);

    if (event.GetCol() == COL_DL) {
        entry->dl_flag = entry->dl_flag ? 0 : 1;
        m_GridResult->SetCellValue(row, COL_DL, MarkText(entry->dl_flag));
        return;
    }

    m_GridResult->SelectRow(row, false);
    m_BitmapThumbnail->Show();
    // The watcher belongs to the window's registry and ends itself.
    new ShowImageProcess(*m_Watchers, m_BitmapThumbnail, entry->thumbnail);
    // The Command key of the original platform is Ctrl here.
    if (event.CmdDown()) CopyToClipboard(RowCopyText(m_GridResult, row, url));
}

void frmMain::OnLeftDClick(wxGridEvent& event)
{
    BrowserControl(event.GetRow());
}

void frmMain::OnLeftUp(wxMouseEvent& event)
{
    const wxArrayInt rows = m_GridResult->GetSelectedRows();
    if (!rows.IsEmpty()) BrowserControl(rows[0]);
    event.Skip();
}

void frmMain::DownloadSearchedItems(CurlDownloader* engine, CurlParam::VideoSiteType site,
                                   const wxArrayString* keywords)
{
    m_VideoDB->DeleteAllData();
    CurlParam param;
    param.requestKind = 1;
    param.siteType = site;
    param.keywords = keywords;
    param.videoDB = m_VideoDB.get();
    param.nicoMail = m_NicoLoginParam->Mail;
    param.nicoPassword = m_NicoLoginParam->Pass;
    param.youtubeMail = m_YoutubeLoginParam->Mail;
    param.youtubePassword = m_YoutubeLoginParam->Pass;
    param.serverParam = m_ServerDefinedParam.get();
    engine->Execute(&param);
}

void frmMain::ViewSearchDataGrid()
{
    if (m_SearchSite == CurlParam::SITE_YOUTUBE || m_SearchSite == CurlParam::SITE_NICONICO)
        ShowSiteMarks(m_SearchSite, m_ButtonSearchNico, m_BitmapSearchNicoMark, m_ButtonSearchYouTube,
                      m_BitmapSearchYouTubeMark);

    wxGridUpdateLocker noUpdates(m_GridResult);
    if (m_GridResult->GetNumberRows() > 0) m_GridResult->DeleteRows(0, m_GridResult->GetNumberRows());
    m_VideoDB->HashMap2List(m_ChoiceSpaceChar->GetSelection(), m_KeywordCount);
    m_VideoDB->SortResultList(m_ChoiceSort->GetSelection());

    const int rows = m_VideoDB->GetListCounts();
    if (rows > 0) m_GridResult->AppendRows(rows);
    for (int row = 0; row < rows; ++row) {
        const DataEntry& entry = *m_VideoDB->retDataList[row];
        m_GridResult->SetRowLabelValue(row, entry.vid);
        m_GridResult->SetCellValue(row, COL_DL, MarkText(entry.dl_flag));
        m_GridResult->SetCellValue(row, COL_DATE, GridDateText(entry.pubdate));
        m_GridResult->SetCellValue(row, COL_REF, CreateEtsuransuString(entry.refcounts));
        m_GridResult->SetCellValue(row, COL_SEC, entry.duration);
        // The store keeps what the site sent; the grid shows the text.
        m_GridResult->SetCellValue(row, COL_TITLE, DecodeCharacterReferences(entry.title));
        m_GridResult->SetCellValue(row, COL_DESC, DecodeCharacterReferences(entry.description));
    }
    // Every cell is read-only.
    m_GridResult->EnableEditing(false);
    m_StaticHits->SetLabelText(wxString::Format(_("%d Hits"), rows));
}

void frmMain::AutoSelectDownloads()
{
    const int length = m_VideoDB->GetListCounts();
    const int marked = AutoSelectCount(m_ChoiceBatchDownloadCounts->GetSelection(), length);
    const int rows = m_GridResult->GetNumberRows();
    for (int i = 0; i < length; ++i) {
        DataEntry* entry = m_VideoDB->retDataList[i];
        entry->dl_flag = i < marked ? 1 : 0;
        if (i < rows) m_GridResult->SetCellValue(i, COL_DL, MarkText(entry->dl_flag));
    }
}

wxString frmMain::CreateEtsuransuString(wxString count)
{
    return ViewCountText(count);
}

void frmMain::BrowserControl(int row)
{
    DataEntry* entry = EntryAt(m_VideoDB.get(), row);
    if (!entry) return;
    wxString url = SiteWatchUrl(m_SearchSite, entry->vid);
    if (url.empty()) return;
    const int quality = m_ChoiceYouTubeQuality->GetSelection();
    if (m_SearchSite == CurlParam::SITE_YOUTUBE && quality >= 1 && quality <= 3) url += "&fmt=18";
    BrowserControlUrl(url);
}

void frmMain::BrowserControlUrl(wxString url)
{
    m_TextURL->SetValue(url);
    m_TextURL2->SetValue(url);
    // An empty text pushes the Simple page's address, now url.
    if (!url.empty()) UseSafari(wxString());
}
