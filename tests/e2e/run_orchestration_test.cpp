// Whole runs through the real main window against the fake site, with real
// curl, the relay, real ffmpeg and the digest tool: the main road of the
// Simple page, its variants (Stop, failures, batches, options, a hostile
// title, a title with character references) and the HD check.
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "../gui/dialogs/DialogTestKit.h"
#include "../unit/convert/ConvertTestKit.h"
#include "RunKit.h"
#include "convert/FFmpegConverter.h"
#include "core/SyncExecute.h"
#include "core/WatcherRegistry.h"
#include "engine/DataEntry.h"
#include "engine/VideoDB.h"
#include "ui/main/SettingRecords.h"

namespace {

using runkit::Click;
using runkit::DialogCatcher;
using runkit::RunTest;
using runkit::StatusRecorder;

constexpr int kRunTimeoutMs = 60000;

std::string CodecOf(const std::string& path)
{
    wxString out, err;
    SyncExecute("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + wxString::FromUTF8(path.c_str()) +
                    "'",
                &out, &err);
    return std::string(out.Trim().utf8_str());
}

int CountLines(const std::string& text)
{
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

class RunOrchestration : public RunTest {};

TEST_F(RunOrchestration, MainRoadOfTheSimplePage)
{
    frmMain* w = Open(Settings(runkit::kMp3));
    StatusRecorder status(w);
    DialogCatcher dialogs;
    w->m_NoteMain->ChangeSelection(0);
    w->m_TextURL->ChangeValue(WatchUrl("avpaced1"));

    Click(w->m_ButtonStart);
    EXPECT_FALSE(w->m_ButtonStart->IsEnabled());
    EXPECT_TRUE(w->m_ButtonCancel->IsEnabled());
    ASSERT_TRUE(WaitForIdle(kRunTimeoutMs)) << status.Dump();
    status.Sample();

    // The status line went the whole way, in order.
    const int started = status.IndexOf("The Downloader started.");
    const int progress = status.IndexOfMatch("Now * % downloaded...Clip_avpaced1.tmp.mp4");
    const int converting = status.IndexOf("The ffmpeg started.");
    const int completed = status.IndexOf("Completed.");
    EXPECT_GE(started, 0) << status.Dump();
    EXPECT_GT(progress, started) << status.Dump();
    EXPECT_GT(converting, progress) << status.Dump();
    EXPECT_GT(completed, converting) << status.Dump();
    EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "Completed.");
    EXPECT_EQ(w->GetTitle(), "Completed.");

    // The converted file is real; the download is gone.
    EXPECT_EQ(CodecOf(Out("Clip_avpaced1.mp3")), "mp3");
    EXPECT_FALSE(testsupport::FileExists(Out("Clip_avpaced1.tmp.mp4")));
    EXPECT_EQ(w->m_OutputFile, wxString::FromUTF8(Out("Clip_avpaced1.mp3").c_str()));

    // The command log holds the transfer and the conversion.
    const std::string log = testsupport::ReadFile(runDir.File("temp/CommandLog.txt"));
    EXPECT_EQ(CountLines(log), 2) << log;
    EXPECT_NE(log.find("command_conv.sh"), std::string::npos) << log;
    EXPECT_NE(log.find("ffmpeg -nostdin -y -i \"" + Out("Clip_avpaced1.tmp.mp4") + "\""), std::string::npos) << log;

    EXPECT_TRUE(dialogs.errorLists.empty());
    EXPECT_TRUE(dialogs.others.empty()) << dialogs.others[0];
    EXPECT_TRUE(logged.messages.empty()) << logged.messages[0];
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(runkit::ProcessesLeft(outDir).empty());
    EXPECT_FALSE(dialogtest::SaveScreenshot(w, "main_window_run_completed").empty());
}

// One variant of a run and what it must leave behind.
struct Variant {
    const char* name;
    int page;                            // 0 Simple, 1 Batch
    std::vector<std::string> ids;        // one item per id
    int format;
    bool digest = false;
    bool saveFlv = false;
    int answer = wxOK;                   // to every message box
    std::vector<std::string> existing;   // files in the output folder before the run
    enum { kNoStop, kStopInTransfer, kStopInConversion } stop = kNoStop;
    std::vector<std::string> present;    // in the output folder afterwards
    std::vector<std::string> absent;
    std::vector<std::string> listed;     // in the error list; none: no error list
    bool completes = true;               // "Completed." ends the run
    const char* finalStatus = nullptr;   // the status line at the end, when it matters
    const char* digestWidth = nullptr;   // in place of the stored thumbnail width
    bool diskFull = false;               // ffmpeg finds the disk full (a fake one, exit 0)
};

std::ostream& operator<<(std::ostream& out, const Variant& v) { return out << v.name; }

const Variant kVariants[] = {
    {"StopDuringTheTransfer", 0, {"avslow1"}, runkit::kMp3, false, false, wxOK, {},
     Variant::kStopInTransfer, {}, {"Clip_avslow1.tmp.mp4", "Clip_avslow1.mp3"}, {}, false},
    {"StopDuringASlowStep", 0, {"avlong1"}, runkit::kPaced, false, false, wxOK, {},
     Variant::kStopInConversion, {"Clip_avlong1.tmp.mp4"}, {"Clip_avlong1.wav"}, {}, false},
    {"FailingStepKeepsTheDownload", 0, {"avjunk1"}, runkit::kMp3, false, false, wxOK, {}, Variant::kNoStop,
     {"Clip_avjunk1.tmp.mp4"}, {"Clip_avjunk1.mp3"}, {"ffmpeg", "Clip_avjunk1.mp3"}},
    {"BatchGoesOnPastEveryFailure", 1, {"avb1", "noneb2", "avjunkb3", "avb4"}, runkit::kMp3, false, false, wxOK, {},
     Variant::kNoStop, {"Clip_avb1.mp3", "Clip_avb4.mp3", "Clip_avjunkb3.tmp.mp4"},
     {"Clip_avb1.tmp.mp4", "Clip_avb4.tmp.mp4", "Clip_avjunkb3.mp3", "Clip_noneb2.tmp.mp4"},
     {"watch?v=noneb2", "Clip_avjunkb3.mp3"}},
    // An item without a usable id ends the batch; the failure before it is
    // still shown.
    {"DownloadFailureEndsABatchWithItsList", 1, {"avc1", "nonec2", "0123456789abcdefg", "avc4"}, runkit::kMp3,
     false, false, wxOK, {}, Variant::kNoStop, {"Clip_avc1.mp3"}, {"Clip_avc4.tmp.mp4", "Clip_avc4.mp3"},
     {"watch?v=nonec2"}, false, "The error occurred by the Downloader."},
    // A single download that fails is told in the status line; no list opens.
    {"SimpleDownloadFailureIsToldInTheStatusLine", 0, {"nones1"}, runkit::kMp3, false, false, wxOK, {},
     Variant::kNoStop, {}, {"Clip_nones1.tmp.mp4", "Clip_nones1.mp3"}, {}, false,
     "The error occurred by the Downloader."},
    {"ExistingOutputAnsweredNo", 0, {"avno1"}, runkit::kMp3, false, false, wxNO, {"Clip_avno1.mp3"},
     Variant::kNoStop, {"Clip_avno1.mp3", "Clip_avno1.tmp.mp4"}, {}, {}, false},
    {"DigestPhotoThroughSnap", 0, {"avd1"}, runkit::kMp3, true, false, wxOK, {}, Variant::kNoStop,
     {"Clip_avd1.jpg", "Clip_avd1.mp3"}, {"Clip_avd1.tmp.mp4"}, {}},
    {"SaveFlvKeepsTheDownload", 0, {"avs1"}, runkit::kMp3, false, true, wxOK, {}, Variant::kNoStop,
     {"Clip_avs1.tmp.mp4", "Clip_avs1.mp3"}, {}, {}},
    {"TwoStepChain", 0, {"avt1"}, runkit::kTwoSteps, false, false, wxOK, {}, Variant::kNoStop,
     {"Clip_avt1.wav", "Clip_avt1.mp3"}, {"Clip_avt1.tmp.mp4"}, {}},
    {"FirstFormatConvertsNothing", 0, {"avf1"}, runkit::kNone, false, false, wxOK, {}, Variant::kNoStop,
     {"Clip_avf1.mp4"}, {}, {}},
    {"ExistingOutputEndsABatch", 1, {"avx1", "avx2"}, runkit::kMp3, false, false, wxOK, {"Clip_avx1.mp3"},
     Variant::kNoStop, {"Clip_avx1.tmp.mp4"}, {"Clip_avx2.tmp.mp4", "Clip_avx2.mp3"}, {}, false,
     "Clip_avx1.mp3 exists already; the run stopped."},
    {"FailingDigestPhotoIsListed", 0, {"avd2"}, runkit::kMp3, true, false, wxOK, {}, Variant::kNoStop,
     {"Clip_avd2.mp3"}, {"Clip_avd2.jpg", "Clip_avd2.tmp.mp4"}, {"Snap", "Clip_avd2.jpg"}, true, nullptr, "0"},
    {"UnquotedPlaceholderIsRefused", 0, {"avq1"}, runkit::kUnquoted, false, false, wxOK, {}, Variant::kNoStop,
     {"Clip_avq1.tmp.mp4"}, {"Clip_avq1.mp3"}, {"Command0", "<%InputFile%>"}},
    {"OutputNotWrittenWholeIsListed", 0, {"avw1"}, runkit::kMp3, false, false, wxOK, {}, Variant::kNoStop,
     {"Clip_avw1.tmp.mp4"}, {"Clip_avw1.mp3"},
     {"ffmpeg could not write its output whole: ", "Clip_avw1.mp3 (Error writing trailer of ", "No space left on device)"},
     true, nullptr, nullptr, true},
};

class RunVariants : public RunTest, public ::testing::WithParamInterface<Variant> {};

TEST_P(RunVariants, LeavesWhatItShould)
{
    const Variant& v = GetParam();
    for (const std::string& name : v.existing) testsupport::WriteFile(Out(name), "kept as it was");
    mainkit::MessageBoxes answered(v.answer);

    frmMain* w = Open(Settings(v.format));
    StatusRecorder status(w);
    DialogCatcher dialogs;
    runkit::EnterItems(w, v.page, v.ids, [this](const std::string& id) { return WatchUrl(id); }, "\r\n");
    w->m_CheckDigestPhoto->SetValue(v.digest);
    if (v.digestWidth) w->m_DigestParam->ThumbWidth = v.digestWidth;
    w->m_CheckSaveFLV->SetValue(v.saveFlv || v.format == runkit::kNone);
    if (v.diskFull) {
        ASSERT_TRUE(convtest::WriteFakeFfmpeg(runDir.File("cores_macosx/ffmpeg"), convtest::DiskFullFfmpegBody()));
    }

    Click(w->m_ButtonStart);
    if (v.stop == Variant::kStopInTransfer) {
        ASSERT_TRUE(testsupport::RunLoopUntil([&] { return status.IndexOfMatch("Now * % downloaded*") >= 0; },
                                              kRunTimeoutMs))
            << status.Dump();
        Click(w->m_ButtonCancel);
    } else if (v.stop == Variant::kStopInConversion) {
        // The slow step has begun to write its output, under its working name.
        const std::string working = runkit::WorkingNameOf(Out(v.absent.front()));
        ASSERT_TRUE(testsupport::RunLoopUntil(
            [&] { return w->m_Converter->IsRunning() && testsupport::FileExists(working); }, kRunTimeoutMs))
            << status.Dump();
        Click(w->m_ButtonCancel);
    }
    if (v.stop != Variant::kNoStop) {
        // Stop kills the child at once and leaves the controls to the user;
        // what the kill left behind is reaped from the event loop.
        EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "The Downloader canceled.");
        EXPECT_TRUE(testsupport::RunLoopUntil([&] { return runkit::ProcessesLeft(outDir).empty(); }, 10000));
        // Late reports of the stopped item, queued before the Stop, start nothing.
        ASSERT_TRUE(testsupport::HandleQueuedEvents());
    }
    ASSERT_TRUE(WaitForIdle(kRunTimeoutMs)) << status.Dump();
    status.Sample();

