/*
 * Keeps one process-wide set of site host names. It starts from built-in defaults, which non-blank
 * stored settings replace key by key on the first Get once the configuration exists, or which Set
 * replaces whole. Load and Set both mark the set loaded, so later changes to the settings are seen
 * only when Load is called again.
 */
#include "engine/SiteHosts.h"

#include <wx/fileconf.h>

#include "core/Config.h"

namespace {

SiteHosts& Current()
{
    // A function-local static, so the defaults are built on first use.
    static SiteHosts hosts = SiteHosts::Defaults();
    return hosts;
}

bool& Loaded()
{
    static bool loaded = false;
    return loaded;
}

// Reads one key without expanding environment variables in it.
void ReadSetting(const char* key, wxString* value)
{
    wxString stored;
    bool expanding = Config->IsExpandingEnvVars();
    Config->SetExpandEnvVars(false);
    Config->Read(key, &stored);
    Config->SetExpandEnvVars(expanding);
    // A setting of only white space keeps the default.
    stored.Trim(true).Trim(false);
    if (!stored.empty()) *value = stored;
}

}  // namespace

SiteHosts SiteHosts::Defaults()
{
    SiteHosts h;
    h.YouTube = "www.youtube.com";
    h.YouTubeMedia = "www.youtube.com";
    h.YouTubeData = "gdata.youtube.com";
    h.YouTubeAccounts = "www.google.com";
    h.Nico = "www.nicovideo.jp";
    h.NicoLogin = "secure.nicovideo.jp";
    h.NicoChannel = "ch.nicovideo.jp";
    h.NicoReferer = "www.example.com";
    h.FragmentYouTube = ".youtube.com";
    h.FragmentNico = "nicovideo.";
    return h;
}

const SiteHosts& SiteHosts::Get()
{
    // Before the configuration exists this returns the defaults and tries loading again on the
    // next call.
    if (!Loaded() && Config) Load();
    return Current();
}

void SiteHosts::Load()
{
    if (!Config) return;
    SiteHosts h = Defaults();
    ReadSetting("param/HostYouTube", &h.YouTube);
    ReadSetting("param/HostYouTubeMedia", &h.YouTubeMedia);
    ReadSetting("param/HostYouTubeData", &h.YouTubeData);
    ReadSetting("param/HostYouTubeAccounts", &h.YouTubeAccounts);
    ReadSetting("param/HostNico", &h.Nico);
    ReadSetting("param/HostNicoLogin", &h.NicoLogin);
    ReadSetting("param/HostNicoChannel", &h.NicoChannel);
    ReadSetting("param/HostNicoReferer", &h.NicoReferer);
    // Update and Support have no default and stay empty unless stored.
    ReadSetting("param/HostUpdate", &h.Update);
    ReadSetting("param/HostSupport", &h.Support);
    ReadSetting("param/SiteFragmentYouTube", &h.FragmentYouTube);
    ReadSetting("param/SiteFragmentNico", &h.FragmentNico);
    Current() = h;
    Loaded() = true;
}

void SiteHosts::Set(const SiteHosts& hosts)
{
    Current() = hosts;
    Loaded() = true;
}

wxString HostOfUrl(const wxString& url)
{
    wxString rest;
    wxString lower = url.Lower();
    if (lower.StartsWith("http://")) rest = url.Mid(7);
    else if (lower.StartsWith("https://")) rest = url.Mid(8);
    else return wxString();
    size_t end = rest.find_first_of("/?#");
    wxString host = end == wxString::npos ? rest : rest.Left(end);
    // User information before an "@" would let "good.host@evil.host" pass.
    if (host.Find('@') != wxNOT_FOUND) return wxString();
    return host.Lower();
}
