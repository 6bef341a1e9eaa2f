#pragma once
// Helpers of the browser-integration tests: the fake DevTools endpoint of
// the fake site, stand-in bridge programs in a private run folder, a fake
// desktop opener and a recorder of the HD-check events.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/event.h>

#include "TestSupport.h"
#include "core/Events.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"
#include "engine/SiteHosts.h"

namespace browserkit {

// Sets what the fake endpoint answers ("list", "hang" or "status").
inline void SetDevTools(const testsupport::FakeSite& site, const std::string& what, const std::string& body)
{
    std::string dir = testsupport::MakeTempDir("devtools-body-");
    testsupport::WriteFile(dir + "/body", body);
    wxString command = wxString::Format("curl -s -o /dev/null --data-binary @%s http://127.0.0.1:%d/__devtools/%s",
                                        QuoteSingle(dir + "/body"), site.HttpPort(), what);
    wxString out, err;
    EXPECT_EQ(SyncExecute(command, &out, &err), 0) << "cannot reach the fake DevTools endpoint";
    testsupport::RemoveTree(dir);
}

// One page in the DevTools list, as a browser gives it.
inline std::string PageList(const std::string& url, const std::string& title)
{
    return R"([{"type":"page","url":")" + url + R"(","title":")" + title + R"("}])";
}

inline std::string Endpoint(const testsupport::FakeSite& site)
{
    return "127.0.0.1:" + std::to_string(site.HttpPort());
}

// Points both sites at the fake site, with the test fragments.
inline void UseFakeSiteHosts(const testsupport::FakeSite& site)
{
    SiteHosts hosts = SiteHosts::Defaults();
    hosts.YouTube = site.HostPort("www.yt.localhost");
    hosts.Nico = site.HostPort("www.nico.localhost");
    hosts.FragmentYouTube = ".yt.localhost";
    hosts.FragmentNico = "nico.";
    SiteHosts::Set(hosts);
}

// Replaces the bridge of the private run folder (a link to the built one)
// by a /bin/sh script. The script gets the bridge's arguments.
inline void InstallFakeBridge(const testsupport::ScopedRunDir& run, const std::string& body)
{
    std::string path = run.File("cores_macosx/browser-bridge");
    unlink(path.c_str());
    testsupport::WriteFile(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
}

// A desktop opener ("xdg-open" first in PATH) that writes its arguments,
// NUL-separated, into a file. Restores PATH when it goes.
class FakeOpener {
public:
    FakeOpener()
    {
        m_dir = testsupport::MakeTempDir("fake-opener-");
        m_dump = m_dir + "/argv";
        std::string opener = m_dir + "/xdg-open";
        std::string tool = testsupport::SourceDir() + "/tests/fakes/tools/argv_dump.py";
        EXPECT_EQ(symlink(tool.c_str(), opener.c_str()), 0);
        const char* path = getenv("PATH");
        m_oldPath = path ? path : "";
        setenv("PATH", (m_dir + ":" + m_oldPath).c_str(), 1);
        setenv("ARGV_DUMP", m_dump.c_str(), 1);
    }
    ~FakeOpener()
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        unsetenv("ARGV_DUMP");
        testsupport::RemoveTree(m_dir);
    }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // The arguments of the one run, once it has written them; the opener
    // runs detached, so this waits for it.
    std::string WaitForArguments()
    {
        testsupport::RunLoopUntil([&] { return testsupport::FileExists(m_dump); }, 10000);
        std::string last;
        // The dump is written in one go, but may be caught half written.
        testsupport::RunLoopUntil(
            [&] {
                std::string now = testsupport::ReadFile(m_dump);
                bool steady = !now.empty() && now == last;
                last = now;
                return steady;
            },
            2000);
        return testsupport::ReadFile(m_dump);
    }
    bool Ran() const { return testsupport::FileExists(m_dump); }
    void Forget() { unlink(m_dump.c_str()); }

private:
    std::string m_dir, m_dump, m_oldPath;
};

// Records the HD checks queued on the main window.
class HdCheckRecorder : public wxEvtHandler {
public:
    HdCheckRecorder()
    {
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { urls.push_back(e.GetString()); }, ID_YOUTUBE_CHECK_HD);
    }
    std::vector<wxString> urls;
};

}  // namespace browserkit
