// What the engines, the watchers, the converter and the dialogs may do to the
// main window (MainWindowHost).
#include <algorithm>
#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/notebook.h>
#include <wx/statbmp.h>
#include <wx/statusbr.h>

#include "ui/dialogs/MessageBox.h"
#include "ui/main/RunInputLock.h"
#include "ui/main/SettingRecords.h"
#include "ui/main/frmMain.h"

int frmMain::GetYouTubeQualitySelection() const { return m_ChoiceYouTubeQuality->GetSelection(); }

void frmMain::SetDownloadedFile(const wxString& path) { m_DownloadedFile = path; }

void frmMain::SetOutputFile(const wxString& path) { m_OutputFile = path; }

void frmMain::ShowHDMark(bool show)
{
    m_BitmapHD->Show(show);
    Layout();
}

void frmMain::EnableStopButton(bool enable) { m_ButtonCancel->Enable(enable); }

void frmMain::SetStatusText0(const wxString& text) { m_StatusBar->SetStatusText(text, 0); }

void frmMain::AppendErrorList(const wxString& line) { m_ErrorList.Add(line); }

ServerDefinedParam* frmMain::GetServerDefinedParam() { return m_ServerDefinedParam.get(); }

wxString frmMain::GetNicoMail() const { return m_NicoLoginParam ? m_NicoLoginParam->Mail : wxString(); }

wxString frmMain::GetNicoPass() const { return m_NicoLoginParam ? m_NicoLoginParam->Pass : wxString(); }

wxString frmMain::GetYoutubeMail() const { return m_YoutubeLoginParam ? m_YoutubeLoginParam->Mail : wxString(); }

wxString frmMain::GetYoutubePass() const { return m_YoutubeLoginParam ? m_YoutubeLoginParam->Pass : wxString(); }

void frmMain::SelectBatchPage() { m_NoteMain->SetSelection(1); }

bool frmMain::AskQuestion(const wxString& message, const wxString& caption)
{
    return ShowMessageBox(message, caption, wxYES_NO | wxICON_QUESTION | wxCENTRE, this) == wxYES;
}

void frmMain::ShowMessage(const wxString& message, const wxString& caption)
{
    // No parent: the toolkit puts it over the active window, which during a
    // search is the progress box.
    ShowMessageBox(message, caption, wxOK | wxICON_EXCLAMATION);
}

wxEvtHandler* frmMain::GetNotificationTarget() { return this; }

bool frmMain::ServeEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    // The longest one turn of the loop may wait before done() is asked again.
    constexpr int kSliceMs = 50;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // Closing the window waits until this returns, and nothing that could
    // start another run or change this one takes input meanwhile.
    NestedLoopGuard guard(this);
    RunInputLock lock(GetMenuBar(), {m_NoteMain, m_ButtonAddLinksFromPage});
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    for (bool served = false;; served = true) {
        if (wxTheApp) wxTheApp->ProcessPendingEvents();
        if (done()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (served && left <= 0) return false;
        const auto slice = std::clamp<long long>(left, 0, kSliceMs);
        // Without a running loop there is nothing to serve: the time passes all the same.
        if (loop) loop->DispatchTimeout(static_cast<unsigned long>(slice));
        else std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    }
}
