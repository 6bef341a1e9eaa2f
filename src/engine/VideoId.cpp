/*
 * Recognises watch URLs of the two video sites by their configured host fragments and pulls a
 * video id out of them. get_vid picks the site by test: NicoNico-Douga takes the path tail by
 * regex, and YouTube takes the "v" query value after a percent-encoded "?", "=" or "&" is turned
 * back into plain form. Either result is cut at "&" and kept only if IsValidVideoId accepts it.
 */
#include "engine/VideoId.h"

#include <wx/tokenzr.h>

#include "core/OnigRegex.h"
#include "engine/SiteHosts.h"

namespace {

constexpr size_t kMaxIdLength = 16;

// The value of the last query parameter named exactly "v", or empty.
wxString QueryParameterV(const wxString& url)
{
    int question = url.Find('?');
    if (question == wxNOT_FOUND) return wxString();
    // The fragment is dropped before the split, so "?v=abc#t" gives "abc". A pair without "="
    // never matches, and a later "v" replaces an earlier one.
    wxString query = url.Mid(question + 1).BeforeFirst('#');
    wxString value;
    wxStringTokenizer tok(query, "&");
    while (tok.HasMoreTokens()) {
        wxString pair = tok.GetNextToken();
        if (pair.BeforeFirst('=') == "v" && pair.Find('=') != wxNOT_FOUND) value = pair.AfterFirst('=');
    }
    return value;
}

}  // namespace

bool isYouTubeSite(const wxString& url)
{
    const wxString& fragment = SiteHosts::Get().FragmentYouTube;
    // Both parts may stand anywhere in the URL. An empty fragment setting switches the test off
    // instead of matching every URL.
    return !fragment.empty() && url.Contains(fragment) && url.Contains("watch");
}

bool isNicoVideoSite(const wxString& url)
{
    const wxString& fragment = SiteHosts::Get().FragmentNico;
    return !fragment.empty() && url.Contains(fragment) && url.Contains("watch");
}

bool IsValidVideoId(const wxString& id)
{
    if (id.empty() || id.length() > kMaxIdLength) return false;
    for (wxUniChar c : id) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

wxString get_vid(const wxString& url)
{
    wxString id;
    if (isNicoVideoSite(url)) {
        // The greedy first group takes as much as it can, so the lazy second group gets the tail
        // after the last "/watch/".
        id = OnigRegGetMatch("(.*)/watch/(.*?)$", url, 2);
        id = id.BeforeFirst('?').BeforeFirst('#');
    } else if (isYouTubeSite(url)) {
        wxString plain = url;
        plain.Replace("/watch%3Fv%3D", "/watch?v=");
        plain.Replace("/watch%3F", "/watch?");
        plain.Replace("%26v%3D", "&v=");
        id = QueryParameterV(plain);
    }
    id = id.BeforeFirst('&');
    return IsValidVideoId(id) ? id : wxString();
}