    EXPECT_EQ(status.Saw("Completed."), v.completes) << status.Dump();
    if (v.completes) {
        EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "Completed.");
    }
    if (v.finalStatus) {
        EXPECT_EQ(w->m_StatusBar->GetStatusText(0), v.finalStatus);
    }
    for (const std::string& name : v.present) EXPECT_TRUE(testsupport::FileExists(Out(name))) << name;
    for (const std::string& name : v.absent) EXPECT_FALSE(testsupport::FileExists(Out(name))) << name;
    EXPECT_TRUE(runkit::WorkingFilesIn(outDir).empty()) << runkit::WorkingFilesIn(outDir).front();
    for (const std::string& name : v.existing) EXPECT_EQ(testsupport::ReadFile(Out(name)), "kept as it was") << name;

    if (v.listed.empty()) {
        EXPECT_TRUE(dialogs.errorLists.empty()) << (dialogs.errorLists.empty() ? "" : dialogs.errorLists[0]);
    } else {
        ASSERT_EQ(dialogs.errorLists.size(), 1u);
        for (const std::string& fragment : v.listed)
            EXPECT_TRUE(dialogs.errorLists[0].Contains(wxString::FromUTF8(fragment.c_str())))
                << fragment << " not in:\n" << dialogs.errorLists[0];
    }
    EXPECT_TRUE(dialogs.others.empty()) << dialogs.others[0];
    EXPECT_TRUE(logged.messages.empty()) << logged.messages[0];
    EXPECT_TRUE(w->m_ButtonStart->IsEnabled());
    EXPECT_FALSE(w->m_ButtonCancel->IsEnabled());
    EXPECT_TRUE(runkit::ProcessesLeft(outDir).empty());

    if (v.answer == wxNO) {
        ASSERT_EQ(answered.shown.size(), 1u);
        EXPECT_TRUE(answered.shown[0].message.Contains("Clip_avno1.mp3 is already downloaded."));
        EXPECT_EQ(answered.shown[0].caption, "Strimora");
    } else {
        EXPECT_TRUE(answered.shown.empty()) << answered.shown[0].message;
    }
    if (v.digest) {
        EXPECT_TRUE(status.Saw("The Snap started.")) << status.Dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, RunVariants, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

// A title made to run commands becomes a file name inside the output folder
// and nothing else.
TEST_F(RunOrchestration, HostileTitleStaysAFileName)
{
    frmMain* w = Open(Settings(runkit::kMp3));
    DialogCatcher dialogs;
    w->m_TextURL->ChangeValue(WatchUrl("avhostile"));
    Click(w->m_ButtonStart);
    ASSERT_TRUE(WaitForIdle(kRunTimeoutMs));

    EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "Completed.");
    std::vector<std::string> mp3;
    for (const std::string& name : runkit::FilesIn(outDir))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mp3") == 0) mp3.push_back(name);
    ASSERT_EQ(mp3.size(), 1u);
    EXPECT_EQ(mp3[0].rfind("$(touch_pwned)_`touch_pwned2`", 0), 0u) << mp3[0];
    EXPECT_EQ(CodecOf(Out(mp3[0])), "mp3");
    for (const std::string& folder : {outDir, runDir.Path(), std::string(wxGetHomeDir().utf8_str())})
        for (const char* name : {"pwned", "pwned2"}) EXPECT_FALSE(testsupport::FileExists(folder + "/" + name));
    EXPECT_TRUE(dialogs.errorLists.empty());
}

