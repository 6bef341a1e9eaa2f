#pragma once
// Fixtures shared by the engine tests: an event recorder, the settings
// object pointed at the fake site. The main window is testsupport::FakeHost.
#include <dirent.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/fileconf.h>

#include "FakeHost.h"
#include "TestSupport.h"
#include "core/Config.h"
#include "engine/SiteHosts.h"

namespace enginetest {

using testsupport::ClosedPort;

struct Posted {
    int id;
    wxString text;
    int value;
};

// Records every notification queued on it, in order.
class EventRecorder : public wxEvtHandler {
public:
    EventRecorder() { Bind(wxEVT_COMMAND_MENU_SELECTED, &EventRecorder::OnEvent, this); }

    std::vector<Posted> events;

    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const auto& e : events) ids.push_back(e.id);
        return ids;
    }
    bool Has(int id) const { return Count(id) > 0; }
    int Count(int id) const
    {
        int n = 0;
        for (const auto& e : events) n += e.id == id;
        return n;
    }
    const Posted* First(int id) const
    {
        for (const auto& e : events)
            if (e.id == id) return &e;
        return nullptr;
    }

private:
    void OnEvent(wxCommandEvent& event) { events.push_back({event.GetId(), event.GetString(), event.GetInt()}); }
};

// A settings object in the test's HOME, made like the main window makes it.
class ScopedConfig {
public:
    ScopedConfig()
    {
        m_path = testsupport::MakeTempDir("strimora-cfg-") + "/strimora2.ini";
        Config = new wxFileConfig("strimora2", wxEmptyString, m_path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        Config->SetExpandEnvVars(false);
    }
    ~ScopedConfig()
    {
        delete Config;
        Config = nullptr;
        testsupport::RemoveTree(m_path.substr(0, m_path.rfind('/')));
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Points every host setting at the fake site and loads them.
inline void UseFakeSiteHosts(const testsupport::FakeSite& site)
{
    Config->Write("param/HostYouTube", site.HostPort("www.yt.localhost"));
    Config->Write("param/HostYouTubeMedia", site.HostPort("media.yt.localhost"));
    Config->Write("param/HostYouTubeData", site.HostPort("data.yt.localhost"));
    Config->Write("param/HostYouTubeAccounts", site.HostPort("accounts.yt.localhost", true));
    Config->Write("param/HostNico", site.HostPort("www.nico.localhost"));
    Config->Write("param/HostNicoLogin", site.HostPort("secure.nico.localhost", true));
    Config->Write("param/HostNicoChannel", site.HostPort("ch.nico.localhost"));
    Config->Write("param/HostNicoReferer", site.HostPort("page.localhost"));
    Config->Write("param/HostUpdate", site.HostPort("update.localhost"));
    Config->Write("param/HostSupport", site.HostPort("support.localhost"));
    Config->Write("param/SiteFragmentYouTube", ".yt.localhost");
    Config->Write("param/SiteFragmentNico", "nico.");
    SiteHosts::Load();
}

// Whether a live (not zombie) process is left in the process group.
inline bool GroupHasLiveProcess(int pgid)
{
    DIR* proc = opendir("/proc");
    if (!proc) return false;
    bool live = false;
    while (dirent* e = readdir(proc)) {
        std::string pid = e->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat = testsupport::ReadFile("/proc/" + pid + "/stat");
        size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0, pgrp = 0;
        if (sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &ppid, &pgrp) == 3 && pgrp == pgid && state != 'Z')
            live = true;
    }
    closedir(proc);
    return live;
}

// Whether any process still has the text on its command line.
inline bool AnyProcessMentions(const std::string& text)
{
    DIR* proc = opendir("/proc");
    if (!proc) return false;
    bool found = false;
    while (dirent* e = readdir(proc)) {
        const std::string pid = e->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (testsupport::ReadFile("/proc/" + pid + "/cmdline").find(text) != std::string::npos) found = true;
    }
    closedir(proc);
    return found;
}

}  // namespace enginetest
