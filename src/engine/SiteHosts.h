#pragma once
#include <wx/string.h>

// The host names ("host" or "host:port") the system talks to, and the two
// site-test fragments. They are settings ("param/Host...",
// "param/SiteFragment...") read once from Config and never written back;
// a missing or empty key keeps the default. The update server and the
// support site have no default.
struct SiteHosts {
    wxString YouTube;          // param/HostYouTube: watch pages, age confirmation
    wxString YouTubeMedia;     // param/HostYouTubeMedia: media transfers
    wxString YouTubeData;      // param/HostYouTubeData: information and search feeds
    wxString YouTubeAccounts;  // param/HostYouTubeAccounts: sign-in, over https
    wxString Nico;             // param/HostNico: watch pages, address API, player
    wxString NicoLogin;        // param/HostNicoLogin: login, over https
    wxString NicoChannel;      // param/HostNicoChannel: referer of the age cookie
    wxString NicoReferer;      // param/HostNicoReferer: outside site of the player referer
    wxString Update;           // param/HostUpdate
    wxString Support;          // param/HostSupport
    wxString FragmentYouTube;  // param/SiteFragmentYouTube
    wxString FragmentNico;     // param/SiteFragmentNico

    // The public hosts of the sites.
    static SiteHosts Defaults();

    // The values in use. Until Load has run with Config set, the defaults.
    static const SiteHosts& Get();
    // Reads the settings from Config now (the main window calls it once,
    // after creating Config). Without Config the defaults stay.
    static void Load();
    // Puts values in place directly (tests).
    static void Set(const SiteHosts& hosts);
};

// "host[:port]" of an http or https address; empty when it is neither.
wxString HostOfUrl(const wxString& url);
