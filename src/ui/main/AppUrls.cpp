#include "ui/main/AppUrls.h"

#include <wx/regex.h>

#include "engine/SiteHosts.h"

wxString SUPPORT_URL;
wxString UpdateURL;
wxString RulesURL;

namespace {

// "http://" + host + path, or empty when the host is unset or is not a
// plain "host[:port]" (nothing else may slip into the address).
wxString HttpUrl(const wxString& host, const char* path)
{
    static const wxRegEx kHost("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]{1,5})?$", wxRE_EXTENDED);
    if (host.empty() || !kHost.Matches(host)) return wxString();
    return "http://" + host + path;
}

}  // namespace

void LoadAppUrls()
{
    const SiteHosts& hosts = SiteHosts::Get();
    SUPPORT_URL = HttpUrl(hosts.Support, "/support/product.htm?k=kelvo03p");
    UpdateURL = HttpUrl(hosts.Update, "/pellavo/dl/pellavo2-update/?app=kelvo03p");
    RulesURL = HttpUrl(hosts.Update, "/pellavo/dl/pellavo2-update/rules.txt");
}
