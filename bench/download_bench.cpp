// Transfer benchmark: one 1 GiB file from the fake site over loopback, once
// through the download engine (relay, watcher) and once with plain curl -o.
// Prints both throughputs, their ratio, and the time from the transfer
// child's exit to the completion event.
//
//   download_bench [SOURCE_DIR [RUN_DIR]]
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/init.h>

#include "core/Config.h"
#include "core/Events.h"
#include "core/SyncExecute.h"
#include "engine/CurlDownloader.h"
#include "engine/CurlProcess.h"
#include "engine/ServerDefinedParam.h"
#include "engine/SiteHosts.h"
#include "FakeHost.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBytes = 1024.0 * 1024.0 * 1024.0;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Records when the completion event arrives.
class Target : public wxEvtHandler {
public:
    Target() { Bind(wxEVT_COMMAND_MENU_SELECTED, &Target::OnEvent, this); }
    bool completed = false, failed = false;
    Clock::time_point completedAt;

private:
    void OnEvent(wxCommandEvent& event)
    {
        if (event.GetId() == ID_CURL_DOWNLOAD_COMPLETE) {
            completed = true;
            completedAt = Clock::now();
        }
        if (event.GetId() == ID_CURL_DOWNLOAD_ERROR || event.GetId() == ID_FFMPEG_CONVERT_COMPLETE) failed = true;
    }
};

// The fake site, started on ephemeral ports and stopped by its id.
struct FakeSite {
    pid_t pid = -1;
    int http = 0;

    bool Start(const std::string& sourceDir, const std::string& log)
    {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            const std::string script = sourceDir + "/tests/fakes/fake_site.py";
            execlp("python3", "python3", script.c_str(), "--log", log.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string line;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        close(fds[0]);
        int https = 0;
        return sscanf(line.c_str(), "{\"http\": %d, \"https\": %d}", &http, &https) == 2;
    }
    ~FakeSite()
    {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status;
        waitpid(pid, &status, 0);
    }
};

// True once the child has exited, without reaping it (the watcher does).
bool ChildExited(int pid)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

wxString HostPort(const char* host, int port)
{
    return wxString::Format("%s:%d", host, port);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string sourceDir = argc > 1 ? argv[1] : STRIMORA_SOURCE_DIR;
    const std::string runDir = argc > 2 ? argv[2] : STRIMORA_RUN_DIR;
    setenv("LC_ALL", "C.UTF-8", 1);
    wxInitializer init(argc, argv);
    if (!init.IsOk()) return 2;
    wxConsoleEventLoop loop;  // no display: the toolkit's own loop would spin
    wxEventLoopActivator activate(&loop);

    // A private run folder: our temp/ and out/, the built tools folder.
    char templ[] = "/tmp/strimora-bench-XXXXXX";
    if (!mkdtemp(templ)) return 2;
    const std::string work = templ;
    mkdir((work + "/temp").c_str(), 0700);
    mkdir((work + "/out").c_str(), 0755);
    // The relay script is written into the tools folder: a folder of our own
    // that links the built relay.
    mkdir((work + "/cores_macosx").c_str(), 0755);
    if (symlink((runDir + "/cores_macosx/CommandConvStderr").c_str(),
                (work + "/cores_macosx/CommandConvStderr").c_str()) != 0 ||
        chdir(work.c_str()) != 0) {
        fprintf(stderr, "cannot prepare %s\n", work.c_str());
        return 2;
    }

    FakeSite site;
    if (!site.Start(sourceDir, work + "/requests.jsonl")) {
        fprintf(stderr, "the fake site did not start\n");
        return 2;
    }
    Config = new wxFileConfig("strimora2", wxEmptyString, work + "/settings.ini", wxEmptyString,
                              wxCONFIG_USE_LOCAL_FILE);
    Config->SetExpandEnvVars(false);
    Config->Write("param/HostYouTube", HostPort("www.yt.localhost", site.http));
    Config->Write("param/HostYouTubeMedia", HostPort("media.yt.localhost", site.http));
    Config->Write("param/HostYouTubeData", HostPort("data.yt.localhost", site.http));
    Config->Write("param/SiteFragmentYouTube", ".yt.localhost");
    SiteHosts::Load();

    Target target;
    testsupport::ScopedFakeHost scopedHost(&target);
    ServerDefinedParam rules;
    int rc = 0;
    {
        CurlDownloader engine(&target);
        CurlParam param;
        param.mode = CurlParam::DM_BATCH;
        param.nameType = CurlParam::NAME_VIDEO_ID;
        param.url = "http://" + HostPort("www.yt.localhost", site.http) + "/watch?v=big1g";
        param.outputFolder = "./out";
        param.tempFolder = "./temp/";
        param.serverParam = &rules;

        engine.Execute(&param);
        const Clock::time_point started = Clock::now();
        CurlProcess* watcher = engine.GetCurlProcess();
        if (!watcher) {
            fprintf(stderr, "no transfer started\n");
            return 1;
        }
        const int pid = watcher->GetChildPid();
        Clock::time_point exited{};
        bool exitSeen = false;
        while (!target.completed && !target.failed) {
            loop.DispatchTimeout(1);
            if (wxTheApp) wxTheApp->ProcessPendingEvents();
            if (!exitSeen && ChildExited(pid)) {
                exitSeen = true;
                exited = Clock::now();
            }
        }
        if (target.failed || !exitSeen) {
            fprintf(stderr, "the engine's transfer failed\n");
            rc = 1;
        } else {
            const double engineSeconds = Seconds(started, exited);
            const wxString media = "http://" + HostPort("media.yt.localhost", site.http) +
                                   "/get_video.php?video_id=big1g&t=tok-big1g";
            wxString out, err;
            const Clock::time_point curlStart = Clock::now();
            const int status = SyncExecute("curl -s -o ./out/plain.flv '" + media + "'", &out, &err);
            const double curlSeconds = Seconds(curlStart, Clock::now());
            if (status != 0) {
                fprintf(stderr, "plain curl failed: %d\n", status);
                rc = 1;
            } else {
                const double engineRate = kBytes / engineSeconds / 1048576.0;
                const double curlRate = kBytes / curlSeconds / 1048576.0;
                printf("engine transfer:   %8.1f MiB/s (%.2f s)\n", engineRate, engineSeconds);
                printf("plain curl -o:     %8.1f MiB/s (%.2f s)\n", curlRate, curlSeconds);
                printf("ratio:             %8.3f (goal >= 0.97)\n", engineRate / curlRate);
                printf("exit to 40003:     %8.3f s (goal <= 1 s)\n", Seconds(exited, target.completedAt));
            }
        }
    }
    for (const wxString& line : scopedHost.host.errorList) fprintf(stderr, "error list: %s\n", line.utf8_str().data());
    delete Config;
    Config = nullptr;
    if (chdir("/") != 0) { /* nothing */ }
    const std::string rm = "rm -rf '" + work + "'";
    if (system(rm.c_str()) != 0) { /* best effort */ }
    return rc;
}
