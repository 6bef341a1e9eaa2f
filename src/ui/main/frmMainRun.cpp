// Download and conversion orchestration of the main window: Rec Start and
// the queue, the engines' events, the digest photo, the conversion chain,
// the end of an item and of a run, Stop, the HD check, the batch-list edits
// and Play.
//
// The rules that need no window (commands, output names, the fate of the
// download) are in convert/ConversionChain.
#include <unistd.h>

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "convert/ConversionChain.h"
#include "convert/ConvertParam.h"
#include "convert/FFmpegConverter.h"
#include "convert/InvokePlayer.h"
#include "convert/ReadTransCoding.h"
#include "core/Capabilities.h"
#include "core/CurlCommon.h"
#include "core/Events.h"
#include "core/OnigRegex.h"
#include "core/Paths.h"
#include "core/ProcLauncherBase.h"
#include "core/RemoveFile.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"
#include "core/TempFile.h"
#include "core/TempNames.h"
#include "core/TextHelpers.h"
#include "core/Utf8Text.h"
#include "engine/CurlDownloader.h"
#include "engine/ServerDefinedParam.h"
#include "engine/VideoDB.h"
#include "engine/VideoId.h"
#include "engine/WatchUrl.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/dlgErrors.h"
#include "ui/main/HDCheckProcess.h"
#include "ui/main/SettingRecords.h"
#include "ui/main/frmMain.h"

