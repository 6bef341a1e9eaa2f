// Conversion benchmark: the MP3 of a 60 s clip through the converter (the
// MP3 step of the transcoding table, the relay and the watcher), timed from
// FFmpegConverter::Execute to the end-of-step event (30003), against the same
// ffmpeg command run alone. Goal: within 1.15x of ffmpeg alone.
//
// A and B alternate for at least five rounds, after one warm-up pair that is
// not counted; the medians, min and max and their ratio are printed. It
// reports; it never fails a run. It works in a folder under $TMPDIR (/tmp by
// default).
//
//   convert_bench [ROUNDS [RUN_DIR]]
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "BenchFolder.h"
#include "FakeHost.h"
#include "PairedRuns.h"
#include "convert/ConversionChain.h"
#include "convert/ConvertParam.h"
#include "convert/FFmpegConverter.h"
#include "convert/ReadTransCoding.h"
#include "core/Events.h"

namespace {

using bench::Clock;

// Records the end of the step.
class Target : public wxEvtHandler {
public:
    Target() { Bind(wxEVT_COMMAND_MENU_SELECTED, &Target::OnEvent, this); }
    bool ended = false;

private:
    void OnEvent(wxCommandEvent& event)
    {
        if (event.GetId() == ID_FFMPEG_CONVERT_COMPLETE) ended = true;
    }
};

bool Shell(const std::string& command)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The MP3 step of the table for the clip; empty when the table has none.
ConversionChain::Step Mp3Step(const std::string& clip)
{
    ReadTransCoding table("./cores_macosx/Transcoding.ini");
    for (unsigned i = 0; i < table.Count(); ++i) {
        if (!table.GetValueString(i, "Title").StartsWith("MP3")) continue;
        return ConversionChain::BuildStep(table.GetValueString(i, "Command0").Trim(), clip);
    }
    return ConversionChain::Step();
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(5, atoi(argv[1])) : 5;
    const std::string runDir = argc > 2 ? argv[2] : STRIMORA_RUN_DIR;
    setenv("LC_ALL", "C.UTF-8", 1);
    wxInitializer init(argc, argv);
    if (!init.IsOk()) return 0;
    wxConsoleEventLoop loop;  // no display needed
    wxEventLoopActivator activate(&loop);

    bench::BenchFolder folder(runDir, {"CommandConvStderr", "ffmpeg", "Transcoding.ini"});
    const std::string& work = folder.Path();
    bool ready = folder.Ready();
    // The clip: 60 s of a test picture with a tone, as a download would be.
    ready = ready && Shell("./cores_macosx/ffmpeg -nostdin -loglevel error -y -f lavfi -i "
                           "testsrc=size=320x240:rate=25:duration=60 -f lavfi -i sine=frequency=440:duration=60 "
                           "-c:v flv1 -c:a libmp3lame -shortest clip.flv");
    const ConversionChain::Step step = Mp3Step("./clip.flv");
    if (!ready || !step.ok) {
        fprintf(stderr, "cannot prepare %s (%s)\n", work.c_str(), static_cast<const char*>(step.error.utf8_str()));
    } else {
        auto throughConverter = [&]() -> double {
            unlink(step.outputFile.fn_str());
            Target target;
            testsupport::ScopedFakeHost host(&target);
            FFmpegConverter converter(&target);
            ConvertParam param{step.command, step.outputFile, "./clip.flv", 0, false, step.workingFile};
            const Clock::time_point start = Clock::now();
            converter.Execute(&param);
            while (!target.ended) {
                loop.DispatchTimeout(1000);
                wxAppConsole::GetInstance()->ProcessPendingEvents();
            }
            const double seconds = bench::SecondsSince(start);
            return converter.LastStepSucceeded() ? seconds : -1;
        };
        auto ffmpegAlone = [&]() -> double {
            unlink(step.workingFile.fn_str());
            const Clock::time_point start = Clock::now();
            // Its error output goes to a file, as the relay's does.
            return Shell(step.command.ToStdString() + " 2> ./temp/alone_stderr.txt") ? bench::SecondsSince(start)
                                                                                    : -1;
        };
        // Warm-up, not counted: the first run loads the codecs from disk.
        throughConverter();
        ffmpegAlone();
        bench::Series a, b;
        if (bench::RunPairs("MP3", rounds, throughConverter, ffmpegAlone, &a, &b))
            bench::PrintPair("MP3 of a 60 s clip, Execute to end-of-step event vs the same ffmpeg command",
                             "A converter (relay, watcher)", a, "B ffmpeg alone", b, 1.15);
    }
    return 0;
}
