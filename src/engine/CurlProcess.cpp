#include "engine/CurlProcess.h"

#include <unistd.h>

#include <fstream>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "core/Events.h"
#include "core/FileIdentity.h"
#include "core/MainWindowHost.h"
#include "core/OnigRegex.h"
#include "core/Paths.h"
#include "core/ProcLauncherBase.h"
#include "core/TempFile.h"
#include "core/TempNames.h"
#include "core/TextHelpers.h"
#include "engine/CurlDownloader.h"

namespace {

constexpr wxFileOffset kErrorPageLimit = 10000;

// The stderr copy as text: lines split at LF, CR or CR LF, each + "\n".
bool ReadCopyAsLines(const wxString& path, wxString* text)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    wxString decoded = DecodeUtf8Lossy(bytes);
    decoded.Replace("\r\n", "\n");
    decoded.Replace("\r", "\n");
    if (!decoded.empty() && !decoded.EndsWith("\n")) decoded += "\n";
    *text = decoded;
    return true;
}

void AppendToErrorList(const wxString& line)
{
    if (MainWindowHost* host = FindMainWindowHost()) host->AppendErrorList(line);
}

}  // namespace

bool ReadProgressPercent(const wxString& text, int* percent)
{
    wxArrayString numbers;
    if (OnigRegGetMatch_all("^.*?([0-9]+)", text, 1, &numbers) == 0) return false;
    long value = 0;
    if (!numbers.Last().ToLong(&value)) return false;
    *percent = static_cast<int>(value);
    return true;
}

bool IsErrorPage(const wxString& path)
{
    if (!wxFileExists(path)) return false;
    wxFileOffset size = wxFileName::GetSize(path).GetValue();
    if (size < 0 || size >= kErrorPageLimit) return false;
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : bytes)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const char* word : {"<html>", "forbidden", "found", "error"})
        if (bytes.find(word) != std::string::npos) return true;
    return false;
}

CurlProcess::CurlProcess(CurlDownloader* downloader, const wxString& command, const wxString& outputFile,
                         Callback callback, std::unique_ptr<TempFile> cookieJar)
    : m_downloader(downloader),
      m_callback(callback),
      m_outputFile(outputFile),
      m_earlierFile(FileIdentity(outputFile)),
      m_cookieJar(std::move(cookieJar))
{
    Execute(command, 1000);
}

CurlProcess::~CurlProcess()
{
    if (!m_finished) Terminate();
    RemoveJar();
}

void CurlProcess::Notify()
{
    if (m_finished) {
        Stop();
        return;
    }
    if (PollChildEnded()) WhenTerminated();
    else WhenRunning();
}

void CurlProcess::WhenRunning()
{
    m_progress = 0;
    const wxString stderrFile = TempDir() + TempNames::Stderr;
    if (!wxFileExists(stderrFile)) return;
    const wxString copy = TempDir() + TempNames::StderrCopy;
    {
        wxLogNull quiet;
        if (!wxCopyFile(stderrFile, copy, true)) return;
    }
    wxString text;
    if (!ReadCopyAsLines(copy, &text)) return;
    int percent = 0;
    if (!ReadProgressPercent(text, &percent)) return;
    m_progress = percent;
    wxEvtHandler* target = m_downloader ? m_downloader->GetEventTarget() : nullptr;
    if (target) {
        wxCommandEvent event = MakeNotification(ID_CURL_DOWNLOAD_TIMER, wxString(), 0);
        target->AddPendingEvent(event);
    }
}

void CurlProcess::WhenTerminated()
{
    DownloadDoneProc();
    Stop();
}

void CurlProcess::Terminate()
{
    m_cancelled = 1;
    Stop();
    AsyncTimer::Terminate();
    if (m_finished) return;
    m_finished = true;
    RemoveJar();
    RemoveOutput();
}

void CurlProcess::DownloadDoneProc()
{
    if (m_finished) return;
    m_finished = true;
    if (m_cancelled) {
        RemoveJar();
        RemoveOutput();
        return;
    }
    // A transfer counts only when curl ended well and left a file of its
    // own (not the earlier one untouched) that is not an error page;
    // anything else is removed and listed.
    const bool wroteOutput = m_earlierFile.empty() || FileIdentity(m_outputFile) != m_earlierFile;
    const bool ok = Succeeded() && wxFileExists(m_outputFile) && wroteOutput && !IsErrorPage(m_outputFile);
    if (!ok) {
        RemoveOutput();
        AppendToErrorList(m_outputFile);
    }
    if (m_downloader) {
        if (ok && m_callback) (m_downloader->*m_callback)();
        else if (!ok) m_downloader->OnTransferFailed();
    }
    RemoveJar();
}

void CurlProcess::RemoveJar()
{
    m_cookieJar.reset();
}

void CurlProcess::RemoveOutput()
{
    // An earlier file the transfer never wrote to is not a partial one.
    if (!m_earlierFile.empty() && FileIdentity(m_outputFile) == m_earlierFile) return;
    if (!m_outputFile.empty() && wxFileExists(m_outputFile)) unlink(m_outputFile.fn_str());
}
