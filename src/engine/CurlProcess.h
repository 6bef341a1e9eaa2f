#pragma once
#include <wx/string.h>

#include <memory>
#include <string>

#include "core/AsyncTimer.h"
#include "core/ProgressFileTail.h"

class CurlDownloader;
class TempFile;

// Watches the child that transfers one video file: announces the percentage
// every second (ID_CURL_DOWNLOAD_TIMER) and, as soon as the child has ended,
// reports the outcome to its engine and removes the cookie jar it owns. The
// child writes a working file, which takes the output's name only once the
// transfer has ended well. A transfer that failed (non-zero exit, missing
// output, a small page that reads like an error) has its file removed and
// listed and is never reported as completed. Each tick reads only what the
// relay added to the progress file since the tick before.
class CurlProcess : public AsyncTimer {
public:
    using Callback = void (CurlDownloader::*)();

    // Starts the command at once and ticks every 1000 ms. Owns the jar from
    // here on (may be null) and removes it when the transfer has ended. The
    // command writes workingFile (empty: the output file itself), renamed to
    // outputFile when the transfer has ended well.
    CurlProcess(CurlDownloader* downloader, const wxString& command, const wxString& outputFile, Callback callback,
                std::unique_ptr<TempFile> cookieJar, const wxString& workingFile = wxString());
    // A watcher deleted while its child runs kills and reaps the child and
    // removes the partial file and the jar.
    ~CurlProcess() override;

    void Notify() override;
    void WhenRunning();
    void WhenTerminated();
    int GetProgress() const { return m_progress; }

    // Cancel: kills and reaps the child, removes the partial file and the
    // jar, stops the timer. No completion is reported.
    void Terminate() override;
    // The end-of-transfer work, once.
    void DownloadDoneProc();

    bool IsFinished() const { return m_finished; }
    bool IsCancelled() const { return m_cancelled != 0; }
    const wxString& GetOutputFile() const { return m_outputFile; }
    // The watched child's id (the relay), -1 when none started.
    int GetChildPid() const { return m_pid; }

private:
    void RemoveJar();
    // Removes what the transfer wrote (never an earlier file it left alone).
    void RemoveOutput();
    // Whether the transfer ended well; a good one has its output named. For
    // a failed rename, the line for the error list goes to *failure.
    bool TakeOutput(wxString* failure);

    CurlDownloader* m_downloader;
    Callback m_callback;
    wxString m_outputFile;
    // The file the child writes: the output's working name, or the output.
    wxString m_workingFile;
    // The file that stood at the working path before the transfer (one the
    // user agreed to overwrite): its identity, so a transfer that never
    // wrote to it does not remove it. Empty when there was none.
    std::string m_earlierFile;
    int m_cancelled = 0;
    std::unique_ptr<TempFile> m_cookieJar;
    int m_progress = 0;
    bool m_finished = false;
    // The relay's progress file, read from where the last tick stopped, and
    // the first number of the last finished line that held one (-1: none).
    ProgressFileTail m_progressFile;
    int m_lastLinePercent = -1;
};

// The percentage in curl's progress output: the first number of the last
// line that holds a digit (a carriage return ends a line). False when no
// line holds one.
bool ReadProgressPercent(const wxString& text, int* percent);

// True when the file exists, is below 10000 bytes and its lower-cased text
// holds "<html>", "forbidden", "found" or "error".
bool IsErrorPage(const wxString& path);
