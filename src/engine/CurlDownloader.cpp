#include "engine/CurlDownloader.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "core/Events.h"
#include "core/FileText.h"
#include "core/MainWindowHost.h"
#include "core/Paths.h"
#include "core/RelayScript.h"
#include "core/RemoveFile.h"
#include "core/ReplaceFile.h"
#include "core/SyncCancelScope.h"
#include "core/TempFile.h"
#include "core/TempNames.h"
#include "core/TextHelpers.h"
#include "core/WorkingName.h"
#include "engine/CurlProcess.h"
#include "engine/ServerDefinedParam.h"
#include "engine/VideoDB.h"

namespace {

// A file name may hold 255 bytes: room is kept for the longest extension
// (".tmp.mp4"), a number "(n)" of up to six digits and the mark of the
// working name the transfer writes under.
constexpr size_t kNameMaxBytes = 255;
constexpr size_t kExtensionReserve = 8;
constexpr size_t kNumberReserve = 8;
const size_t kWorkingReserve = strlen(kWorkingMark);

size_t Utf8Length(const wxString& text)
{
    return text.utf8_str().length();
}

// The text cut at a character boundary to at most maxBytes of UTF-8.
wxString CutToBytes(const wxString& text, size_t maxBytes)
{
    wxString out;
    size_t used = 0;
    for (wxUniChar c : text) {
        size_t len = Utf8Length(wxString(c));
        if (used + len > maxBytes) break;
        out += c;
        used += len;
    }
    return out;
}

// The file name without extension for the naming rule.
wxString BuildName(CurlParam::FileNameType nameType, const wxString& title, const wxString& id)
{
    const size_t room = kNameMaxBytes - kExtensionReserve - kNumberReserve - kWorkingReserve;
    // A title that came out empty names the file by its id.
    const wxString base = title.empty() ? id : title;
    switch (nameType) {
    case CurlParam::NAME_TITLE:
    case CurlParam::NAME_TITLE_NUMBERED: return CutToBytes(base, room);
    case CurlParam::NAME_TITLE_ID: {
        const wxString suffix = "(" + id + ")";
        return CutToBytes(base, room - Utf8Length(suffix)) + suffix;
    }
    case CurlParam::NAME_VIDEO_ID: return id;
    case CurlParam::NAME_DATETIME: return get_time_string();
    }
    return wxString();
}

// ".mp4" or ".tmp.mp4" for the MP4 qualities, ".flv" otherwise.
wxString ExtensionFor(int quality, int outputFormat)
{
    if (quality >= 1 && quality <= 3) return outputFormat == 0 ? ".mp4" : ".tmp.mp4";
    return ".flv";
}

// Writes the info file of the item; false, with the reason in *why, when it
// cannot be written whole. Then an earlier item's file is removed, so the
// digest tool never reads it.
bool WriteInfoFile(const wxString& path, const wxString& baseName, const wxString& outputPath,
                   const wxString& outputFolder, const wxString& tempFolder, const wxString& digestPostfix,
                   wxString* why)
{
    const wxString lines[] = {baseName, get_time_string(), outputPath, outputFolder, tempFolder, digestPostfix};
    std::string bytes;
    for (const wxString& line : lines) {
        AppendUtf8(bytes, line);
        bytes += '\n';
    }
    if (WriteWorkingFile(path, bytes, FileMode::ForNew(0666), why)) return true;
    unlink(path.fn_str());
    return false;
}

// The main window asks the user; with no one to ask the file is kept.
bool AskOverwrite(const wxString& fileName)
{
    MainWindowHost* host = FindMainWindowHost();
    if (!host) return false;
    return host->AskQuestion(wxString::Format(_("%s is already downloaded. you wish overwrite it?"), fileName),
                             _("Strimora"));
}

}  // namespace

CurlDownloader::CurlDownloader(wxEvtHandler* parent) : ProcLauncherBase(parent) {}

CurlDownloader::~CurlDownloader()
{
    Cancel();
    m_curlProcess.reset();
}

void CurlDownloader::Execute(CurlParam* param)
{
    if (!param) return;
    m_cancelFlag = 0;
    // Cancel ends the fetches of this request, and nobody else's.
    SyncCancelScope scope(m_cancelFlag);
    m_serverParam = param->serverParam;
    m_outputFormat = param->outputFormat;
    m_quality = param->youtubeQuality;
    m_hdCheck = param->youtubeHDCheck;
    if (param->requestKind == 0) {
        StartSingle(param->url, param->nameType, param->outputFolder, param->tempFolder, param->digestPostfix,
                    param->mode, param->nicoMail, param->nicoPassword, param->nicoPremium, param->youtubeMail,
                    param->youtubePassword);
    } else if (param->requestKind == 1) {
        if (param->siteType == CurlParam::SITE_YOUTUBE) get_youtube_video_list(param->keywords, param->videoDB);
        else get_nicovideo_video_list(param->keywords, param->videoDB, param->nicoMail, param->nicoPassword);
        // A cancelled search leaves the store empty.
        if (m_cancelFlag && param->videoDB) param->videoDB->DeleteAllData();
    }
}

void CurlDownloader::Cancel()
{
    m_cancelFlag = 1;
    if (m_curlProcess) m_curlProcess->Terminate();
}

