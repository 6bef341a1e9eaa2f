// The converter with the real ffmpeg, our probe and our relay: a short
// generated clip goes through every format of our table; failures, cancel,
// keep-aspect sizing and the progress text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include <wx/log.h>

#include "ConvertTestKit.h"
#include "LogRecorder.h"
#include "TestSupport.h"
#include "convert/FFmpegConverter.h"
#include "convert/ReadTransCoding.h"
#include "core/Events.h"
#include "core/TextHelpers.h"

namespace {

using convtest::EventRecorder;
using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::RunLoopUntil;
using testsupport::ScopedRunDir;

// One minute per step leaves room for a real ffmpeg run on a loaded machine; RunLoopUntil gives up
// after it, so a step that never ends fails the test instead of blocking it.
constexpr int kStepTimeoutMs = 60000;

// The clip is made once for the whole suite by the real ffmpeg; each test gets its own run folder
// and a fresh event recorder, and copies the clip in under whatever name it needs.
class ConverterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_media = testsupport::MakeTempDir("strimora-media-");
        // Two seconds at 320x240: ProbeReadsLengthAndStreams expects exactly this length and size.
        ASSERT_TRUE(convtest::MakeClip(s_media + "/clip.mp4", 2, "320x240"));
    }
    static void TearDownTestSuite() { testsupport::RemoveTree(s_media); }

    // Runs one step and the loop until its exit event.
    bool RunStep(FFmpegConverter& converter, ConvertParam param)
    {
        // Execute only starts the step; its events arrive through the wx loop, so the loop must
        // run until the exit event is recorded.
        converter.Execute(&param);
        return RunLoopUntil([&] { return m_events.Has(ID_FFMPEG_CONVERT_EXIT); }, kStepTimeoutMs);
    }

    std::string Copy(const std::string& name)
    {
        std::string path = m_run.File(name);
        // Copies the clip's bytes rather than linking, so a step that touches its input can never
        // reach the suite's clip.
        testsupport::WriteFile(path, ReadFile(s_media + "/clip.mp4"));
        return path;
    }

    static std::string s_media;
    ScopedRunDir m_run;
    EventRecorder m_events;
};
std::string ConverterTest::s_media;

// Start (tool), any ticks, complete (output, step), exit, and nothing else.
void ExpectStepEvents(const EventRecorder& rec, const wxString& tool, const wxString& output, int step)
{
    // At least start, complete and exit; every event between the first and the last two must be a
    // tick. Trace: five events leave indices 1 and 2 to check (i + 2 < 5).
    ASSERT_GE(rec.events.size(), 3u);
    EXPECT_EQ(rec.events.front().id, ID_FFMPEG_CONVERT_START);
    EXPECT_EQ(rec.events.front().text, tool);
    for (size_t i = 1; i + 2 < rec.events.size(); ++i) EXPECT_EQ(rec.events[i].id, ID_FFMPEG_CONVERT_TIMER);
    // The complete event is the second to last and carries the output file as text and the step
    // number as its value.
    const auto& complete = rec.events[rec.events.size() - 2];
    EXPECT_EQ(complete.id, ID_FFMPEG_CONVERT_COMPLETE);
    EXPECT_EQ(complete.text, output);
    EXPECT_EQ(complete.value, step);
    EXPECT_EQ(rec.events.back().id, ID_FFMPEG_CONVERT_EXIT);
}

