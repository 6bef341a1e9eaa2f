#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

// The site rules: patterns, endpoints, page limits, form fields and the
// developer id, each with a built-in default that a stored setting
// ("param/<name>") replaces; and the update information of the last import.
// One instance, owned by the main window; users hold a pointer to it.
class ServerDefinedParam {
public:
    // Built-in defaults (their hosts come from SiteHosts); lists empty.
    ServerDefinedParam();
    ~ServerDefinedParam() = default;

    ServerDefinedParam(const ServerDefinedParam&) = delete;
    ServerDefinedParam& operator=(const ServerDefinedParam&) = delete;

    // Overlays every keyed rule with its stored text when that is not empty.
    void ReadConfigData();

    // Imports the update file: rule elements are stored under their keys
    // (addresses only on their site's host, numbers only within bounds),
    // the update information replaces the previous one, the settings are
    // flushed, the rules re-read and the file removed. currentVersion is
    // "a_b_c". False, with nothing changed, for a file that cannot be read
    // or whose root is not "downloader".
    bool SetUpdateConfig(wxString xmlPath, wxString currentVersion);

    wxString DevID;
    wxString DlPattern;
    wxString ConfirmPattern;
    wxString YoutubeLoginPattern;
    wxString YoutubeLoginForm;
    wxString YoutubeHDPattern;
    wxString NicoDlUrl;  // no key: always the built-in default
    wxString NicoLoginMail;
    wxString NicoLoginPass;
    wxString NicoLoginPattern;
    wxString NicoPattern;
    wxString NicoPatternId;
    wxString NicoPatternLength;
    wxString NicoPatternThumb;
    wxString NicoPatternTitle;
    wxString NicoPatternView;
    wxString NicoPatternPubDate;
    wxString NicoPrefix;
    wxString NicoSearchPattern;
    wxString Search_Max_Page;
    wxString Search_Max_Page_Nico;
    wxString Search_Per_Page;
    wxString NicoMethod;
    wxString NicoHeader;
    wxString NicoThumbUrl;
    wxString NicoPlayKeyPattern;
    wxString NicoMovieTypePattern;

    wxArrayString updateMessages;
    wxArrayString updateMessageUrls;  // paired with updateMessages by position
    wxString latestVersion;
    wxString latestBuild;
    wxArrayString latestBuildUrls;
    wxArrayString latestBuildNames;  // paired with latestBuildUrls by position
};