// The feed writes "Tom & Jerry" as "Tom &amp; Jerry": the window shows the
// text and the file is named after it.
TEST_F(RunOrchestration, TitleAndDescriptionReadAsText)
{
    frmMain* w = Open(Settings(runkit::kMp3));
    DialogCatcher dialogs;
    w->m_TextURL->ChangeValue(WatchUrl("avamp"));
    Click(w->m_ButtonStart);
    ASSERT_TRUE(WaitForIdle(kRunTimeoutMs));

    EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "Completed.");
    EXPECT_TRUE(testsupport::FileExists(Out("Tom_&_Jerry.mp3")));
    EXPECT_FALSE(testsupport::FileExists(Out("Tom_&amp;_Jerry.mp3")));
    EXPECT_EQ(w->m_StaticTitle->GetLabelText(), "Tom & Jerry");
    EXPECT_EQ(w->m_TextMovieInfo->GetValue(), "a < b");
    EXPECT_TRUE(dialogs.errorLists.empty());
}

// The HD mark follows the page of a dropped URL; with the check off nothing
// is fetched.
TEST_F(RunOrchestration, HdCheckOfADroppedUrl)
{
    auto settings = Settings(runkit::kMp3);
    settings["UseYouTubeHDCheck"] = "1";
    frmMain* w = Open(settings);

    // The check runs in the background: a check is done when the window's
    // registry no longer holds it.
    auto checkDone = [w] { return w->m_Watchers->Count() == 0; };
    const wxString hd = WatchUrl("hd22slowpageclip");
    EXPECT_TRUE(w->AddDownloadEntry(hd));
    EXPECT_EQ(w->m_TextURL->GetValue(), hd);
    EXPECT_EQ(w->m_TextURL2->GetValue(), hd);
    // The window handled the drop without waiting for the slow page.
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE(checkDone());
    EXPECT_FALSE(w->m_BitmapHD->IsShown());
    ASSERT_TRUE(testsupport::RunLoopUntil(checkDone, 30000));
    EXPECT_TRUE(w->m_BitmapHD->IsShown());
    EXPECT_EQ(site->RequestsMatching({"\"/watch\"", "v=hd22slowpageclip&fmt=22"}).size(), 1u);

    w->AddDownloadEntry(WatchUrl("plainclip"));
    ASSERT_TRUE(testsupport::RunLoopUntil(
        [&] { return !site->RequestsMatching({"v=plainclip&fmt=22"}).empty() && checkDone(); }, 30000));
    EXPECT_FALSE(w->m_BitmapHD->IsShown());

    // A newer drop makes an older check moot: its HD answer shows nothing.
    w->AddDownloadEntry(WatchUrl("hd22slowpagemoot"));
    wxTheApp->ProcessPendingEvents();
    w->AddDownloadEntry(WatchUrl("plainclip2"));
    ASSERT_TRUE(testsupport::RunLoopUntil(checkDone, 30000));
    EXPECT_FALSE(w->m_BitmapHD->IsShown());

    w->m_NetworkParam->UseYouTubeHDCheck = "0";
    w->AddDownloadEntry(WatchUrl("hd22other"));
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(checkDone());
    EXPECT_FALSE(w->m_BitmapHD->IsShown());
    EXPECT_TRUE(site->RequestsMatching({"hd22other"}).empty());

    // The check never goes through the relay, so a running transfer's
    // progress file stays its own.
    EXPECT_FALSE(testsupport::FileExists(runDir.File("cores_macosx/command_conv.sh")));
    EXPECT_FALSE(testsupport::FileExists(runDir.File("temp/_stderr.txt")));
}