TEST_F(ConverterTest, EveryFormatOfOurTableConvertsTheClip)
{
    ReadTransCoding table("./cores_macosx/Transcoding.ini");
    // The loop starts at row 1, so at least two formats are converted.
    ASSERT_GE(table.Count(), 3u);
    // A file name no shell may act on: quotes, a command substitution,
    // backquotes, a leading "-" and non-ASCII text.
    const std::string name = "-clip \"q\" $(touch pwned) `touch pwned2` \xC3\xBC\xE6\x97\xA5";
    // The input and the base share one name, so each row's output lands beside the input with that
    // row's extension.
    const std::string input = Copy(name + ".mp4");
    const wxString base = wxString::FromUTF8(m_run.File(name));

    struct Want {
        std::string ext, video, audio;
    };
    for (unsigned int i = 1; i < table.Count(); ++i) {
        SCOPED_TRACE(table.GetValueString(i, "Title").ToStdString());
        // A cleared recorder and a new converter per row, so ExpectStepEvents sees only this row's
        // events.
        m_events.events.clear();
        FFmpegConverter converter(&m_events);
        // StepFromTable fills and unquotes Command0 as the chain does; step number 0.
        ConvertParam param = convtest::StepFromTable(table.GetValueString(i, "Command0"), wxString::FromUTF8(input), base, 0);
        ASSERT_TRUE(RunStep(converter, param));
        ExpectStepEvents(m_events, "ffmpeg", param.outputFile, 0);
        EXPECT_TRUE(converter.LastStepSucceeded()) << converter.GetLastStepError();

        std::string output = param.outputFile.ToStdString(wxConvUTF8);
        ASSERT_TRUE(FileExists(output));
        std::string audio = convtest::Probe(output, "a", "codec_name");
        EXPECT_FALSE(audio.empty());
        std::string video = convtest::Probe(output, "v", "codec_name,width,height");
        // What is checked depends on the row: an mp3 output must hold an mp3 stream, a row that
        // asks for -s 320x240 must keep that size in h264, any other row needs just some video
        // stream.
        if (param.outputFile.EndsWith(".mp3"))
            EXPECT_EQ(audio, "mp3");
        else if (table.GetValueString(i, "Command0").Contains(" -s 320x240 "))
            EXPECT_EQ(video, "h264,320,240");
        else
            EXPECT_FALSE(video.empty());
        // Removed so a later row of the same extension must prove its own file exists.
        wxRemoveFile(param.outputFile);
    }
    // Either pwned file would show the shell ran part of the name; the input must still be there
    // after all rows.
    EXPECT_FALSE(FileExists(m_run.File("pwned")));
    EXPECT_FALSE(FileExists(m_run.File("pwned2")));
    EXPECT_TRUE(FileExists(input));
    // Every command went to the log, one line each.
    std::string log = ReadFile(m_run.File("temp/CommandLog.txt"));
    // One logged line per converted row, rows 1 to Count() - 1.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), static_cast<long>(table.Count() - 1));
}

