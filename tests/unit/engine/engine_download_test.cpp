// The single-video road end to end: real curl and our relay against the fake
// site, with a recording host in place of the main window.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <regex>

#include "EngineSiteFixture.h"

using namespace enginetest;
using testsupport::FileExists;
using testsupport::ReadFile;

namespace {

using Download = EngineSite;

TEST_F(Download, EventsInOrderAndTheFileAsSent)
{
    // The defaults are simple mode and naming by video id, so the file is named after the id.
    Run(Request("slow1"));
    const std::vector<int> ids = m_events.Ids();
    ASSERT_FALSE(ids.empty());
    // Title messages, start, status, progress, then complete and exit last.
    auto at = [&](int id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    // at gives the index of the first occurrence of an id, and an absent id gives the vector's
    // size, so an id that never came counts as later than every id that did.
    EXPECT_LT(at(ID_CURL_DOWNLOAD_MESSAGE), at(ID_CURL_DOWNLOAD_START));
    EXPECT_LT(at(ID_CURL_DOWNLOAD_START), at(ID_CURL_DOWNLOAD_TIMER));
    EXPECT_LT(at(ID_CURL_DOWNLOAD_TIMER), at(ID_CURL_DOWNLOAD_COMPLETE));
    EXPECT_GE(m_events.Count(ID_CURL_DOWNLOAD_TIMER), 1);
    ASSERT_GE(ids.size(), 2u);
    // Complete must be second to last and exit last, so nothing may be posted after the item ends.
    EXPECT_EQ(ids[ids.size() - 2], ID_CURL_DOWNLOAD_COMPLETE);
    EXPECT_EQ(ids.back(), ID_CURL_DOWNLOAD_EXIT);
    // The start event carries the video id, and the complete event carries the final file name
    // with its extension.
    EXPECT_EQ(m_events.First(ID_CURL_DOWNLOAD_START)->text, "slow1");
    EXPECT_EQ(m_events.First(ID_CURL_DOWNLOAD_COMPLETE)->text, "slow1.flv");
    EXPECT_FALSE(m_events.Has(ID_CURL_DOWNLOAD_ERROR));

    const std::string path = m_out + "/slow1.flv";
    // The download must equal, byte for byte, the slow-size media the fake site makes for this id.
    EXPECT_TRUE(ReadFile(path) == ExpectedMedia("slow1", true));
    // The host is given the same path as both the downloaded file and the output file.
    EXPECT_EQ(m_host.downloadedFile, path);
    EXPECT_EQ(m_host.outputFile, path);
    EXPECT_GT(m_engine->GetDownloadProgress(), 0);

    // The info file: base name, time, path, folders, postfix.
    const std::string info = ReadFile("temp/_info.Pellavo.utf8.txt");
    // The info file must have exactly six newline-ended lines: the base name, a timestamp, the
    // full path, the output folder, the temp folder and the digest postfix.
    EXPECT_TRUE(std::regex_match(info, std::regex("slow1\n\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\n" + path + "\n" +
                                                  m_out + "\n\\./temp/\n_digest\n")))
        << info;
    // The transfer went through the relay script, which the log names.
    EXPECT_EQ(ReadFile("temp/CommandLog.txt"), "./cores_macosx/command_conv.sh\n");
    // Exactly one request reached the media host with this id and token, so the transfer was not
    // retried.
    EXPECT_EQ(m_site.RequestsMatching({"media.yt.localhost", "video_id=slow1&t=tok-slow1\""}).size(), 1u);
}

// An info file that cannot be written is listed, and never left half
// written or stale for the digest tool; the download itself goes on.
TEST_F(Download, AnInfoFileThatCannotBeWrittenIsListed)
{
    const std::string info = "temp/_info.Pellavo.utf8.txt";
    struct Row {
        const char* name;
        std::function<void()> prepare;
        bool leftInPlace;  // what stands at the path afterwards
    };
    // A directory at the path makes opening fail and is still there afterwards. A link to
    // /dev/full opens but fails on write, and nothing is left at the path afterwards.
    const Row rows[] = {
        {"cannot be opened", [&] { ASSERT_EQ(mkdir(info.c_str(), 0700), 0); }, true},
        {"cannot be written whole", [&] { ASSERT_EQ(symlink("/dev/full", info.c_str()), 0); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        // This removes the previous row's download, so the next run does not find an existing file
        // and ask about it.
        unlink((m_out + "/fast.flv").c_str());
        row.prepare();
        Run(Request("fast"));
        EXPECT_TRUE(m_events.Has(ID_CURL_DOWNLOAD_COMPLETE));
        // The failure appears as exactly one entry in the error list, which starts with the base
        // name and names the info file.
        ASSERT_EQ(m_host.errorList.size(), 1u);
        EXPECT_TRUE(m_host.errorList[0].Contains("_info.Pellavo.utf8.txt")) << m_host.errorList[0];
        EXPECT_TRUE(m_host.errorList[0].StartsWith("fast")) << m_host.errorList[0];
        struct stat st;
        EXPECT_EQ(lstat(info.c_str(), &st) == 0, row.leftInPlace);
        // This removes the first row's directory so that the next row can make its link; when
        // nothing is there, rmdir just fails.
        rmdir(info.c_str());
    }
}

TEST_F(Download, OneRowPerNamingRule)
{
    struct Row {
        CurlParam::FileNameType type;
        int quality, format;
        const char* pattern;  // the file's name
    };
    // Quality 0 gives flv whatever the format; quality 1 gives mp4, and with a non-zero format it
    // gives .tmp.mp4. A numbered title with no clash gets no suffix.
    const std::vector<Row> rows = {
        {CurlParam::NAME_TITLE, 0, 3, "Fast_Video\\.flv"},
        {CurlParam::NAME_TITLE_NUMBERED, 0, 0, "Fast_Video\\.flv"},
        {CurlParam::NAME_TITLE_ID, 1, 0, "Fast_Video\\(fast\\)\\.mp4"},
        {CurlParam::NAME_VIDEO_ID, 1, 2, "fast\\.tmp\\.mp4"},
        {CurlParam::NAME_DATETIME, 0, 0, "\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.flv"},
    };
    const std::string media = ExpectedMedia("fast");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        Reset();
        // The folder is emptied so that exactly one file can be found afterwards.
        testsupport::RemoveTree(m_out);
        mkdir(m_out.c_str(), 0755);
        CurlParam param = Request("fast", CurlParam::DM_SIMPLE, row.type);
        param.youtubeQuality = row.quality;
        param.outputFormat = row.format;
        Run(param);
        const auto files = OutputFiles();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_TRUE(std::regex_match(files[0], std::regex(row.pattern))) << files[0];
        EXPECT_TRUE(ReadFile(m_out + "/" + files[0]) == media);
        const Posted* done = m_events.First(ID_CURL_DOWNLOAD_COMPLETE);
        ASSERT_NE(done, nullptr);
        // The complete text is always the id plus the extension, whatever the naming rule; for
        // example, quality 1 with format 2 gives fast.tmp.mp4.
        EXPECT_EQ(done->text, "fast." + wxString(row.quality ? (row.format ? "tmp.mp4" : "mp4") : "flv"));
    }
}

TEST_F(Download, NumberedNamesSkipExistingFiles)
{
    struct Row {
        std::vector<std::string> existing;
        int quality, format;
        const char* expected;
    };
    // The number is the first free one counting from 2, so .flv and (2).flv lead to (3). Only
    // files with the mode's own extension count as clashes.
    const std::vector<Row> rows = {
        {{"Fast_Video.flv", "Fast_Video(2).flv"}, 0, 0, "Fast_Video(3)"},
        {{"Fast_Video.flv"}, 0, 0, "Fast_Video(2)"},
        {{"Fast_Video.tmp.mp4"}, 1, 1, "Fast_Video(2)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        Reset();
        testsupport::RemoveTree(m_out);
        mkdir(m_out.c_str(), 0755);
        for (const auto& name : row.existing) testsupport::WriteFile(m_out + "/" + name, "old");
        CurlParam param = Request("fast", CurlParam::DM_SIMPLE, CurlParam::NAME_TITLE_NUMBERED);
        param.youtubeQuality = row.quality;
        param.outputFormat = row.format;
        Run(param);
        const std::string ext = row.quality ? ".tmp.mp4" : ".flv";
        EXPECT_TRUE(FileExists(m_out + "/" + row.expected + ext));
        // The info file's first line holds the chosen numbered base name.
        EXPECT_EQ(ReadFile("temp/_info.Pellavo.utf8.txt").substr(0, strlen(row.expected) + 1),
                  std::string(row.expected) + "\n");
        // Numbered naming never asks, and the older files keep their contents.
        EXPECT_TRUE(m_host.questions.empty());
        for (const auto& name : row.existing) EXPECT_EQ(ReadFile(m_out + "/" + name), "old");
    }
}

TEST_F(Download, AnExistingFileIsAskedAboutOrSkipped)
{
    const std::string path = m_out + "/fast.flv";
    struct Row {
        const char* what;
        CurlParam::DownloadMode mode;
        bool answerYes;
        bool fetched;
        bool mainWindow = true;
    };
    const std::vector<Row> rows = {
        {"Simple, No", CurlParam::DM_SIMPLE, false, false},
        {"Simple, Yes", CurlParam::DM_SIMPLE, true, true},
        // The engine never asks on its own: with no one to ask, the file stays.
        {"Simple, no main window", CurlParam::DM_SIMPLE, true, false, false},
        {"Batch", CurlParam::DM_BATCH, true, false},
        {"Search", CurlParam::DM_SEARCH, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Reset();
        testsupport::WriteFile(path, "old");
        m_host.answerYes = row.answerYes;
        // A null override means there is no main window to ask. The host is restored after the run
        // so that later rows see it again.
        SetMainWindowHostOverride(row.mainWindow ? &m_host : nullptr);
        Run(Request("fast", row.mode));
        SetMainWindowHostOverride(&m_host);
        // A question is asked only in simple mode with a host present; the no-host row answers yes
        // yet the file still stays.
        const bool asked = row.mode == CurlParam::DM_SIMPLE && row.mainWindow;
        EXPECT_EQ(m_host.questions.size(), asked ? 1u : 0u);
        if (!m_host.questions.empty()) {
            EXPECT_EQ(m_host.questions[0], "fast.flv is already downloaded. you wish overwrite it?");
        }
        EXPECT_EQ(m_events.Has(ID_CURL_DOWNLOAD_START), row.fetched);
        EXPECT_EQ(ReadFile(path) == "old", !row.fetched);
        bool skipped = false;
        for (const auto& e : m_events.events) skipped = skipped || e.text == "Skip Downloading...";
        // Every mode except simple reports the skip as a message instead of asking.
        EXPECT_EQ(skipped, row.mode != CurlParam::DM_SIMPLE);
        // A skipped download still posts complete with the file name, and exit comes last.
        EXPECT_EQ(m_events.First(ID_CURL_DOWNLOAD_COMPLETE)->text, "fast.flv");
        EXPECT_EQ(m_events.Ids().back(), ID_CURL_DOWNLOAD_EXIT);
    }
}

TEST_F(Download, NoAddressOnBothPagesAndNoId)
{
    // With no media address the transfer starts, then ends with Invalid URL, and the watch URL
    // goes into the error list.
    Run(Request("none1"));
    EXPECT_TRUE(m_events.Has(ID_CURL_DOWNLOAD_START));
    ASSERT_TRUE(m_events.Has(ID_CURL_DOWNLOAD_ERROR));
    EXPECT_EQ(m_events.First(ID_CURL_DOWNLOAD_ERROR)->text, "Invalid URL");
    EXPECT_FALSE(m_events.Has(ID_CURL_DOWNLOAD_COMPLETE));
    EXPECT_EQ(m_host.errorList, std::vector<wxString>{WatchUrl("none1")});

    Reset();
    // In batch mode the same failure posts no error, only the next-item event with the id and -1.
    Run(Request("none1", CurlParam::DM_BATCH));
    EXPECT_FALSE(m_events.Has(ID_CURL_DOWNLOAD_ERROR));
    const Posted* next = m_events.First(ID_FFMPEG_CONVERT_COMPLETE);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text, "none1");
    EXPECT_EQ(next->value, -1);

    // No usable id: the download error and nothing else, the paths untouched.
    for (const wxString& url : {WatchUrl(""), WatchUrl("a%22b"), WatchUrl("0123456789abcdefg"),
                               wxString("http://other.localhost/watch?v=abc")}) {
        Reset();
        m_host.downloadedFile = "kept";
        CurlParam param = Request("x");
        param.url = url;
        // Execute posts the error itself without starting a transfer, so handling the queued
        // events is enough and no loop wait is needed.
        m_engine->Execute(&param);
        ASSERT_TRUE(testsupport::HandleQueuedEvents());
        ASSERT_EQ(m_events.events.size(), 1u) << url;
        EXPECT_EQ(m_events.events[0].id, ID_CURL_DOWNLOAD_ERROR);
        EXPECT_EQ(m_events.events[0].text, "Cannot get Video ID");
        EXPECT_EQ(m_host.downloadedFile, "kept");
    }

    // Kind 2 does nothing.
    Reset();
    CurlParam other = Request("fast");
    // A request of kind 2 posts nothing at all.
    other.requestKind = 2;
    m_engine->Execute(&other);
    ASSERT_TRUE(testsupport::HandleQueuedEvents());
    EXPECT_TRUE(m_events.events.empty());
}

TEST_F(Download, HostileTitlesGiveSafeNamesAndRunNothing)
{
    struct Row {
        const char* id;
        std::string name;  // UTF-8
    };
    // Unsafe characters become underscores, shell syntax is kept as literal text in the name, a
    // line feed becomes an underscore, and an empty title falls back to the id.
    const std::vector<Row> rows = {
        {"tsym", "_______________.flv"},
        {"tcmd", "$(touch_x).flv"},
        {"tbq", "`touch_y`.flv"},
        {"tlf", "line_feed.flv"},
        {"tempty", "tempty.flv"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Reset();
        Run(Request(row.id, CurlParam::DM_SIMPLE, CurlParam::NAME_TITLE));
        EXPECT_TRUE(m_events.Has(ID_CURL_DOWNLOAD_COMPLETE));
        EXPECT_TRUE(FileExists(m_out + "/" + row.name));
        EXPECT_EQ(m_host.downloadedFile, wxString::FromUTF8(m_out + "/" + row.name));
    }

    // 300 three-byte characters: cut at a character boundary to leave room
    // for "(n)", the longest extension and the working name's mark within
    // 255 bytes.
    Reset();
    Run(Request("tja", CurlParam::DM_SIMPLE, CurlParam::NAME_TITLE_NUMBERED));
    std::string japanese;
    // 75 copies of a three-byte character make 225 bytes; adding the 29-byte longest suffix gives
    // 254, which is within 255.
    for (int i = 0; i < 75; ++i) japanese += "\xE5\x8B\x95";
    EXPECT_TRUE(FileExists(m_out + "/" + japanese + ".flv"));
    EXPECT_LE(japanese.size() + std::string("(999999).tmp (unfinished).mp4").size(), 255u);

    // Every file stayed inside the output folder, and no command ran.
    EXPECT_EQ(OutputFiles().size(), rows.size() + 1);
    // No file that the shell syntax in the titles would make appears in the working folder.
    for (const char* name : {"x", "y", "touch", "temp/x", "out/x"}) EXPECT_FALSE(FileExists(name)) << name;
}

TEST_F(Download, CancelMidTransfer)
{
    CurlParam param = Request("slow2");
    m_engine->Execute(&param);
    // The transfer writes under the working name; the finished one never appears.
    const std::string path = m_out + "/slow2 (unfinished).flv";
    // Wait until progress has ticked and the working file exists, so that the cancel lands
    // mid-transfer.
    ASSERT_TRUE(testsupport::RunLoopUntil(
        [&] { return m_events.Has(ID_CURL_DOWNLOAD_TIMER) && FileExists(path); }, 20000));
    EXPECT_FALSE(FileExists(m_out + "/slow2.flv"));
    CurlProcess* watcher = m_engine->GetCurlProcess();
    ASSERT_NE(watcher, nullptr);
    // The pid is taken before the cancel. It is later used as a process group id, so the child
    // leads its own group.
    const int pid = watcher->GetChildPid();

    m_engine->Cancel();
    // Cancel removes the working file before it returns.
    EXPECT_FALSE(FileExists(path));
    EXPECT_TRUE(m_engine->IsCancelled());
    // The watcher ticks no more, and nothing it queued reports an end.
    EXPECT_TRUE(watcher->IsFinished());
    EXPECT_FALSE(watcher->IsRunning());
    // Killed at once; what the kill left behind is reaped from the loop.
    EXPECT_TRUE(testsupport::RunLoopUntil([&] { return !GroupHasLiveProcess(pid); }, 10000));
    // No process is left writing to the working path.
    EXPECT_FALSE(AnyProcessMentions(path));
    ASSERT_TRUE(testsupport::HandleQueuedEvents());
    EXPECT_FALSE(m_events.Has(ID_CURL_DOWNLOAD_COMPLETE));
    EXPECT_FALSE(m_events.Has(ID_CURL_DOWNLOAD_ERROR));
    EXPECT_TRUE(OutputFiles().empty());
    EXPECT_TRUE(m_host.errorList.empty());
}

TEST_F(Download, DeletingTheEngineEndsItsTransfer)
{
    CurlParam param = Request("slow3");
    m_engine->Execute(&param);
    const std::string path = m_out + "/slow3 (unfinished).flv";
    ASSERT_TRUE(testsupport::RunLoopUntil([&] { return FileExists(path); }, 20000));
    const int pid = m_engine->GetCurlProcess()->GetChildPid();
    // Destroying the engine removes the working file and kills the child, just as Cancel does.
    m_engine.reset();
    EXPECT_FALSE(FileExists(path));
    EXPECT_TRUE(testsupport::RunLoopUntil([&] { return !GroupHasLiveProcess(pid); }, 10000));
    // The watcher went with the engine; nothing it queued reports an end.
    ASSERT_TRUE(testsupport::HandleQueuedEvents());
    EXPECT_FALSE(m_events.Has(ID_CURL_DOWNLOAD_COMPLETE));
}

TEST_F(Download, CancellingTheSearchEngineLeavesTheTransfer)
{
    EventRecorder progressBox;
    // This is a second engine that has its own recorder and is never given a request.
    CurlDownloader searchEngine(&progressBox);
    CurlParam param = Request("slow4");
    m_engine->Execute(&param);
    ASSERT_TRUE(testsupport::RunLoopUntil([&] { return m_events.Has(ID_CURL_DOWNLOAD_TIMER); }, 20000));
    // Cancelling the second engine leaves the first engine's transfer running, so it completes and
    // nothing is posted to the second recorder.
    searchEngine.Cancel();
    ASSERT_TRUE(testsupport::RunLoopUntil([&] { return ItemEnded(); }, 30000));
    EXPECT_EQ(m_events.First(ID_CURL_DOWNLOAD_COMPLETE)->text, "slow4.flv");
    EXPECT_TRUE(progressBox.events.empty());
}

TEST_F(Download, ServerFaultsEndAsListedFailures)
{
    struct Row {
        const char* what;
        const char* id;
        bool closedPort;
    };
    const std::vector<Row> rows = {
        {"403", "forbid1", false},
        {"error page with status 200", "notfound1", false},
        {"truncated transfer", "cut1", false},
        {"closed port", "fast", true},
    };
    for (const Row& row : rows) {
        for (CurlParam::DownloadMode mode : {CurlParam::DM_SIMPLE, CurlParam::DM_BATCH}) {
            SCOPED_TRACE(std::string(row.what) + (mode == CurlParam::DM_SIMPLE ? " simple" : " batch"));
            Reset();
            // The host setting persists across rows, so each row sets it again, either to a closed
            // port or back to the fake site.
            SetHost("param/HostYouTubeMedia", row.closedPort ? wxString::Format("media.yt.localhost:%d", ClosedPort())
                                                             : m_site.HostPort("media.yt.localhost"));
            Run(Request(row.id, mode));
            const std::string path = m_out + "/" + row.id + ".flv";
            EXPECT_FALSE(m_events.Has(ID_CURL_DOWNLOAD_COMPLETE));
            EXPECT_FALSE(FileExists(path));
            // Every fault leaves no file and lists the final path once. Simple mode posts the
            // error, and batch mode posts the next-item event with -1.
            EXPECT_EQ(m_host.errorList, std::vector<wxString>{wxString::FromUTF8(path)});
            if (mode == CurlParam::DM_SIMPLE) {
                EXPECT_TRUE(m_events.Has(ID_CURL_DOWNLOAD_ERROR));
            } else {
                ASSERT_TRUE(m_events.Has(ID_FFMPEG_CONVERT_COMPLETE));
                EXPECT_EQ(m_events.First(ID_FFMPEG_CONVERT_COMPLETE)->value, -1);
            }
        }
    }
}

}  // namespace
