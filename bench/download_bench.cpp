// Download benchmark: what the user waits for, against what the engine
// runs, alone, from the same fake site over loopback.
//
//  1. One 1 GiB video: the time from CurlDownloader::Execute to the
//     completion event (40003), so the page fetches, the relay and the
//     watcher's notice of the end all count; against plain curl -o of the
//     same media file. Goal: at least 0.95 of curl's rate.
//  2. A batch of 20 small videos, each started when the one before has
//     completed, as the main window's queue does; against the same curl
//     commands (information, watch page, media) run one after the other in a
//     loop. Goal: within 1.3x of the loop.
//  3. Stop during a transfer: how long CurlDownloader::Cancel takes to
//     return (goal: 50 ms), the transfer's process group killed.
//
// A and B alternate for at least five rounds, after one warm-up pair that is
// not counted; the medians, min and max and their ratio are printed. It
// reports; it never fails a run. It works in a folder under $TMPDIR (/tmp by
// default; /dev/shm keeps the disk out of the figures).
//
//   download_bench [ROUNDS [SOURCE_DIR [RUN_DIR]]]
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/fileconf.h>
#include <wx/init.h>

#include "BenchFolder.h"
#include "FakeHost.h"
#include "PairedRuns.h"
#include "core/Config.h"
#include "core/Events.h"
#include "core/WorkingName.h"
#include "engine/CurlDownloader.h"
#include "engine/ServerDefinedParam.h"
#include "engine/SiteHosts.h"

