// Download and conversion orchestration of the main window.
//
// Only EnableGUI and ShowStatus are done here so far; the other handlers are
// empty until the orchestration is built.
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "ui/main/frmMain.h"

void frmMain::OnButtonStartClick(wxCommandEvent&) {}

void frmMain::OnButtonCancelClick(wxCommandEvent&) {}

void frmMain::CancelProc() {}

void frmMain::DownloadSimple(wxString url) { wxUnusedVar(url); }

void frmMain::OnCurlDownloadStart(wxCommandEvent&) {}

void frmMain::OnCurlDownloadComplete(wxCommandEvent&) {}

void frmMain::OnCurlDownloadError(wxCommandEvent&) {}

void frmMain::OnCurlDownloadMessage(wxCommandEvent&) {}

void frmMain::OnCurlDownloadExit(wxCommandEvent&) {}

void frmMain::OnCurlDownloadTimer(wxCommandEvent&) {}

void frmMain::OnFFMpegConvertStart(wxCommandEvent&) {}

void frmMain::OnFFMpegConvertComplete(wxCommandEvent&) {}

void frmMain::OnFFMpegConvertError(wxCommandEvent&) {}

void frmMain::OnFFMpegConvertMessage(wxCommandEvent&) {}

void frmMain::OnFFMpegConvertExit(wxCommandEvent&) {}

void frmMain::OnFFmpegConvertTimer(wxCommandEvent&) {}

void frmMain::OnKeywordSearchCancel(wxCommandEvent&) {}

void frmMain::OnYouTubeCheckHD(wxCommandEvent&) {}

void frmMain::EnableGUI(bool enable)
{
    m_TextOutputFolder->Enable(enable);
    m_ButtonFolderSelect->Enable(enable);
    m_ChoiceOutputFormat->Enable(enable);
    m_ChoiceFileNameFormat->Enable(enable);
    m_CheckKeepAspect->Enable(enable);
    m_CheckSaveFLV->Enable(enable);
    m_CheckDigestPhoto->Enable(enable);
    m_ButtonStart->Enable(enable);
    m_ChoiceYouTubeQuality->Enable(enable);
    m_ButtonCancel->Enable(!enable);
    if (!enable) m_TextMovieInfo->Clear();
    // The first output format keeps the download as it is.
    if (m_ChoiceOutputFormat->GetSelection() == 0) {
        m_CheckSaveFLV->SetValue(true);
        m_CheckSaveFLV->Enable(false);
        m_CheckKeepAspect->Enable(false);
    }
}

void frmMain::ShowStatus(const wxString& text)
{
    m_StatusBar->SetStatusText(text, 0);
    SetTitle(text);
}

bool frmMain::AddDownloadEntry(const wxString& text)
{
    wxUnusedVar(text);
    return true;
}

bool frmMain::AddDownloadEntryBatch(const wxString& text)
{
    wxUnusedVar(text);
    return true;
}

void frmMain::OnButtonAddBatchDownloadListClick(wxCommandEvent&) {}

void frmMain::OnButtonClearClick(wxCommandEvent&) {}

void frmMain::OnChoiceOutputFormatSelected(wxCommandEvent&) {}

void frmMain::OnBitmapbuttonMovieplayClick(wxCommandEvent&) {}
