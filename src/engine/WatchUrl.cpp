/*
 * Builds watch-page URLs for both sites from the configured hosts, with the id URL-encoded. It
 * lists those URLs for store entries marked for download. It also decides whether an address is
 * one video's watch page by combining the site tests, a host check and a successful id extraction.
 */
#include "engine/WatchUrl.h"

#include "core/CurlCommon.h"
#include "core/TextHelpers.h"
#include "engine/CurlParam.h"
#include "engine/DataEntry.h"
#include "engine/SiteHosts.h"
#include "engine/VideoDB.h"
#include "engine/VideoId.h"

namespace {

bool HasBlankOrControl(const wxString& url)
{
    for (wxUniChar c : url)
        if (c <= 0x20 || c == 0x7F) return true;
    return false;
}

// The site test finds the fragment anywhere in the address; here it must
// stand in the host.
bool HostHolds(const wxString& url, const wxString& fragment)
{
    // The fragment is compared in lower case against the host taken from the URL.
    return !fragment.empty() && HostOfUrl(url).Contains(fragment.Lower());
}

}  // namespace

wxString YouTubeWatchUrl(const wxString& id)
{
    return "http://" + SiteHosts::Get().YouTube + "/watch?v=" + URLEncode(id);
}

wxString NicoWatchUrl(const wxString& id)
{
    return "http://" + SiteHosts::Get().Nico + "/watch/" + URLEncode(id);
}

wxString SiteWatchUrl(int site, const wxString& id)
{
    if (site == CurlParam::SITE_YOUTUBE) return YouTubeWatchUrl(id);
    if (site == CurlParam::SITE_NICONICO) return NicoWatchUrl(id);
    return wxString();
}

wxArrayString MarkedWatchUrls(const VideoDB& store, int site)
{
    wxArrayString urls;
    if (site != CurlParam::SITE_YOUTUBE && site != CurlParam::SITE_NICONICO) return urls;
    // Null entries, unmarked entries and entries without an id are skipped, and the store's list
    // order is kept.
    for (const DataEntry* entry : store.retDataList) {
        if (entry && entry->dl_flag && !entry->vid.empty()) urls.Add(SiteWatchUrl(site, entry->vid));
    }
    return urls;
}

bool IsWatchPageUrl(const wxString& url)
{
    if (!IsHttpUrl(url) || HasBlankOrControl(url)) return false;
    const SiteHosts& hosts = SiteHosts::Get();
    bool onSite = (isYouTubeSite(url) && HostHolds(url, hosts.FragmentYouTube)) ||
                  (isNicoVideoSite(url) && HostHolds(url, hosts.FragmentNico));
    return onSite && !get_vid(url).empty();
}