// Switching to the search page hides the mark and makes a check under way
// moot: its HD answer shows nothing, there or on the page switched back to.
TEST_F(RunOrchestration, HdCheckUnderWayIsMootOnTheSearchPage)
{
    auto settings = Settings(runkit::kMp3);
    settings["UseYouTubeHDCheck"] = "1";
    frmMain* w = Open(settings);
    auto checkDone = [w] { return w->m_Watchers->Count() == 0; };

    w->AddDownloadEntry(WatchUrl("hd22slowpagetab"));
    wxTheApp->ProcessPendingEvents();
    ASSERT_FALSE(checkDone());
    w->m_NoteMain->SetSelection(2);
    ASSERT_TRUE(testsupport::RunLoopUntil(checkDone, 30000));
    EXPECT_EQ(site->RequestsMatching({"v=hd22slowpagetab&fmt=22"}).size(), 1u);
    EXPECT_FALSE(w->m_BitmapHD->IsShown());
    w->m_NoteMain->SetSelection(0);
    EXPECT_FALSE(w->m_BitmapHD->IsShown());
}

// A run started from the search page whose watch page offers the HD format
// asked for shows the mark there, as a run of the other pages does.
struct SearchPageHdCase {
    const char* id;
    int quality;  // 2 YouTubeHD, 3 YouTubeFULLHD
    const char* format;
};