namespace {

using bench::Clock;

constexpr int kBatchItems = 20;
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// Records the end of each item: completion (40003) or failure (40004, or the
// no-address road's 30003 on the batch pages).
class Target : public wxEvtHandler {
public:
    Target() { Bind(wxEVT_COMMAND_MENU_SELECTED, &Target::OnEvent, this); }
    int completed = 0;
    int failed = 0;

private:
    void OnEvent(wxCommandEvent& event)
    {
        if (event.GetId() == ID_CURL_DOWNLOAD_COMPLETE) ++completed;
        if (event.GetId() == ID_CURL_DOWNLOAD_ERROR || event.GetId() == ID_FFMPEG_CONVERT_COMPLETE) ++failed;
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

wxString HostPort(const char* host, int port) { return wxString::Format("%s:%d", host, port); }

// Runs a program with its arguments, no shell, output to /dev/null; true
// when it exits with 0.
bool RunPlain(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Bench {
public:
    Bench(int http, wxEventLoopBase& loop) : m_http(http), m_loop(loop) {}

    // A: the engine, from Execute to the completion event of every item.
    double EngineRun(const std::vector<std::string>& ids)
    {
        RemoveOutputs(ids);
        Target target;
        testsupport::ScopedFakeHost scopedHost(&target);
        CurlDownloader engine(&target);
        const Clock::time_point start = Clock::now();
        for (size_t i = 0; i < ids.size(); ++i) {
            CurlParam param = Request(ids[i]);
            engine.Execute(&param);
            while (target.completed + target.failed <= static_cast<int>(i)) {
                m_loop.DispatchTimeout(1000);
                wxAppConsole::GetInstance()->ProcessPendingEvents();
            }
            if (target.failed) return -1;
        }
        return bench::SecondsSince(start);
    }

    // B: the same requests with plain curl, one after the other.
    double CurlRun(const std::vector<std::string>& ids, bool pagesToo)
    {
        RemoveOutputs(ids);
        const Clock::time_point start = Clock::now();
        for (const std::string& id : ids) {
            const std::string www = "http://www.yt.localhost:" + std::to_string(m_http);
            const std::string data = "http://data.yt.localhost:" + std::to_string(m_http);
            const std::string media = "http://media.yt.localhost:" + std::to_string(m_http);
            if (pagesToo &&
                (!RunPlain({"curl", "-s", "-o", "./temp/feed.xml", data + "/feeds/api/videos/" + id}) ||
                 !RunPlain({"curl", "-s", "-L", "-o", "./temp/page.html", www + "/watch?v=" + id + "&fmt="})))
                return -1;
            if (!RunPlain({"curl", "-s", "-L", "-o", "./out/" + id + ".flv",
                           media + "/get_video.php?video_id=" + id + "&t=tok-" + id}))
                return -1;
        }
        return bench::SecondsSince(start);
    }

    // How long Cancel takes to return while a slow transfer runs.
    double StopRun(const std::string& id)
    {
        RemoveOutputs({id});
        Target target;
        testsupport::ScopedFakeHost scopedHost(&target);
        CurlDownloader engine(&target);
        CurlParam param = Request(id);
        engine.Execute(&param);
        const Clock::time_point started = Clock::now();
        // Until curl has written the first bytes (under the working name).
        while (engine.GetCurlProcess() && !wxFileExists(WorkingName(engine.GetOutputPath())) && bench::SecondsSince(started) < 30) {
            m_loop.DispatchTimeout(10);
            wxAppConsole::GetInstance()->ProcessPendingEvents();
        }
        if (!engine.GetCurlProcess() || target.completed || target.failed) return -1;
        const Clock::time_point start = Clock::now();
        engine.Cancel();
        return bench::SecondsSince(start);
    }

private:
    CurlParam Request(const std::string& id)
    {
        CurlParam param;
        param.mode = CurlParam::DM_BATCH;
        param.nameType = CurlParam::NAME_VIDEO_ID;
        param.url = "http://" + HostPort("www.yt.localhost", m_http) + "/watch?v=" + id;
        param.outputFolder = "./out";
        param.tempFolder = "./temp/";
        param.serverParam = &m_rules;
        return param;
    }

    static void RemoveOutputs(const std::vector<std::string>& ids)
    {
        for (const std::string& id : ids) unlink(("./out/" + id + ".flv").c_str());
    }

    int m_http;
    wxEventLoopBase& m_loop;
    ServerDefinedParam m_rules;
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(5, atoi(argv[1])) : 5;
    const std::string sourceDir = argc > 2 ? argv[2] : STRIMORA_SOURCE_DIR;
    const std::string runDir = argc > 3 ? argv[3] : STRIMORA_RUN_DIR;
    setenv("LC_ALL", "C.UTF-8", 1);
    wxInitializer init(argc, argv);
    if (!init.IsOk()) return 0;
    wxConsoleEventLoop loop;  // no display needed
    wxEventLoopActivator activate(&loop);

    // A private run folder: our temp/ and out/, the built relay.
    bench::BenchFolder folder(runDir, {"CommandConvStderr"});
    if (!folder.Ready()) {
        fprintf(stderr, "cannot prepare %s\n", folder.Path().c_str());
        return 0;
    }
    const std::string& work = folder.Path();

    {
        FakeSite site;
        if (!site.Start(sourceDir, work + "/requests.jsonl")) {
            fprintf(stderr, "the fake site did not start\n");
            return 0;
        }
        Config = new wxFileConfig("strimora2", wxEmptyString, work + "/settings.ini", wxEmptyString,
                                  wxCONFIG_USE_LOCAL_FILE);
        Config->SetExpandEnvVars(false);
        Config->Write("param/HostYouTube", HostPort("www.yt.localhost", site.http));
        Config->Write("param/HostYouTubeMedia", HostPort("media.yt.localhost", site.http));
        Config->Write("param/HostYouTubeData", HostPort("data.yt.localhost", site.http));
        Config->Write("param/SiteFragmentYouTube", ".yt.localhost");
        SiteHosts::Load();

        Bench bench(site.http, loop);
        std::vector<std::string> batch;
        for (int i = 1; i <= kBatchItems; ++i) batch.push_back(wxString::Format("batch%02d", i).ToStdString());

        // Warm-up: the site maps its 1 GiB body on the first request.
        bench.EngineRun({"big1g"});
        bench.CurlRun({"big1g"}, false);

        bench::Series engine, curl;
        if (bench::RunPairs("1 GiB", rounds, [&] { return bench.EngineRun({"big1g"}); },
                            [&] { return bench.CurlRun({"big1g"}, false); }, &engine, &curl)) {
            bench::PrintPair("1 GiB video, Execute to completion event vs plain curl -o", "A engine (whole road)",
                             engine, "B plain curl", curl, 1 / 0.95);
            std::printf("  rates of the medians: engine %.0f MiB/s, curl %.0f MiB/s, engine/curl %.3f "
                        "(goal >= 0.95)\n\n",
                        kGiB / engine.Median() / 1048576, kGiB / curl.Median() / 1048576,
                        curl.Median() / engine.Median());
        }

        bench::Series engineBatch, curlBatch;
        if (bench::RunPairs("batch", rounds, [&] { return bench.EngineRun(batch); },
                            [&] { return bench.CurlRun(batch, true); }, &engineBatch, &curlBatch))
            bench::PrintPair("Batch of 20 small videos vs the same curl commands in a loop", "A engine, item by item",
                             engineBatch, "B curl loop", curlBatch, 1.3);

        bench::Series stop;
        for (int round = 0; round < rounds; ++round) {
            const double seconds = bench.StopRun(wxString::Format("slowstop%d", round).ToStdString());
            if (seconds >= 0) stop.seconds.push_back(seconds);
        }
        std::printf("Stop during a transfer: Cancel returns (%zu rounds)\n", stop.seconds.size());
        bench::PrintSeries("Cancel", stop);
        std::printf("  goal <= 0.050 s: %s\n\n", stop.Median() <= 0.05 ? "met" : "NOT met");

        delete Config;
        Config = nullptr;
    }
    return 0;
}
