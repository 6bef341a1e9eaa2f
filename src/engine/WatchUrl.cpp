#include "engine/WatchUrl.h"

#include "core/CurlCommon.h"
#include "engine/SiteHosts.h"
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
    return !fragment.empty() && HostOfUrl(url).Contains(fragment.Lower());
}

}  // namespace

bool IsWatchPageUrl(const wxString& url)
{
    if (!IsHttpUrl(url) || HasBlankOrControl(url)) return false;
    const SiteHosts& hosts = SiteHosts::Get();
    bool onSite = (isYouTubeSite(url) && HostHolds(url, hosts.FragmentYouTube)) ||
                  (isNicoVideoSite(url) && HostHolds(url, hosts.FragmentNico));
    return onSite && !get_vid(url).empty();
}