TEST_F(ConverterTest, FailedStepsAreNotReportedAsSuccess)
{
    const std::string input = Copy("in.mp4");
    struct Case {
        const char* name;
        std::string command;
        std::string output;
    };
    // Four failures: ffmpeg exits non-zero on a missing input, exits 0 after writing to the null
    // muxer so the expected file never appears, refuses an unknown encoder, and a program that
    // cannot be started.
    const std::vector<Case> cases = {
        {"ffmpeg fails", "./cores_macosx/ffmpeg -nostdin -y -i \"" + m_run.File("missing.mp4") + "\" \"" + m_run.File("a.avi") + "\"",
         m_run.File("a.avi")},
        {"ffmpeg exits 0 but writes nothing",
         "./cores_macosx/ffmpeg -nostdin -y -i \"" + input + "\" -f null -", m_run.File("b.avi")},
        {"ffmpeg with an unknown encoder", "./cores_macosx/ffmpeg -nostdin -y -i \"" + input + "\" -c:v nosuchcodec \"" + m_run.File("c.avi") + "\"",
         m_run.File("c.avi")},
        {"a tool that does not exist", "./no-such-tool -x", m_run.File("d.avi")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.events.clear();
        FFmpegConverter converter(&m_events);
        // Step 3 is an arbitrary number the complete event must echo back in its value.
        ConvertParam param{c.command, c.output, input, 3};
        ASSERT_TRUE(RunStep(converter, param));
        // The chain still hears exactly one end of the step...
        EXPECT_EQ(m_events.CountOf(ID_FFMPEG_CONVERT_COMPLETE), 1);
        // The start event names the tool by the last part of the program path;
        // GetCommandNameFromPath gives the same for each command, ./no-such-tool included.
        ExpectStepEvents(m_events, GetCommandNameFromPath(c.command), c.output, 3);
        // ...and can tell it failed, and why.
        EXPECT_FALSE(converter.LastStepSucceeded());
        EXPECT_FALSE(converter.GetLastStepError().empty());
        EXPECT_TRUE(FileExists(input));
    }
}

TEST_F(ConverterTest, AStepWhoseRelayCannotBeWrittenStillEnds)
{
    const std::string input = Copy("in.mp4");
    // The relay script is written beside itself and renamed into place.
    ASSERT_EQ(mkdir(m_run.File("cores_macosx/command_conv.sh.new").c_str(), 0700), 0);
    FFmpegConverter converter(&m_events);
    ConvertParam param{"./cores_macosx/ffmpeg -nostdin -y -i \"" + wxString(input) + "\" \"" + wxString(m_run.File("r.avi")) + "\"",
                       m_run.File("r.avi"), input, 2};
    ASSERT_TRUE(RunStep(converter, param));
    ExpectStepEvents(m_events, "ffmpeg", param.outputFile, 2);
    EXPECT_FALSE(converter.LastStepSucceeded());
    EXPECT_FALSE(converter.IsRunning());
    EXPECT_FALSE(FileExists(m_run.File("r.avi")));
}

TEST_F(ConverterTest, ExitStatusOfTheToolIsKept)
{
    const std::string input = Copy("in.mp4");
    FFmpegConverter converter(&m_events);
    ConvertParam param{"./cores_macosx/ffmpeg -nostdin -y -i \"" + wxString(m_run.File("none.mp4")) + "\" \"" +
                           wxString(m_run.File("x.avi")) + "\"",
                       m_run.File("x.avi"), input, 0};
    ASSERT_TRUE(RunStep(converter, param));
    // The raw wait status: WIFEXITED shows the tool exited on its own, and the non-zero code must
    // be ffmpeg's own.
    int status = converter.GetLastWaitStatus();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    // The tool's own complaint names the cause.
    EXPECT_TRUE(converter.GetLastStepError().Contains("No such file")) << converter.GetLastStepError();
}

// A fake ffmpeg in the run folder's "fake" folder: the converter goes
// through the relay for it as for the real one.
ConvertParam FakeFfmpegStep(const std::string& input, const std::string& output)
{
    // Step 1; the fake script takes its last argument, the quoted output, as $out.
    return ConvertParam{"./fake/ffmpeg -nostdin -y -i \"" + wxString::FromUTF8(input) + "\" \"" +
                            wxString::FromUTF8(output) + "\"",
                        wxString::FromUTF8(output), wxString::FromUTF8(input), 1};
}

// Replaces every OUT in the expected error with the output path.
std::string WithOutput(std::string text, const std::string& output)
{
    // Searching goes on after the inserted path, so an output path that itself holds OUT is never
    // replaced again.
    for (size_t at = text.find("OUT"); at != std::string::npos; at = text.find("OUT", at + output.size()))
        text.replace(at, 3, output);
    return text;
}

// An output that could not be written whole fails its step whatever the
// tool's exit status: the error list gets ffmpeg's own reason, and what the
// step wrote goes, as it does for a step that fails by its exit status.
TEST_F(ConverterTest, AnOutputNotWrittenWholeFailsTheStepAndGoes)
{
    const std::string input = Copy("in.mp4");
    const std::string output = m_run.File("full disk.mp3");
    ASSERT_EQ(mkdir(m_run.File("fake").c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::string body;
        std::string error;  // OUT stands for the output file
    };
    // The first three bodies write part of the output, exit 0 and print a line telling of a failed
    // write; then an empty output, and a plain exit 1. Each error gives the kind of failure, the
    // output and, in parentheses, the stderr line that shows it.
    const std::vector<Case> cases = {
        {"disk full at the trailer, exit 0", convtest::DiskFullFfmpegBody(),
         "ffmpeg could not write its output whole: OUT (Error writing trailer of OUT: No space left on device)"},
        {"only the close failed, exit 0",
         "printf part > \"$out\"\n"
         "printf 'Error closing file %s: Input/output error\\nsize=  9kB time=00:00:02.03\\n' \"$out\" >&2",
         "ffmpeg could not write its output whole: OUT (Error closing file OUT: Input/output error)"},
        {"no space told by the muxer, exit 0",
         "printf part > \"$out\"\n"
         "printf '[mp3 @ 0x55d1c2] av_interleaved_write_frame(): No space left on device\\nsize=  9kB\\n' >&2",
         "ffmpeg could not write its output whole: OUT ([mp3 @ 0x55d1c2] av_interleaved_write_frame(): No space left on "
         "device)"},
        {"empty output, exit 0", ": > \"$out\"\nprintf 'size=       0kB time=00:00:00.00 bitrate=N/A\\n' >&2",
         "ffmpeg wrote an empty output file: OUT (size=       0kB time=00:00:00.00 bitrate=N/A)"},
        {"part of the output, exit 1", "printf part > \"$out\"\nprintf 'Conversion failed!\\n' >&2\nexit 1",
         "ffmpeg exited with status 1: OUT (Conversion failed!)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.events.clear();
        // The script is rewritten for each case; WriteFakeFfmpeg unlinks first, so the new body
        // replaces the old file.
        ASSERT_TRUE(convtest::WriteFakeFfmpeg(m_run.File("fake/ffmpeg"), c.body));
        FFmpegConverter converter(&m_events);
        ConvertParam param = FakeFfmpegStep(input, output);
        ASSERT_TRUE(RunStep(converter, param));
        ExpectStepEvents(m_events, "ffmpeg", param.outputFile, 1);
        EXPECT_FALSE(converter.LastStepSucceeded());
        // The whole error text must match, with OUT replaced by the output path.
        EXPECT_EQ(converter.GetLastStepError(), wxString::FromUTF8(WithOutput(c.error, output)));
        // What the step wrote is removed whatever its exit status; the input stays.
        EXPECT_FALSE(FileExists(output));
        EXPECT_TRUE(FileExists(input));
    }
}

// The progress text reads the tool's error output while it runs; a write
// error read there still fails the step at its end.
TEST_F(ConverterTest, AWriteErrorReadForTheProgressStillCounts)
{
    const std::string input = Copy("in.mp4");
    const std::string output = m_run.File("read early.mp3");
    const std::string go = m_run.File("go");
    ASSERT_EQ(mkdir(m_run.File("fake").c_str(), 0700), 0);
    // The fake prints the write error and a progress line at 00:00:02.03, then waits for the go
    // file, so the converter reads the error while the tool still runs.
    ASSERT_TRUE(convtest::WriteFakeFfmpeg(
        m_run.File("fake/ffmpeg"),
        "printf part > \"$out\"\n"
        "printf 'Error writing trailer of %s: No space left on device\\nsize=  9kB time=00:00:02.03\\n' \"$out\" >&2\n"
        "while [ ! -e '" + go + "' ]; do sleep 0.05; done\n"
        "printf 'video:0kB audio:9kB\\n' >&2"));
    FFmpegConverter converter(&m_events);
    ConvertParam param = FakeFfmpegStep(input, output);
    converter.Execute(&param);
    // The tool waits until the progress text has shown its last time.
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            double percent;
            int seconds;
            converter.GetConvertProgress(&percent, &seconds);
            // Seconds reaching 2 shows the progress read got the line after the error; only then
            // is the tool released.
            return seconds == 2;
        },
        kStepTimeoutMs));
    // The empty go file lets the script print its last line and exit 0.
    testsupport::WriteFile(go, "");
    ASSERT_TRUE(RunLoopUntil([&] { return m_events.Has(ID_FFMPEG_CONVERT_EXIT); }, kStepTimeoutMs));
    EXPECT_FALSE(converter.LastStepSucceeded());
    EXPECT_EQ(converter.GetLastStepError(),
              wxString::FromUTF8(WithOutput(
                  "ffmpeg could not write its output whole: OUT (Error writing trailer of OUT: No space left on device)",
                  output)));
    EXPECT_FALSE(FileExists(output));
}