namespace {

// The player application handed to the player launcher.
const wxString kPlayerApp = "cores_macosx/gmplayer/MPlayer OSX.app";

wxString FileNameOf(const wxString& path) { return wxFileName(path).GetFullName(); }

// Files can be made in the folder: it may be written and entered.
bool IsWritableFolder(const wxString& folder) { return access(folder.fn_str(), W_OK | X_OK) == 0; }

ConversionChain::DigestOptions DigestOptionsOf(const DigestParam& d)
{
    ConversionChain::DigestOptions o;
    o.width = d.ThumbWidth;
    o.height = d.ThumbHeight;
    o.rows = d.ThumbRows;
    o.cols = d.ThumbCols;
    o.format = d.ThumbFormat;
    o.printInfo = d.ThumbInfo;
    o.printTimes = d.Times;
    o.postfix = d.Postfix;
    return o;
}

int OutputFormatOf(const frmMain& w) { return ConversionChain::EffectiveOutputFormat(w.m_ChoiceOutputFormat->GetSelection()); }

// The table's command of step n for the chosen format, trailing white
// space removed; empty when the table has no such step.
wxString TableCommand(const frmMain& w, int step)
{
    const int selection = w.m_ChoiceOutputFormat->GetSelection();
    if (selection < 0 || static_cast<unsigned>(selection) >= w.m_TransCoding->Count()) return wxString();
    wxString command = w.m_TransCoding->GetValueString(selection, ConversionChain::StepKey(step));
    return command.Trim(true);
}

// The "only the first output format" state of the two option boxes.
void ApplyFirstFormatRule(frmMain& w)
{
    if (OutputFormatOf(w) != 0) return;
    w.m_CheckSaveFLV->SetValue(true);
    w.m_CheckSaveFLV->Enable(false);
    w.m_CheckKeepAspect->Enable(false);
}

void StartNextQueueItem(frmMain& w)
{
    if (w.m_QueueIndex >= w.m_Queue.size()) return;
    const wxString url = w.m_Queue[w.m_QueueIndex];
    ++w.m_QueueIndex;
    w.DownloadSimple(url);
}

bool QueueHasMore(const frmMain& w)
{
    return w.m_Mode != CurlParam::DM_SIMPLE && w.m_QueueIndex < w.m_Queue.size();
}

// The failures of the run so far, in the error list window, when there are.
void ShowErrorList(frmMain& w)
{
    if (w.m_ErrorList.IsEmpty()) return;
    dlgErrors* dialog = new dlgErrors(nullptr, dlgErrors::ID_DLGERRORS, _("dlgErrors"), wxDefaultPosition,
                                      wxSize(500, 400), wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog->ShowErrors(w.m_ErrorList);
    dialog->ShowModal();
    dialog->Destroy();
}

// The end of a run: "Completed.", the failures listed, the controls back.
void EndRun(frmMain& w)
{
    w.ShowStatus(_("Completed."));
    ShowErrorList(w);
    w.EnableGUI(true);
}

void NextItemOrEndRun(frmMain& w)
{
    if (QueueHasMore(w)) StartNextQueueItem(w);
    else EndRun(w);
}

// The item's chain has no further step: the download goes when it is safe,
// then the next item.
void EndItem(frmMain& w, const wxString& lastOutput)
{
    ConversionChain::ItemEnd end;
    end.fetchedThisRun = !w.m_CurrentBase.empty();
    end.downloadedExt = w.m_DownloadedExt;
    end.saveFLV = w.m_CheckSaveFLV->GetValue();
    end.outputFormat = OutputFormatOf(w);
    end.downloadedFile = w.m_DownloadedFile;
    end.lastOutput = lastOutput;
    if (ConversionChain::ShouldRemoveDownload(end)) RemoveFileIfPresent(w.m_DownloadedFile);
    NextItemOrEndRun(w);
}

// The item's own download is not there (its transfer failed or never
// started): it is listed once, and the run goes on.
void SkipItemWithoutInput(frmMain& w)
{
    const wxString id = w.m_Downloader->GetVideoId();
    if (!ConversionChain::IsItemListed(w.m_ErrorList, id, w.m_DownloadedFile)) {
        const wxString what = w.m_DownloadedFile.empty() ? id : w.m_DownloadedFile;
        w.AppendErrorList(wxString::Format(_("%s: the download is missing."), what));
    }
    NextItemOrEndRun(w);
}

// An ffmpeg step whose output exists: on the Simple page the user decides;
// elsewhere the run stops there. True when the step may run.
bool MayWriteOutput(frmMain& w, const wxString& output)
{
    if (!wxFileExists(output)) return true;
    const wxString name = FileNameOf(output);
    if (w.m_Mode == CurlParam::DM_SIMPLE) {
        const wxString question = wxString::Format(_("%s is already downloaded. you wish overwrite it?"), name);
        if (w.AskQuestion(question, _("Strimora"))) return true;
    } else {
        w.ShowStatus(wxString::Format(_("%s exists already; the run stopped."), name));
    }
    w.EnableGUI(true);
    return false;
}

// Runs step n of the chain for the current item.
void RunStep(frmMain& w, int step, const wxString& previousOutput)
{
    const wxString value = TableCommand(w, step);
    if (value.empty()) {
        EndItem(w, step > 0 ? previousOutput : wxString());
        return;
    }
    const ConversionChain::Step built = ConversionChain::BuildStep(value, w.m_DownloadedFile);
    if (!built.ok) {
        w.AppendErrorList(
            wxString::Format("%s (%s): %s", w.m_DownloadedFile, ConversionChain::StepKey(step), built.error));
        NextItemOrEndRun(w);
        return;
    }
    if (built.toolName == "ffmpeg") {
        w.m_OutputFile = built.outputFile;
        if (!MayWriteOutput(w, built.outputFile)) return;
    }
    ConvertParam param;
    param.command = built.command;
    param.outputFile = built.outputFile;
    param.workingFile = built.workingFile;
    param.inputFile = w.m_DownloadedFile;
    param.step = step;
    param.keepAspect = w.m_CheckKeepAspect->GetValue();
    w.m_Converter->Execute(&param);
}

}  // namespace

// ---- Rec Start and the queue ----

void frmMain::OnButtonStartClick(wxCommandEvent&)
{
    m_Cancelled = 0;
    m_ErrorList.Clear();

    const wxString folder = m_TextOutputFolder->GetValue();
    if (!wxDirExists(folder)) {
        ShowMessageBox(_("Error: No output folder"), _("Message"), wxOK | wxCENTRE, this);
        return;
    }
    // Told before anything is fetched, not as a failed transfer afterwards.
    if (!IsWritableFolder(folder)) {
        ShowMessageBox(wxString::Format(_("Error: the output folder %s cannot be written."), folder), _("Message"),
                       wxOK | wxCENTRE, this);
        return;
    }
    m_TextOutputFolder->ChangeValue(RemoveSep(folder));

    RemoveFileIfPresent(TempDir() + TempNames::CommandLog);

    EnableGUI(false);
    m_Mode = m_NoteMain->GetSelection();

    if (m_Mode == CurlParam::DM_SIMPLE) {
        DownloadSimple(m_TextURL->GetValue());
        return;
    }

    m_QueueIndex = 0;
    m_Queue.Clear();
    if (m_Mode == CurlParam::DM_BATCH) {
        m_Queue = ConversionChain::SplitBatchList(m_TextBatchList->GetValue());
        if (m_Queue.IsEmpty()) {
            ShowMessageBox(_("No Contents for batch download."), _("Strimora"), wxOK | wxICON_WARNING, this);
            EnableGUI(true);
            return;
        }
    } else {
        m_Queue = MarkedWatchUrls(*m_VideoDB, m_SearchSite);
        if (m_Queue.IsEmpty()) {
            ShowMessageBox(_("No Contents for download."), _("Message"), wxOK | wxCENTRE, this);
            EnableGUI(true);
            return;
        }
    }
    StartNextQueueItem(*this);
}

void frmMain::DownloadSimple(wxString url)
{
    // This item's state: set again by the engine's events as they come.
    m_CurrentBase.clear();
    m_ToolName.clear();
    m_DownloadedFile.clear();
    m_DownloadedExt.clear();

    const int nameRule = m_ChoiceFileNameFormat->GetSelection();
    CurlParam param;
    param.mode = static_cast<CurlParam::DownloadMode>(m_Mode);
    param.requestKind = 0;
    param.nameType = nameRule >= 1 && nameRule <= 4 ? static_cast<CurlParam::FileNameType>(nameRule)
                                                     : CurlParam::NAME_TITLE;
    param.url = url;
    param.outputFolder = m_TextOutputFolder->GetValue();
    param.tempFolder = TempDir();
    param.digestPostfix = m_DigestParam->Postfix;
    param.nicoMail = m_NicoLoginParam->Mail;
    param.nicoPassword = m_NicoLoginParam->Pass;
    param.nicoPremium = m_NicoLoginParam->ChkPremium == "1";
    param.youtubeMail = m_YoutubeLoginParam->Mail;
    param.youtubePassword = m_YoutubeLoginParam->Pass;
    param.serverParam = m_ServerDefinedParam.get();
    param.outputFormat = OutputFormatOf(*this);
    param.youtubeQuality = m_ChoiceYouTubeQuality->GetSelection();
    param.youtubeHDCheck = UseYouTubeHDCheck();
    m_Downloader->Execute(&param);
}

// ---- Download events ----

void frmMain::OnCurlDownloadStart(wxCommandEvent& event)
{
    m_CurrentBase = event.GetString();
    ShowStatus(_("The Downloader started."));
}

void frmMain::OnCurlDownloadComplete(wxCommandEvent& event)
{
    const wxString text = event.GetString();
    const wxString stem = text.BeforeLast('.');
    m_DownloadedExt = text.AfterLast('.');
    if (m_Cancelled) return;
    ShowStatus(_("The Downloader completed."));
    // Tells the chain's start whether step -1 was a digest photo.
    m_ToolName.clear();

    if (m_CheckDigestPhoto->GetValue()) {
        const ConversionChain::DigestOptions options = DigestOptionsOf(*m_DigestParam);
        ConvertParam param;
        param.command = ConversionChain::BuildDigestCommand(options);
        param.outputFile = ConversionChain::DigestSheetPath(m_DownloadedFile, options);
        param.step = -1;
        param.keepAspect = m_CheckKeepAspect->GetValue();
        m_Converter->Execute(&param);
        return;
    }
    wxCommandEvent next = MakeNotification(ID_FFMPEG_CONVERT_COMPLETE, stem, -1);
    AddPendingEvent(next);
}

void frmMain::OnCurlDownloadError(wxCommandEvent&)
{
    ShowStatus(_("The error occurred by the Downloader."));
    // A batch or search run ends here: the failures of its earlier items
    // are shown, not dropped.
    if (m_Mode != CurlParam::DM_SIMPLE) ShowErrorList(*this);
    EnableGUI(true);
}

void frmMain::OnCurlDownloadMessage(wxCommandEvent& event)
{
    switch (event.GetInt()) {
    case ProcLauncherBase::MSG_STATUS: ShowStatus(event.GetString()); break;
    case ProcLauncherBase::MSG_TITLE:
        m_StaticTitle->SetLabelText(event.GetString());
        m_StaticTitle2->SetLabelText(event.GetString());
        break;
    case ProcLauncherBase::MSG_DESCRIPTION: m_TextMovieInfo->ChangeValue(event.GetString()); break;
    default: break;
    }
}

void frmMain::OnCurlDownloadExit(wxCommandEvent&) { ShowStatus(_("The Downloader exit.")); }

void frmMain::OnCurlDownloadTimer(wxCommandEvent&)
{
    const int percent = m_Downloader->GetDownloadProgress();
    if (percent < 0) return;
    ShowStatus(wxString::Format(_("Now %d %% downloaded...%s"), percent, FileNameOf(m_OutputFile)));
}

// ---- Converter events and the chain ----

void frmMain::OnFFMpegConvertStart(wxCommandEvent& event)
{
    m_ToolName = event.GetString();
    ShowStatus(wxString::Format(_("The %s started."), m_ToolName));
}

void frmMain::OnFFMpegConvertComplete(wxCommandEvent& event)
{
    if (m_Cancelled) return;
    const int finished = event.GetInt();

    // The converter's own report: a digest photo (-1 after a tool ran) or a
    // chain step. A failed chain step keeps the download and ends the item.
    const bool fromConverter = finished >= 0 || !m_ToolName.empty();
    if (fromConverter && !m_Converter->LastStepSucceeded()) {
        AppendErrorList(m_Converter->GetLastStepError());
        if (finished >= 0) {
            NextItemOrEndRun(*this);
            return;
        }
    }

    const int step = ConversionChain::NextStep(finished);
    if (step == 0 && !wxFileExists(m_DownloadedFile)) {
        SkipItemWithoutInput(*this);
        return;
    }
    RunStep(*this, step, event.GetString());
}

void frmMain::OnFFMpegConvertError(wxCommandEvent&)
{
    ShowStatus(_("The error occurred by the Converter."));
    EnableGUI(true);
}

void frmMain::OnFFMpegConvertMessage(wxCommandEvent& event) { ShowStatus(event.GetString()); }

void frmMain::OnFFMpegConvertExit(wxCommandEvent&) {}

void frmMain::OnFFmpegConvertTimer(wxCommandEvent&)
{
    double percent = 0;
    int seconds = 0;
    ShowStatus(m_Converter->GetConvertProgress(&percent, &seconds) + FileNameOf(m_OutputFile));
}

void frmMain::OnKeywordSearchCancel(wxCommandEvent&) { m_SearchDownloader->Cancel(); }

// ---- Stop ----

void frmMain::OnButtonCancelClick(wxCommandEvent&) { CancelProc(); }

void frmMain::CancelProc()
{
    CancelDownloadRun();
    ShowStatus(_("The Downloader canceled."));
    EnableGUI(true);
    RemoveTempFiles();
}

void frmMain::CancelDownloadRun()
{
    m_Cancelled = 1;
    if (m_Downloader) m_Downloader->Cancel();
    if (m_Converter) m_Converter->Cancel();
}

// ---- The HD check ----

bool frmMain::UseYouTubeHDCheck() const { return m_NetworkParam && m_NetworkParam->UseYouTubeHDCheck == "1"; }

void frmMain::OnYouTubeCheckHD(wxCommandEvent& event)
{
    ShowHDMark(false);
    // A check still under way for an earlier URL must not show the mark now.
    HDCheckProcess::SupersedeAll();
    if (!UseYouTubeHDCheck()) return;
    const wxString url = event.GetString();
    if (!isYouTubeSite(url)) return;
    const wxString id = get_vid(url);
    if (id.empty()) return;

    // In the background: the window never waits for the page.
    HDCheckProcess::Start(m_Watchers.get(), YouTubeWatchUrl(id) + "&fmt=22", m_ServerDefinedParam->YoutubeHDPattern,
                          [this] { ShowHDMark(true); });
}

// ---- Controls ----

void frmMain::EnableGUI(bool enable)
{
    // Disabling the control that has the keyboard (Rec Start, clicked) leaves
    // the window without one; it comes back with the controls.
    if (!enable) m_runFocus.Remember();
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
    ApplyFirstFormatRule(*this);
    if (enable) m_runFocus.GiveBack();
}

void frmMain::ShowStatus(const wxString& text)
{
    m_StatusBar->SetStatusText(text, 0);
    SetTitle(text);
}

void frmMain::OnChoiceOutputFormatSelected(wxCommandEvent&)
{
    if (OutputFormatOf(*this) == 0) {
        ApplyFirstFormatRule(*this);
        return;
    }
    m_CheckSaveFLV->Enable(true);
    m_CheckKeepAspect->Enable(true);
}

// ---- Drops and the batch list ----

bool frmMain::AddDownloadEntry(const wxString& text)
{
    m_TextURL->Clear();
    m_TextURL2->Clear();
    m_TextLiteURL->Clear();
    if (Capabilities::DropSetsFields) {
        m_TextURL->ChangeValue(text);
        m_TextURL2->ChangeValue(text);
        m_TextLiteURL->ChangeValue(text);
    }
    postEventWithString(ID_YOUTUBE_CHECK_HD, text);
    return true;
}

bool frmMain::AddDownloadEntryBatch(const wxString& text)
{
    const int lines = m_TextBatchList->GetNumberOfLines();
    if (lines > 0 && !m_TextBatchList->GetLineText(lines - 1).empty()) m_TextBatchList->AppendText("\n");
    m_TextBatchList->AppendText(text + "\n");
    return true;
}

void frmMain::OnButtonAddBatchDownloadListClick(wxCommandEvent&) { AddDownloadEntryBatch(m_TextURL2->GetValue()); }

void frmMain::OnButtonClearClick(wxCommandEvent&) { m_TextBatchList->Clear(); }

// ---- Play ----

void frmMain::OnBitmapbuttonMovieplayClick(wxCommandEvent&)
{
    if (m_OutputFile.empty()) return;
    InvokePlayer player(kPlayerApp, m_OutputFile);
}
