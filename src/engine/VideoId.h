#pragma once
#include <wx/string.h>

// The two site tests and the video-id rule, used by the download engine, the
// HD check and the browser synchronisation.

// The URL holds the YouTube domain fragment (a setting) and "watch".
bool isYouTubeSite(const wxString& url);
// The URL holds the NicoNico-Douga domain fragment (a setting) and "watch".
bool isNicoVideoSite(const wxString& url);

// The video id of a watch URL of either site, or empty. A NicoNico-Douga id
// is the text after the last "/watch/", cut at "&", "?" or "#"; a YouTube id
// is the value of the query parameter named exactly "v". Only ids that match
// [A-Za-z0-9_-]{1,16} are returned.
wxString get_vid(const wxString& url);

// True for a text that matches [A-Za-z0-9_-]{1,16}.
bool IsValidVideoId(const wxString& id);