// A tick may come before the relay has started the error file afresh: what
// an earlier step left there is no line of this one.
TEST_F(ConverterTest, AnEarlierStepsWriteErrorIsNotThisStepsOne)
{
    const std::string input = Copy("in.mp4");
    const std::string output = m_run.File("after a full disk.mp3");
    // A write error naming another file is already in the relay's error file before this step
    // starts.
    testsupport::WriteFile(m_run.File("temp/_stderr.txt"),
                           "Error writing trailer of /elsewhere/x.mp3: No space left on device\n");
    FFmpegConverter converter(&m_events);
    ConvertParam param{"./cores_macosx/ffmpeg -nostdin -y -i \"" + wxString(input) + "\" -vn -c:a libmp3lame \"" +
                           wxString(output) + "\"",
                       output, input, 0};
    converter.Execute(&param);
    double percent;
    int seconds;
    // A progress read right after Execute may find that old text before the relay begins the file
    // afresh; the step must still succeed.
    converter.GetConvertProgress(&percent, &seconds);
    ASSERT_TRUE(RunLoopUntil([&] { return m_events.Has(ID_FFMPEG_CONVERT_EXIT); }, kStepTimeoutMs));
    EXPECT_TRUE(converter.LastStepSucceeded()) << converter.GetLastStepError();
    EXPECT_TRUE(FileExists(output));
}

// ffmpeg repeats titles and file names in its error output: the words of a
// write error there are no write error.
TEST_F(ConverterTest, ARealStepSucceedsWhateverItsTitleSays)
{
    const std::string words = "Error writing trailer of x: No space left on device";
    const std::string input = m_run.File(words + ".mp4");
    // -c copy keeps the clip's streams and only sets the title to the words of a write error; the
    // input's name holds them too.
    ASSERT_EQ(convtest::Run("ffmpeg -nostdin -v error -y -i '" + s_media + "/clip.mp4' -c copy -metadata 'title=" +
                            words + "' '" + input + "'"),
              0);
    const std::string output = m_run.File(words + ".mp3");
    FFmpegConverter converter(&m_events);
    ConvertParam param{"./cores_macosx/ffmpeg -nostdin -y -i \"" + wxString(input) + "\" -vn -c:a libmp3lame \"" +
                           wxString(output) + "\"",
                       output, input, 0};
    ASSERT_TRUE(RunStep(converter, param));
    EXPECT_TRUE(converter.LastStepSucceeded()) << converter.GetLastStepError();
    EXPECT_EQ(convtest::Probe(output, "a", "codec_name"), "mp3");
    // ffmpeg did print the words: in the title and the output's name.
    const std::string said = ReadFile(m_run.File("temp/_stderr.txt"));
    // ffmpeg printed the words in the title line and in the "to '...'" output line, so a plain
    // search for them would have failed this step.
    EXPECT_NE(said.find("title           : " + words), std::string::npos) << said;
    EXPECT_NE(said.find("to '" + output + "':"), std::string::npos) << said;
}

