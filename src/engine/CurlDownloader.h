#pragma once
#include <memory>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "core/ProcLauncherBase.h"
#include "engine/CurlParam.h"
#include "engine/VideoId.h"

class CurlProcess;
class ServerDefinedParam;
class TempFile;
class VideoDB;

// The download engine: takes one request (a CurlParam), fetches one video
// under a watched curl child or runs one keyword search. It reports through
// events queued on m_parent and reaches the main window only through
// MainWindowHost. Owns the watcher of its last transfer.
class CurlDownloader : public ProcLauncherBase {
public:
    explicit CurlDownloader(wxEvtHandler* parent);
    // Cancels a running transfer, then releases the watcher.
    ~CurlDownloader() override;

    CurlDownloader(const CurlDownloader&) = delete;
    CurlDownloader& operator=(const CurlDownloader&) = delete;

    // Runs the request; returns when the video has been handed to its
    // transfer, skipped or given up, or when the search has ended.
    void Execute(CurlParam* param);

    // Sets the cancel flag and ends this engine's running transfer at once:
    // its child is killed and reaped, its partial file and jar removed.
    void Cancel() override;

    // Transfer ended well: ID_CURL_DOWNLOAD_COMPLETE with "id.ext", then
    // ID_CURL_DOWNLOAD_EXIT.
    void OnCommandTerminate();
    // Transfer failed (non-zero exit, missing output, error page): the
    // no-media-address road: ID_CURL_DOWNLOAD_ERROR on the Simple page,
    // ID_FFMPEG_CONVERT_COMPLETE with -1 (the next item) otherwise.
    void OnTransferFailed();

    // Percentage of the running transfer, 0 when there is none.
    int GetDownloadProgress();

    // The single-video road.
    void StartSingle(wxString url, CurlParam::FileNameType nameType, wxString outputFolder, wxString tempFolder,
                     wxString digestPostfix, CurlParam::DownloadMode mode, wxString nicoMail,
                     wxString nicoPassword, bool nicoPremium, wxString youtubeMail, wxString youtubePassword);

    // Each of blank \ / : * ? " < > | ' becomes "_", and so does every
    // control character.
    static wxString ReplaceSafeVideoTitle(wxString title);

    // YouTube.
    wxString get_youtube_video_info(wxString videoId);
    wxString get_youtube_download_url(wxString videoId, wxString mail, wxString password);

    // NicoNico-Douga.
    wxString get_nicovideo_video_info(wxString videoId);
    wxString get_nicovideo_download_url(wxString videoId, wxString mail, wxString password, bool premium);
    bool Nico_Login_download(wxString videoId, wxString mail, wxString password, TempFile* jar, wxString* reply);
    bool Nico_NoLogin_download(wxString videoId, TempFile* jar, wxString* reply);

    // Keyword search; the store's entry count, or 0 when it ended early.
    // A page fetch that fails ends its keyword, as a page without results
    // does; the first such failure is kept for GetSearchFailure.
    int get_nicovideo_video_list(const wxArrayString* keywords, VideoDB* store, wxString mail, wxString password);
    int get_youtube_video_list(const wxArrayString* keywords, VideoDB* store);
    // The status-line text of the last search when a fetch of it (a result
    // page or the login) failed: the first such keyword and what went wrong
    // (SearchFailureText). Empty when none failed; a cancelled search tells
    // nothing here.
    wxString GetSearchFailure() const { return m_cancelFlag ? wxString() : m_searchFailure; }

    // State of the current (last) video, for the main window and tests.
    const wxString& GetOutputPath() const { return m_outputPath; }
    const wxString& GetVideoId() const { return m_videoId; }
    const wxString& GetExtension() const { return m_extension; }
    bool IsCancelled() const { return m_cancelFlag != 0; }
    CurlProcess* GetCurlProcess() const { return m_curlProcess.get(); }

protected:
    wxString m_outputPath;
    wxString m_videoId;
    wxString m_extension;
    int m_cancelFlag = 0;
    ServerDefinedParam* m_serverParam = nullptr;
    // The watcher of the last transfer; it holds the transfer's cookie jar.
    std::unique_ptr<CurlProcess> m_curlProcess;

private:
    // Starts the relayed transfer command (which writes TransferFile())
    // under a new watcher that replaces the previous one; the jar passes to
    // the watcher. False, with the jar removed, when the relay script cannot
    // be written.
    bool StartTransfer(const wxString& command, std::unique_ptr<TempFile> jar);
    // The no-media-address road of the current item.
    void ReportNoAddress();
    // For an output file that exists: the Simple page asks, the other
    // pages skip with a status message. True when it is fetched again.
    bool ConfirmOverwrite();
    // The file the transfer writes: the output path under its working name,
    // renamed to the output path when the transfer has ended well.
    wxString TransferFile() const;
    // The rules of the current request, or the built-in defaults.
    const ServerDefinedParam& CurrentRules() const;
    // Records that the search's fetch for keyword failed with curl's exit
    // code (and the site's error status, 0 when unknown), unless an earlier
    // fetch of the search failed already.
    void NoteSearchFailure(const wxString& keyword, int curlCode, int httpStatus);

    CurlParam::DownloadMode m_mode = CurlParam::DM_SIMPLE;
    // The window's choices that came with the current request.
    int m_outputFormat = 0;
    int m_quality = 0;
    bool m_hdCheck = false;
    wxString m_searchFailure;
};
