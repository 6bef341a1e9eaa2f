#pragma once
// Helpers of the browser-integration tests: the fake DevTools endpoint of
// the fake site, stand-in bridge programs in a private run folder, a fake
// desktop opener, a recorder of the HD-check events and a real headless
// browser.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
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

// A headless Chromium on 127.0.0.1 that opens one page, kept off the
// network: every name but the test names under .localhost resolves to
// nothing. Stopped, with its helpers, when it goes.
class HeadlessChromium {
public:
    static constexpr const char* kProgram = "/usr/bin/chromium";

    explicit HeadlessChromium(const std::string& url)
    {
        m_profile = testsupport::MakeTempDir("sync-chromium-");
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            std::string profile = "--user-data-dir=" + m_profile;
            execl(kProgram, "chromium", "--headless=new", "--no-sandbox", "--disable-gpu",
                  "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0", profile.c_str(),
                  "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--disable-default-apps", "--no-pings",
                  "--disable-domain-reliability", "--disable-breakpad",
                  "--host-resolver-rules=MAP *.localhost 127.0.0.1, MAP * ~NOTFOUND", url.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_pid > 0) setpgid(m_pid, m_pid);
    }
    ~HeadlessChromium()
    {
        if (m_pid > 0) {
            kill(-m_pid, SIGTERM);
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            int status;
            while (waitpid(m_pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(-m_pid, SIGKILL);
                    waitpid(m_pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            kill(-m_pid, SIGKILL);  // helpers left in the group
        }
        testsupport::RemoveTree(m_profile);
    }
    HeadlessChromium(const HeadlessChromium&) = delete;
    HeadlessChromium& operator=(const HeadlessChromium&) = delete;

    // "127.0.0.1:PORT" once the browser has written its port; empty if it never does.
    std::string Endpoint()
    {
        std::string file = m_profile + "/DevToolsActivePort";
        testsupport::RunLoopUntil([&] { return !testsupport::ReadFile(file).empty(); }, 30000);
        std::string text = testsupport::ReadFile(file);
        std::string port = text.substr(0, text.find('\n'));
        return port.empty() ? std::string() : "127.0.0.1:" + port;
    }

    // Waits until the bridge reads this title of the front page.
    bool WaitForTitle(const std::string& endpoint, const std::string& title)
    {
        std::string dir = testsupport::MakeTempDir("sync-title-");
        wxString command = QuoteSingle(testsupport::RunDir() + "/cores_macosx/browser-bridge") + " --devtools " +
                           QuoteSingle(endpoint) + " query " + QuoteSingle(dir + "/url") + " " +
                           QuoteSingle(dir + "/title");
        bool shown = testsupport::RunLoopUntil(
            [&] {
                unlink((dir + "/title").c_str());
                wxString out, err;
                SyncExecute(command, &out, &err);
                return testsupport::ReadFile(dir + "/title") == title;
            },
            30000);
        testsupport::RemoveTree(dir);
        return shown;
    }

private:
    pid_t m_pid = -1;
    std::string m_profile;
};

}  // namespace browserkit