// A step that takes real time: -re reads the generated source at its own rate.
ConvertParam SlowStep(const std::string& output)
{
    ConvertParam param;
    // -re makes ffmpeg read the 60-second generated source at its own speed, so the step runs long
    // enough to watch or cancel; no input file is involved.
    param.command = "./cores_macosx/ffmpeg -nostdin -y -re -f lavfi -i testsrc=size=160x120:rate=10:duration=60 -c:v mpeg4 \"" +
                    wxString::FromUTF8(output) + "\"";
    param.outputFile = wxString::FromUTF8(output);
    param.step = 1;
    return param;
}

// A killed process may take a moment to be gone from the process table.
bool NoProcessLeft(const std::string& marker)
{
    // Five seconds for killed processes to leave /proc.
    return RunLoopUntil([&] { return convtest::ProcessesWith(marker).empty(); }, 5000);
}

TEST_F(ConverterTest, ARunningStepTicksBeforeItEnds)
{
    const std::string output = m_run.File("ticks.avi");
    FFmpegConverter converter(&m_events);
    // A two-second source at its own speed gives the watcher time for at least one tick.
    ConvertParam param{"./cores_macosx/ffmpeg -nostdin -y -re -f lavfi -i testsrc=size=160x120:rate=10:duration=2 \"" +
                           wxString(output) + "\"",
                       output, wxString(), 0};
    ASSERT_TRUE(RunStep(converter, param));
    EXPECT_GE(m_events.CountOf(ID_FFMPEG_CONVERT_TIMER), 1);
    ExpectStepEvents(m_events, "ffmpeg", output, 0);
    EXPECT_TRUE(converter.LastStepSucceeded()) << converter.GetLastStepError();
}

TEST_F(ConverterTest, CancelKillsTheToolAndRemovesOnlyTheRunningOutput)
{
    // A finished output of another step in the same folder, which the cancel must leave alone.
    const std::string finished = m_run.File("finished.avi");
    testsupport::WriteFile(finished, "an earlier step's output");
    const std::string output = m_run.File("slow-cancel.avi");

    FFmpegConverter converter(&m_events);
    ConvertParam param = SlowStep(output);
    converter.Execute(&param);
    // Waits for a tick and the output file, so Cancel meets a tool in mid-write; the process
    // search confirms the tool runs.
    ASSERT_TRUE(RunLoopUntil([&] { return m_events.Has(ID_FFMPEG_CONVERT_TIMER) && FileExists(output); }, 20000));
    ASSERT_FALSE(convtest::ProcessesWith("slow-cancel.avi").empty());
    EXPECT_TRUE(converter.IsRunning());

    converter.Cancel();
    // IsRunning is already false when Cancel returns, while the killed process may linger briefly,
    // hence NoProcessLeft.
    EXPECT_FALSE(converter.IsRunning());
    EXPECT_TRUE(NoProcessLeft("slow-cancel.avi"));
    EXPECT_FALSE(FileExists(output));
    EXPECT_TRUE(FileExists(finished));
    EXPECT_FALSE(converter.LastStepSucceeded());

    // No end is reported for a cancelled step (its watcher neither ticks nor
    // hears of the end any more), and a second Cancel is harmless.
    ASSERT_TRUE(testsupport::HandleQueuedEvents());
    EXPECT_FALSE(m_events.Has(ID_FFMPEG_CONVERT_COMPLETE));
    converter.Cancel();
    EXPECT_TRUE(FileExists(finished));
}

// An output that was there before the step (the user agreed to overwrite
// it) is neither removed by a cancel nor taken for the step's own output
// while the tool has not written to it.
TEST_F(ConverterTest, AnEarlierOutputTheToolNeverWroteIsKeptAndNotASuccess)
{
    const std::string output = m_run.File("earlier.avi");
    // The same earlier file twice: once a sleep that is cancelled, once "true", which ends at once
    // with status 0 and writes nothing.
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "ended without writing");
        m_events.events.clear();
        testsupport::WriteFile(output, "an earlier conversion");
        FFmpegConverter converter(&m_events);
        // Neither command touches the output, so its earlier content must stay and neither run
        // counts as success, even the zero exit of "true".
        ConvertParam param{cancel ? "sleep 30" : "true", output, wxString(), 0};
        if (cancel) {
            converter.Execute(&param);
            converter.Cancel();
        } else {
            ASSERT_TRUE(RunStep(converter, param));
        }
        EXPECT_FALSE(converter.LastStepSucceeded());
        EXPECT_EQ(ReadFile(output), "an earlier conversion");
    }
}

