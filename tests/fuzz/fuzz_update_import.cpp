// The update file "_update.xml" from the update server: its rules imported
// into the settings, its update information read for the update dialog and
// the auto update's lists checked.
#include <wx/fileconf.h>
#include <wx/filename.h>

#include "FuzzSupport.h"
#include "core/Config.h"
#include "engine/AutoUpdater.h"
#include "engine/ServerDefinedParam.h"
#include "engine/SiteHosts.h"

namespace {

// An address rule holds its built-in value or an address on its own host.
bool OnHost(const wxString& url, const wxString& host, bool httpsOnly)
{
    return HostOfUrl(url) == host.Lower() && (!httpsOnly || url.Lower().StartsWith("https://"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartOnce();
    if (!Config) {
        const wxString file = wxString::FromUTF8(fuzz::RunFolder().c_str()) + "home/.strimora2";
        Config = new wxFileConfig("strimora2", wxEmptyString, file, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        Config->SetExpandEnvVars(false);
    }
    Config->DeleteAll();

    const wxString path = fuzz::WriteFile("temp/_update.xml", data, size);
    ServerDefinedParam rules;
    rules.SetUpdateConfig(path, "1_3_3");

    for (const wxArrayString* list :
         {&rules.updateMessages, &rules.updateMessageUrls, &rules.latestBuildUrls, &rules.latestBuildNames})
        for (const wxString& text : *list) FUZZ_CHECK(fuzz::IsValidText(text));
    FUZZ_CHECK(fuzz::IsValidText(rules.latestVersion) && fuzz::IsValidText(rules.latestBuild));
    FUZZ_CHECK(fuzz::IsValidText(rules.DlPattern) && fuzz::IsValidText(rules.NicoPatternId));

    const SiteHosts& hosts = SiteHosts::Get();
    FUZZ_CHECK(OnHost(rules.NicoLoginPattern, hosts.NicoLogin, true));
    FUZZ_CHECK(OnHost(rules.YoutubeLoginPattern, hosts.YouTube, false));
    FUZZ_CHECK(OnHost(rules.NicoSearchPattern, hosts.Nico, false));
    FUZZ_CHECK(OnHost(rules.NicoThumbUrl, hosts.Nico, false));
    FUZZ_CHECK(rules.updateMessages.size() == rules.updateMessageUrls.size());
    FUZZ_CHECK(rules.latestBuildUrls.size() == rules.latestBuildNames.size());

    // A name the auto update takes is installed inside the install folder.
    for (const wxString& name : rules.latestBuildNames) {
        if (!AutoUpdater::IsValidName(name)) continue;
        const wxString installed = AutoUpdater::InstalledName(name);
        FUZZ_CHECK(!installed.empty() && !installed.StartsWith("/"));
        for (const wxString& part : wxSplit(installed, '/', '\0')) FUZZ_CHECK(!part.empty() && part != "." && part != "..");
    }
    AutoUpdater updater(rules.latestVersion, rules.latestBuild, rules.latestBuildUrls, rules.latestBuildNames);
    wxString why;
    updater.CheckLists(&why);
    return 0;
}
