// The search page and its results grid.
//
// The handlers are empty until the search page is built.
#include <wx/grid.h>

#include "ui/main/frmMain.h"

void frmMain::OnButtonStartSearchClick(wxCommandEvent&) {}

void frmMain::OnComboboxSearchWordsSelected(wxCommandEvent&) {}

void frmMain::OnChoiceSortSelected(wxCommandEvent&) {}

void frmMain::OnChoiceSpaceCharSelected(wxCommandEvent&) {}

void frmMain::OnChoiceBatchDownloadCountsSelected(wxCommandEvent&) {}

void frmMain::OnCellLeftClick(wxGridEvent& event) { event.Skip(); }

void frmMain::OnLeftDClick(wxGridEvent& event) { event.Skip(); }

void frmMain::OnLeftUp(wxMouseEvent& event) { event.Skip(); }

void frmMain::DownloadSearchedItems(CurlDownloader* engine, CurlParam::VideoSiteType site,
                                   const wxArrayString* keywords)
{
    wxUnusedVar(engine);
    wxUnusedVar(site);
    wxUnusedVar(keywords);
}

void frmMain::ViewSearchDataGrid() {}

void frmMain::AutoSelectDownloads() {}

wxString frmMain::CreateEtsuransuString(wxString count) { return count; }

void frmMain::BrowserControl(int row) { wxUnusedVar(row); }

void frmMain::BrowserControlUrl(wxString url) { wxUnusedVar(url); }