// A chain step writes its working file; the output takes its name only when
// the step has ended well. A step that fails or is cancelled leaves neither
// name behind, and the output of an earlier run stays as it was; a working
// file left by a step cut short is never taken for this step's output.
TEST_F(ConverterTest, AStepsOutputIsNamedOnlyWhenItEndedWell)
{
    const std::string output = m_run.File("clip.mp3");
    const std::string working = m_run.File("clip (unfinished).mp3");
    // Each case: the script sh runs with the working file as $1, whether a leftover working file
    // is there first, whether to cancel, and the outcome expected.
    const struct {
        const char* what;
        const char* script;
        bool leftover;  // a working file of a step cut short is there before
        bool cancel;
        bool succeeded;
    } cases[] = {
        {"ends well", "printf new > \"$1\"", false, false, true},
        {"ends well over a leftover", "printf new > \"$1\"", true, false, true},
        {"fails after writing", "printf cut > \"$1\"; exit 1", false, false, false},
        {"ends well without writing", "exit 0", true, false, false},
        {"cancelled while writing", "printf cut > \"$1\"; sleep 30", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_events.events.clear();
        // The output of an earlier run is in place before every case; only success replaces it
        // with "new".
        testsupport::WriteFile(output, "earlier");
        if (c.leftover) testsupport::WriteFile(working, "cut");
        FFmpegConverter converter(&m_events);
        // The command knows only the working path; the output name comes from outputFile, so any
        // rename to it is the converter's doing.
        ConvertParam param{"sh -c '" + wxString(c.script) + "' sh \"" + wxString(working) + "\"", output,
                           wxString(), 0};
        param.workingFile = working;
        if (c.cancel) {
            converter.Execute(&param);
            // Cancels only once the script has written the working file.
            ASSERT_TRUE(RunLoopUntil([&] { return FileExists(working); }, kStepTimeoutMs));
            converter.Cancel();
        } else {
            ASSERT_TRUE(RunStep(converter, param));
            ExpectStepEvents(m_events, "sh", output, 0);
        }
        EXPECT_EQ(converter.LastStepSucceeded(), c.succeeded) << converter.GetLastStepError();
        EXPECT_EQ(ReadFile(output), c.succeeded ? "new" : "earlier");
        // In every case the working name is gone, the leftover included: renamed on success,
        // removed otherwise.
        EXPECT_FALSE(FileExists(working));
    }
}

// The relay's error file of the last step may be gone (a cleared temp
// folder): removing it before a step is no error, and nothing is logged.
TEST_F(ConverterTest, AMissingRelayErrorFileIsNoError)
{
    testsupport::LogRecorder log;
    // Log messages go to the recorder while the step runs; the old target is restored afterwards.
    wxLog* old = wxLog::SetActiveTarget(&log);
    const std::string input = Copy("in.mp4");
    const std::string out = m_run.File("quiet.mp3");
    // Removes the relay's error file so the step starts without one.
    unlink(m_run.File("temp/_stderr.txt").c_str());
    FFmpegConverter converter(&m_events);
    ConvertParam param{"./cores_macosx/ffmpeg -nostdin -y -i \"" + wxString(input) + "\" -vn \"" + wxString(out) + "\"",
                       out, input, 0};
    const bool ended = RunStep(converter, param);
    // Flushed before the old target returns, so buffered messages still reach the recorder.
    wxLog::FlushActive();
    wxLog::SetActiveTarget(old);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(converter.LastStepSucceeded()) << converter.GetLastStepError();
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(ConverterTest, DestroyingTheConverterCancelsItsStep)
{
    const std::string output = m_run.File("slow-destroy.avi");
    {
        FFmpegConverter converter(&m_events);
        ConvertParam param = SlowStep(output);
        converter.Execute(&param);
        ASSERT_TRUE(RunLoopUntil([&] { return FileExists(output); }, 20000));
        ASSERT_FALSE(convtest::ProcessesWith("slow-destroy.avi").empty());
    }
    EXPECT_TRUE(NoProcessLeft("slow-destroy.avi"));
    EXPECT_FALSE(FileExists(output));
}

TEST_F(ConverterTest, CancelWithNoStepRunningRemovesNothing)
{
    const std::string input = Copy("in.mp4");
    const std::string out = m_run.File("done.avi");
    FFmpegConverter converter(&m_events);
    ConvertParam param{"./cores_macosx/ffmpeg -nostdin -y -i \"" + wxString(input) + "\" \"" + wxString(out) + "\"", out, input, 0};
    // The step ends well before Cancel is called, so no step is running.
    ASSERT_TRUE(RunStep(converter, param));
    ASSERT_TRUE(converter.LastStepSucceeded());
    // Cancel after the end must neither remove the finished output nor change the result.
    converter.Cancel();
    EXPECT_TRUE(FileExists(out));
    EXPECT_TRUE(converter.LastStepSucceeded());
}

TEST_F(ConverterTest, ProbeReadsLengthAndStreams)
{
    const std::string input = Copy("probe me.mp4");
    FFmpegConverter converter(&m_events);
    wxString duration, video, audio;
    // Fills three strings: the length as text, with a leading space, and the video and audio
    // stream descriptions.
    converter.GetFFMpegInfo(input, &duration, &video, &audio);
    EXPECT_EQ(duration, " 00:00:02.00");
    EXPECT_TRUE(video.Contains("h264")) << video;
    EXPECT_TRUE(video.Contains(", 320x240,")) << video;
    EXPECT_TRUE(audio.Contains("aac")) << audio;

    converter.GetFFMpegInfo(m_run.File("missing.mp4"), &duration, &video, &audio);
    // A missing file gives "(none)" in all three.
    EXPECT_EQ(duration, "(none)");
    EXPECT_EQ(video, "(none)");
    EXPECT_EQ(audio, "(none)");
}

TEST_F(ConverterTest, KeepAspectRecomputesTheFrameSize)
{
    struct Case {
        const char* source;  // picture size, "" for no file
        const char* command;
        const char* expected;
    };
    // Traces: a 320x240 picture into 640x360 keeps height 360, width 360*320/240 = 480; a 640x360
    // picture into 320x240 keeps width 320, height 320*360/640 = 180, the nearest multiple of 16
    // being 176; 184 gives 192, halves rounding up; 320*2/4000 rounds to 0, clamped to 16.
    const std::vector<Case> cases = {
        {"320x240", "ffmpeg -i in -s 640x360 out", "ffmpeg -i in -s 480x360 out"},
        {"640x360", "ffmpeg -i in -s 320x240 out", "ffmpeg -i in -s 320x176 out"},
        {"320x180", "ffmpeg -i in -s 320x240 out", "ffmpeg -i in -s 320x176 out"},  // 180 rounds down
        {"320x184", "ffmpeg -i in -s 320x240 out", "ffmpeg -i in -s 320x192 out"},  // 184 rounds up
        {"4000x2", "ffmpeg -i in -s 320x240 out", "ffmpeg -i in -s 320x16 out"},    // 0 is clamped
        {"640x360", "ffmpeg -i in -s    320x240 out", "ffmpeg -i in -s 320x176 out"},
        {"640x360", "ffmpeg -s 320x240 a -s 320x240 b -s 100x100 c", "ffmpeg -s 320x176 a -s 320x176 b -s 100x100 c"},
        {"640x360", "ffmpeg -i in out", "ffmpeg -i in out"},
        {"640x360", "ffmpeg -i in -s 0x240 out", "ffmpeg -i in -s 0x240 out"},
        {"", "ffmpeg -i in -s 320x240 out", "ffmpeg -i in -s 320x240 out"},
    };
    FFmpegConverter converter(&m_events);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " / " + c.command);
        // Pictures are named by size, so a repeated source is made once; an empty source names a
        // file never made, and the command comes back unchanged.
        std::string picture = m_run.File(std::string("src-") + (*c.source ? c.source : "none") + ".png");
        if (*c.source && !FileExists(picture)) {
            ASSERT_TRUE(convtest::MakePicture(picture, c.source));
        }
        // One converter serves every case, as KeepAspect16 reads only the command and the picture.
        EXPECT_EQ(converter.KeepAspect16(c.command, picture), c.expected);
    }
}