std::ostream& operator<<(std::ostream& out, const SearchPageHdCase& c) { return out << c.id; }

class SearchPageHdRun : public RunOrchestration, public ::testing::WithParamInterface<SearchPageHdCase> {};

TEST_P(SearchPageHdRun, ShowsTheHdMark)
{
    const SearchPageHdCase& c = GetParam();
    frmMain* w = Open(Settings(runkit::kNone));
    DialogCatcher dialogs;
    auto* entry = new DataEntry;
    entry->vid = c.id;
    entry->dl_flag = 1;
    w->m_VideoDB->AddEntry(entry);
    w->m_VideoDB->HashMap2List(0, 0);
    w->m_SearchSite = CurlParam::SITE_YOUTUBE;
    w->m_NoteMain->SetSelection(2);
    w->m_ChoiceYouTubeQuality->SetSelection(c.quality);
    ASSERT_FALSE(w->m_BitmapHD->IsShown());

    Click(w->m_ButtonStart);
    ASSERT_TRUE(WaitForIdle(kRunTimeoutMs));

    EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "Completed.");
    EXPECT_EQ(w->m_NoteMain->GetSelection(), 2);
    EXPECT_TRUE(w->m_BitmapHD->IsShown());
    const std::string media =
        std::string("video_id=") + c.id + "&t=tok-" + c.id + "&fmt=" + c.format + "\"";
    EXPECT_EQ(site->RequestsMatching({"\"/get_video.php\"", media}).size(), 1u);
    EXPECT_TRUE(testsupport::FileExists(Out(std::string("Clip_") + c.id + ".mp4")));
    EXPECT_TRUE(dialogs.errorLists.empty());
}

INSTANTIATE_TEST_SUITE_P(RunOrchestration, SearchPageHdRun,
                         ::testing::Values(SearchPageHdCase{"avhd22srch", 2, "22"},
                                           SearchPageHdCase{"avhd37srch", 3, "37"}));

}  // namespace
