#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

class ServerDefinedParam;
class VideoDB;

// One request to the download engine: fetch one video, or run one keyword
// search. Filled by the caller on its stack for one call of Execute.
class CurlParam {
public:
    // The page that started the run; the engine tells only DM_SIMPLE apart.
    enum DownloadMode { DM_SIMPLE = 0, DM_BATCH = 1, DM_SEARCH = 2 };
    // In the order of the "File name format" choice.
    enum FileNameType {
        NAME_TITLE = 0,
        NAME_TITLE_NUMBERED = 1,
        NAME_TITLE_ID = 2,
        NAME_VIDEO_ID = 3,
        NAME_DATETIME = 4,
    };
    // Any value other than SITE_YOUTUBE searches NicoNico-Douga.
    enum VideoSiteType { SITE_YOUTUBE = 1, SITE_NICONICO = 2 };

    // Strings empty, pointers null; every other field has a harmless value
    // so that a field a request does not set is never read uninitialised.
    CurlParam() = default;

    DownloadMode mode = DM_SIMPLE;
    int requestKind = 0;  // 0 one video, 1 keyword search, others nothing
    FileNameType nameType = NAME_TITLE;
    wxString url;
    VideoSiteType siteType = SITE_YOUTUBE;
    const wxArrayString* keywords = nullptr;  // not owned
    VideoDB* videoDB = nullptr;               // not owned
    wxString outputFolder;
    wxString tempFolder;
    wxString digestPostfix;
    wxString nicoMail;
    wxString nicoPassword;
    bool nicoPremium = false;
    wxString youtubeMail;
    wxString youtubePassword;
    ServerDefinedParam* serverParam = nullptr;  // not owned
    // The main window's choices at the start of the video, for one video.
    int outputFormat = 0;         // 0 is the first output format (no conversion)
    int youtubeQuality = 0;       // 0 YouTubeFLV, 1 YouTubeMP4, 2 YouTubeHD, 3 YouTubeFULLHD
    bool youtubeHDCheck = false;  // "Use YouTube HD Check": a login's second page may show the HD mark
};
