/*
 * Implements the transfer watcher: the constructor starts the command with a 1000 ms tick, and
 * each Notify either reads new progress (WhenRunning) or, once the child has ended, runs the
 * end-of-transfer work. m_finished guards that work, so it runs once, and Terminate and the
 * destructor share the guard: a cancelled or deleted watcher removes the jar and partial output
 * without reporting completion. The outcome check compares the working file's identity with the
 * one recorded at construction, so an earlier file the child left untouched is neither taken as
 * output nor deleted.
 */
#include "engine/CurlProcess.h"

#include <unistd.h>

#include <fstream>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "core/Events.h"
#include "core/FileIdentity.h"
#include "core/MainWindowHost.h"
#include "core/OnigRegex.h"
#include "core/Paths.h"
#include "core/ProcLauncherBase.h"
#include "core/TempFile.h"
#include "core/TempNames.h"
#include "core/TextHelpers.h"
#include "core/WorkingName.h"
#include "engine/CurlDownloader.h"

namespace {

// Files of this size or larger are never treated as error pages; 9999 bytes is the largest size
// checked.
constexpr wxFileOffset kErrorPageLimit = 10000;

// The first number of one line of the progress file, if it holds one.
bool FirstNumberOfLine(const std::string& line, int* percent)
{
    // A line with no digit at all is rejected here, before it is decoded and matched.
    return line.find_first_of("0123456789") != std::string::npos &&
           ReadProgressPercent(DecodeUtf8Lossy(line), percent);
}

void AppendToErrorList(const wxString& line)
{
    if (MainWindowHost* host = FindMainWindowHost()) host->AppendErrorList(line);
}

}  // namespace

bool ReadProgressPercent(const wxString& text, int* percent)
{
    wxArrayString numbers;
    // Each match is the first digit run of one line and the last match wins: "a 3 b 7\nc 45" gives
    // 45.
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
    // Files with a negative size, or of 10000 bytes or more, are not inspected.
    if (size < 0 || size >= kErrorPageLimit) return false;
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only ASCII letters are lowered, byte by byte, which is enough for the four ASCII words
    // below.
    for (char& c : bytes)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Any one word is enough: a small file holding "Not Found" counts as an error page.
    for (const char* word : {"<html>", "forbidden", "found", "error"})
        if (bytes.find(word) != std::string::npos) return true;
    return false;
}

// m_earlierFile is taken from m_workingFile, which the header declares first, and it is recorded
// before Execute lets the command write anything.
CurlProcess::CurlProcess(CurlDownloader* downloader, const wxString& command, const wxString& outputFile,
                         Callback callback, std::unique_ptr<TempFile> cookieJar, const wxString& workingFile)
    : m_downloader(downloader),
      m_callback(callback),
      m_outputFile(outputFile),
      m_workingFile(workingFile.empty() ? outputFile : workingFile),
      m_earlierFile(FileIdentity(m_workingFile)),
      m_cookieJar(std::move(cookieJar)),
      m_progressFile(TempDir() + TempNames::Stderr)
{
    Execute(command, 1000);
}

CurlProcess::~CurlProcess()
{
    // A finished transfer skips Terminate; only the jar reset is repeated, which is harmless.
    if (!m_finished) Terminate();
    RemoveJar();
}

void CurlProcess::Notify()
{
    // Once the end-of-transfer work has run, any later tick only stops the timer.
    if (m_finished) {
        Stop();
        return;
    }
    if (PollChildEnded()) WhenTerminated();
    else WhenRunning();
}

void CurlProcess::WhenRunning()
{
    // Progress is zeroed first, so a tick that finds no readable percentage leaves GetProgress at
    // 0.
    m_progress = 0;
    std::vector<std::string> lines;
    if (!m_progressFile.ReadNew(&lines)) return;
    // A restarted progress file drops the remembered line percentage, so a number from its old
    // contents is not reused.
    if (m_progressFile.Restarted()) m_lastLinePercent = -1;
    for (const std::string& line : lines) {
        int value = 0;
        if (FirstNumberOfLine(line, &value)) m_lastLinePercent = value;
    }
    // The unfinished last line counts as a line of its own.
    int percent = m_lastLinePercent;
    // percent keeps m_lastLinePercent when the pending text has no number: finished "12" with
    // pending "47" gives 47. With neither (still -1), no event is posted.
    if (!FirstNumberOfLine(m_progressFile.Pending(), &percent) && percent < 0) return;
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
    // The flag is set first, so end-of-transfer work that runs before the guard below takes the
    // cancelled path.
    m_cancelled = 1;
    Stop();
    AsyncTimer::Terminate();
    // When the end-of-transfer work has already run, its outcome stands and nothing is removed.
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
    // failure starts as the output path, which is the error-list line for every failure except a
    // failed rename.
    wxString failure = m_outputFile;
    const bool ok = TakeOutput(&failure);
    if (!ok) {
        RemoveOutput();
        AppendToErrorList(failure);
    }
    if (m_downloader) {
        // On success the engine's callback member is called, on failure OnTransferFailed; with no
        // engine, only the error-list line remains.
        if (ok && m_callback) (m_downloader->*m_callback)();
        else if (!ok) m_downloader->OnTransferFailed();
    }
    RemoveJar();
}

bool CurlProcess::TakeOutput(wxString* failure)
{
    // A transfer counts only when curl ended well and left a file of its
    // own (not the earlier one untouched) that is not an error page.
    const bool wroteOutput = m_earlierFile.empty() || FileIdentity(m_workingFile) != m_earlierFile;
    if (!Succeeded() || !wxFileExists(m_workingFile) || !wroteOutput || IsErrorPage(m_workingFile)) return false;
    // No rename is needed when the child wrote the output path itself.
    if (m_workingFile == m_outputFile) return true;
    wxString why;
    if (FinishWorkingFile(m_workingFile, m_outputFile, &why)) return true;
    *failure = wxString::Format(_("%s could not be renamed to %s (%s)."), m_workingFile, m_outputFile, why);
    return false;
}

void CurlProcess::RemoveJar()
{
    // Resetting destroys the owned TempFile; a second call finds it null and does nothing.
    m_cookieJar.reset();
}

void CurlProcess::RemoveOutput()
{
    // An earlier file the transfer never wrote to is not a partial one.
    if (!m_earlierFile.empty() && FileIdentity(m_workingFile) == m_earlierFile) return;
    // The result of unlink is not checked, so a file that cannot be removed stays in place.
    if (!m_workingFile.empty() && wxFileExists(m_workingFile)) unlink(m_workingFile.fn_str());
}