void CurlDownloader::OnCommandTerminate()
{
    postEvent(ID_CURL_DOWNLOAD_COMPLETE, m_videoId + "." + m_extension, 0);
    postEvent(ID_CURL_DOWNLOAD_EXIT, wxString(), 0);
}

void CurlDownloader::OnTransferFailed()
{
    ReportNoAddress();
}

int CurlDownloader::GetDownloadProgress()
{
    return m_curlProcess ? m_curlProcess->GetProgress() : 0;
}

wxString CurlDownloader::ReplaceSafeVideoTitle(wxString title)
{
    static const wxChar kUnsafe[] = {' ', '\\', '/', ':', '*', '?', '"', '<', '>', '|', '\''};
    for (wxChar c : kUnsafe) title.Replace(wxString(c), "_");
    // Control characters (a line feed in a title, for one) never reach a name.
    for (wxString::iterator it = title.begin(); it != title.end(); ++it) {
        wxUniChar c = *it;
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) *it = '_';
    }
    return title;
}

void CurlDownloader::StartSingle(wxString url, CurlParam::FileNameType nameType, wxString outputFolder,
                                 wxString tempFolder, wxString digestPostfix, CurlParam::DownloadMode mode,
                                 wxString nicoMail, wxString nicoPassword, bool nicoPremium, wxString youtubeMail,
                                 wxString youtubePassword)
{
    m_mode = mode;

    const wxString id = get_vid(url);
    if (id.empty()) {
        postEvent(ID_CURL_DOWNLOAD_ERROR, _("Cannot get Video ID"), 0);
        return;
    }
    const bool nico = isNicoVideoSite(url);
    const wxString title = nico ? get_nicovideo_video_info(id) : get_youtube_video_info(id);
    // Stop or the closing window ended the run: nothing more is asked or told.
    if (m_cancelFlag) return;
    m_videoId = id;

    wxString name = BuildName(nameType, title, id);
    const wxString extension = ExtensionFor(m_quality, m_outputFormat);
    m_extension = extension.Mid(1);
    m_outputPath = AddSep(outputFolder) + name + extension;
    if (nameType == CurlParam::NAME_TITLE_NUMBERED && wxFileExists(m_outputPath)) {
        for (int n = 2;; ++n) {
            const wxString numbered = name + wxString::Format("(%d)", n);
            const wxString candidate = AddSep(outputFolder) + numbered + extension;
            if (!wxFileExists(candidate)) {
                m_outputPath = candidate;
                name = numbered;
                break;
            }
        }
    }

    const wxString infoFile = TempDir() + TempNames::InfoFile;
    wxString why;
    MainWindowHost* host = FindMainWindowHost();
    if (!WriteInfoFile(infoFile, name, m_outputPath, outputFolder, tempFolder, digestPostfix, &why) && host)
        host->AppendErrorList(wxString::Format(_("%s: the info file %s could not be written (%s)."), id,
                                               WholePath(infoFile), why));
    if (host) {
        host->SetDownloadedFile(m_outputPath);
        host->SetOutputFile(m_outputPath);
    }

    if (wxFileExists(m_outputPath) && !ConfirmOverwrite()) {
        OnCommandTerminate();
        return;
    }

    postEvent(ID_CURL_DOWNLOAD_START, id, 0);
    const wxString address = nico ? get_nicovideo_download_url(id, nicoMail, nicoPassword, nicoPremium)
                                  : get_youtube_download_url(id, youtubeMail, youtubePassword);
    // A cancelled road reports nothing: Stop or the closing window ended the run.
    if (address.empty() && !m_cancelFlag) ReportNoAddress();
}

bool CurlDownloader::ConfirmOverwrite()
{
    if (m_mode == CurlParam::DM_SIMPLE) return AskOverwrite(wxFileName(m_outputPath).GetFullName());
    postEvent(ID_CURL_DOWNLOAD_MESSAGE, _("Skip Downloading..."), MSG_STATUS);
    return false;
}

wxString CurlDownloader::TransferFile() const { return WorkingName(m_outputPath); }

const ServerDefinedParam& CurlDownloader::CurrentRules() const
{
    static const ServerDefinedParam kDefaults;
    return m_serverParam ? *m_serverParam : kDefaults;
}

void CurlDownloader::ReportNoAddress()
{
    if (m_mode == CurlParam::DM_SIMPLE) {
        postEvent(ID_CURL_DOWNLOAD_ERROR, _("Invalid URL"), 0);
        return;
    }
    if (wxEvtHandler* target = FindMainWindowTarget()) {
        wxCommandEvent event = MakeNotification(ID_FFMPEG_CONVERT_COMPLETE, m_videoId, -1);
        target->AddPendingEvent(event);
    }
}

bool CurlDownloader::StartTransfer(const wxString& command, std::unique_ptr<TempFile> jar)
{
    // A jar that is not handed on is removed with its owner here.
    if (!WriteRelayScript(RelayForm::Download, command)) return false;
    // A working file left by a transfer cut short is no part of this one.
    RemoveFileIfPresent(TransferFile());
    AppendCommandLog(TempNames::RelayScript);
    // The previous watcher has finished (one video at a time) and this is
    // never its own tick, so it can go now.
    m_curlProcess.reset();
    m_curlProcess = std::make_unique<CurlProcess>(this, RelayScriptCommand(), m_outputPath,
                                                  &CurlDownloader::OnCommandTerminate, std::move(jar), TransferFile());
    return true;
}