TEST_F(ConverterTest, KeepAspectAppliesOnlyWhenCheckedAndNotForImageSequences)
{
    const std::string picture = m_run.File("wide.png");
    ASSERT_TRUE(convtest::MakePicture(picture, "640x360"));
    struct Case {
        bool checked;
        std::string options;
        std::string logged;
        std::string size;
    };
    // Checked: the logged command has the recomputed size and the picture comes out 320x176;
    // unchecked, the size stays; with -f image2, extra spaces and all, it stays too.
    const std::vector<Case> cases = {
        {true, "-s 320x240 -frames:v 1", "-s 320x176 ", "320,176"},
        {false, "-s 320x240 -frames:v 1", "-s 320x240 ", "320,240"},
        {true, "-s 320x240 -frames:v 1 -f   image2 ", "-s 320x240 ", "320,240"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options + (c.checked ? " checked" : " unchecked"));
        m_events.events.clear();
        std::string out = m_run.File("out" + std::to_string(n++) + ".png");
        FFmpegConverter converter(&m_events);
        ConvertParam param{"./cores_macosx/ffmpeg -nostdin -y -i \"" + wxString(picture) + "\" " + wxString(c.options) +
                               " \"" + wxString(out) + "\"",
                           out, picture, 0, c.checked};
        ASSERT_TRUE(RunStep(converter, param));
        ASSERT_TRUE(converter.LastStepSucceeded()) << converter.GetLastStepError();
        std::string log = ReadFile(m_run.File("temp/CommandLog.txt"));
        // rfind starts before the log's final newline, so it finds the one ending the line before;
        // with a single line it gives npos, and npos + 1 is 0, the whole log.
        std::string lastLine = log.substr(log.rfind('\n', log.size() - 2) + 1);
        EXPECT_NE(lastLine.find(c.logged), std::string::npos) << lastLine;
        EXPECT_EQ(convtest::Probe(out, "v", "width,height"), c.size);
    }
}

