#pragma once
// Helpers of the browser-integration tests: DevTools page lists, stand-in
// bridge programs in a private run folder, a fake desktop opener and a
// recorder of the HD-check events. The fake DevTools endpoint and the real
// headless browser are in tests/support.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/event.h>

#include "FakeDevTools.h"
#include "HeadlessChromium.h"
#include "TestSiteHosts.h"
#include "TestSupport.h"
#include "core/Events.h"
#include "engine/SiteHosts.h"

namespace browserkit {

// One page in the DevTools list, as a browser gives it.
inline std::string PageList(const std::string& url, const std::string& title)
{
    return R"([{"type":"page","url":")" + url + R"(","title":")" + title + R"("}])";
}

// Points both sites at the fake site, with the test fragments.
inline void UseFakeSiteHosts(const testsupport::FakeSite& site)
{
    SiteHosts hosts = testsupport::TestSiteHosts();
    hosts.YouTube = site.HostPort("www.yt.localhost");
    hosts.Nico = site.HostPort("www.nico.localhost");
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
    // runs detached, so this waits for it. The dump appears whole.
    std::string WaitForArguments()
    {
        testsupport::RunLoopUntil([&] { return testsupport::FileExists(m_dump); }, 10000);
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

// Gone, or dead and waiting for init to reap it (the killed group's shell
// was its parent).
inline bool ProcessGone(pid_t pid)
{
    std::string stat = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    size_t paren = stat.rfind(')');
    return stat.empty() || paren == std::string::npos || stat.compare(paren + 1, 3, " Z ") == 0;
}

// A killed process is gone a moment after the signal, not at once.
inline bool WaitUntilGone(pid_t pid)
{
    return testsupport::RunLoopUntil([pid] { return ProcessGone(pid); }, 10000);
}

// The process id a stand-in bridge wrote into file.
inline pid_t ReadPid(const std::string& file)
{
    testsupport::RunLoopUntil([&] { return !testsupport::ReadFile(file).empty(); }, 10000);
    return static_cast<pid_t>(std::atol(testsupport::ReadFile(file).c_str()));
}

}  // namespace browserkit
