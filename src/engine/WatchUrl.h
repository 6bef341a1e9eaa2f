#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

class VideoDB;

// The watch page of one video, the one builder of the program: the video
// site's host, "/watch?v=" (YouTube) or "/watch/" (NicoNico-Douga) and the
// id URL-encoded, so that an id taken from a page or a stored result can
// never add to the address ("abc&x=1" stays one id, it does not become
// "abc").
wxString YouTubeWatchUrl(const wxString& id);
wxString NicoWatchUrl(const wxString& id);

// The watch page of a result of site 1 (YouTube) or 2 (NicoNico-Douga);
// empty for any other site.
wxString SiteWatchUrl(int site, const wxString& id);

// The watch pages of the marked results of the store's view, in view order:
// what Rec Start queues on the search page. Empty for an unknown site.
wxArrayString MarkedWatchUrls(const VideoDB& store, int site);

// True for the address of one video's watch page on either site: http or
// https, one line without blanks, a host that holds the site's fragment, and
// a valid video id (get_vid). The browser sync takes nothing else.
bool IsWatchPageUrl(const wxString& url);