TEST_F(ConverterTest, ProgressTextFollowsTheToolsErrorOutput)
{
    struct Case {
        const char* name;
        const char* stderrText;  // nullptr: no file
        const char* text;
        double percent;
        int seconds;
    };
    // A Duration line turns the time into a percent of the length (25 s of 100 s gives "25.0 %
    // Converted..."); without one, whole seconds ("7.50" gives "7s Processing..."). The value not
    // shown is -1; more than a day gives 0 seconds.
    const std::vector<Case> cases = {
        {"no file", nullptr, "", -1.0, -1},
        {"hh:mm:ss time against a known length", "  Duration: 00:01:40.00, start: 0\nframe=1 time=00:00:25.00 bitrate=1\r",
         "25.0 % Converted...", 25.0, -1},
        {"plain seconds", "  Duration: 00:01:40.00, start: 0\nframe=1 time=50.00 bitrate=1\r", "50.0 % Converted...", 50.0, -1},
        {"length not known", "frame=1 time=00:00:07.50 x\r", "7s Processing...", -1.0, 7},
        {"more than a day counts as 0", "frame=1 time=90000.00 x\r", "0s Processing...", -1.0, 0},
        {"at or past the length shows 0", "  Duration: 00:00:10.00, s\nframe=1 time=00:00:10.00 x\r", "0.0 % Converted...", 0.0, -1},
        {"no time at all", "  Duration: 00:00:10.00, s\nsomething\n", "0.0 % Converted...", 0.0, -1},
        {"last line without time uses the one before", "  Duration: 00:01:40.00, s\r\nframe time=00:00:10.00\rlast\n",
         "10.0 % Converted...", 10.0, -1},
        {"both lines with time: the earlier", "  Duration: 00:01:40.00, s\nframe time=00:00:10.00\rframe time=00:00:20.00\r",
         "10.0 % Converted...", 10.0, -1},
        {"N/A is passed over", "  Duration: 00:01:40.00, s\ntime=N/A\rtime=00:00:30.00\r", "30.0 % Converted...", 30.0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_run.File("temp/_stderr.txt");
        // Removed first so the nullptr case finds no file.
        unlink(path.c_str());
        if (c.stderrText) testsupport::WriteFile(path, c.stderrText);
        FFmpegConverter converter(&m_events);
        double percent = 0;
        int seconds = 0;
        // A new converter with no step running only reads the file left in the run folder.
        EXPECT_EQ(converter.GetConvertProgress(&percent, &seconds), c.text);
        EXPECT_DOUBLE_EQ(percent, c.percent);
        EXPECT_EQ(seconds, c.seconds);
    }
}

TEST_F(ConverterTest, ProgressDuringARealStep)
{
    const std::string output = m_run.File("progress.avi");
    FFmpegConverter converter(&m_events);
    ConvertParam param = SlowStep(output);
    converter.Execute(&param);
    wxString text;
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            double percent;
            int seconds;
            text = converter.GetConvertProgress(&percent, &seconds);
            // Either value showing progress proves the real ffmpeg's lines were read; the slow
            // step is then cancelled.
            return seconds >= 1 || percent > 0;
        },
        20000))
        << text;
    converter.Cancel();
}

}  // namespace
