#pragma once
// A real headless Chromium for the browser tests.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"

namespace testsupport {

// A headless Chromium on 127.0.0.1 that opens one page, kept off the
// network: every name but the test names under .localhost resolves to
// nothing. Everything it writes (profile, home, temporary files) lies in
// one folder of its own. Stopped, with its helpers, when it goes; the
// folder goes after them.
class HeadlessChromium {
public:
    static constexpr const char* kProgram = "/usr/bin/chromium";

    explicit HeadlessChromium(const std::string& url)
    {
        // Short names: the browser's lock socket lies under TMPDIR, and a
        // socket path has room for 107 bytes.
        m_dir = MakeTempDir("chromium-");
        m_profile = m_dir + "/p";
        const std::string home = m_dir + "/h";
        const std::string tmp = m_dir + "/t";
        for (const std::string& sub : {m_profile, home, tmp}) mkdir(sub.c_str(), 0700);
        EXPECT_LE(tmp.size() + std::strlen("/.org.chromium.Chromium.XXXXXX/SingletonSocket"), 107u)
            << "TMPDIR is too long for chromium's lock socket";
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            // Its crash reporter writes under HOME, its lock socket under
            // TMPDIR: both stay inside the folder.
            setenv("HOME", home.c_str(), 1);
            setenv("TMPDIR", tmp.c_str(), 1);
            unsetenv("XDG_CONFIG_HOME");
            unsetenv("XDG_CACHE_HOME");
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
        // The crash reporter leaves the group; it names the folder on its
        // command line and ends with the browser.
        const bool helpersEnded = RunLoopUntil([&] { return LiveProcessesMentioning(m_dir).empty(); }, 10000);
        for (int pid : LiveProcessesMentioning(m_dir)) kill(pid, SIGKILL);
        EXPECT_TRUE(helpersEnded) << "chromium's helpers outlived it";
        RemoveTree(m_dir);
    }
    HeadlessChromium(const HeadlessChromium&) = delete;
    HeadlessChromium& operator=(const HeadlessChromium&) = delete;

    // "127.0.0.1:PORT" once the browser has written its port; empty if it never does.
    std::string Endpoint()
    {
        std::string file = m_profile + "/DevToolsActivePort";
        RunLoopUntil([&] { return !ReadFile(file).empty(); }, 30000);
        std::string text = ReadFile(file);
        std::string port = text.substr(0, text.find('\n'));
        return port.empty() ? std::string() : "127.0.0.1:" + port;
    }

    // Waits until the bridge reads this title of the front page.
    bool WaitForTitle(const std::string& endpoint, const std::string& title)
    {
        std::string dir = MakeTempDir("chromium-title-");
        wxString command = QuoteSingle(RunDir() + "/cores_macosx/browser-bridge") + " --devtools " +
                           QuoteSingle(endpoint) + " query " + QuoteSingle(dir + "/url") + " " +
                           QuoteSingle(dir + "/title");
        bool shown = RunLoopUntil(
            [&] {
                unlink((dir + "/title").c_str());
                wxString out, err;
                SyncExecute(command, &out, &err);
                return ReadFile(dir + "/title") == title;
            },
            30000);
        RemoveTree(dir);
        return shown;
    }

private:
    pid_t m_pid = -1;
    std::string m_dir;
    std::string m_profile;
};

}  // namespace testsupport
