#pragma once
// The site settings the tests work with: the default hosts, with the site
// fragments that match the fake site's names.
#include "engine/SiteHosts.h"

namespace testsupport {

// The defaults, with ".yt.localhost" and "nico." as the site fragments.
inline SiteHosts TestSiteHosts()
{
    SiteHosts hosts = SiteHosts::Defaults();
    hosts.FragmentYouTube = ".yt.localhost";
    hosts.FragmentNico = "nico.";
    return hosts;
}

// Sets the hosts while it lives and the defaults again when it goes.
class ScopedSiteHosts {
public:
    explicit ScopedSiteHosts(const SiteHosts& hosts = TestSiteHosts()) { SiteHosts::Set(hosts); }
    ~ScopedSiteHosts() { SiteHosts::Set(SiteHosts::Defaults()); }
    ScopedSiteHosts(const ScopedSiteHosts&) = delete;
    ScopedSiteHosts& operator=(const ScopedSiteHosts&) = delete;
};

}  // namespace testsupport
