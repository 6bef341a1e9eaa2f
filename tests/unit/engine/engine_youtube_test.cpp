// YouTube: the information feed, the quality table, and the account login
// with the age confirmation, against the fake site.
#include <sys/stat.h>

#include "EngineSiteFixture.h"

using namespace enginetest;
using testsupport::FileExists;
using testsupport::ReadFile;

namespace {

using YouTube = EngineSite;

const char kMail[] = "user@example.com";
const char kPassword[] = "p&a+s%s w=";
const char kPasswordEncoded[] = "p%26a%2Bs%25s+w%3D";

// Every file under dir, recursively.
void CollectFiles(const std::string& dir, std::vector<std::string>* files)
{
    for (const auto& name : EngineSite::ListDir(dir)) {
        const std::string path = dir + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
        if (S_ISDIR(st.st_mode)) CollectFiles(path, files);
        else files->push_back(path);
    }
}

// The last media request's query.
std::string MediaQuery(const testsupport::FakeSite& site)
{
    auto media = site.RequestsMatching({"\"/get_video.php\""});
    return media.empty() ? std::string() : media.back();
}

TEST_F(YouTube, InformationPostsDescriptionThenTitle)
{
    EXPECT_EQ(m_engine->get_youtube_video_info("tsym"), "_______________");
    ASSERT_TRUE(testsupport::RunLoopUntil([&] { return m_events.events.size() == 2; }, 2000));
    EXPECT_EQ(m_events.events[0].value, ProcLauncherBase::MSG_DESCRIPTION);
    EXPECT_EQ(m_events.events[0].text, "About this video");
    EXPECT_EQ(m_events.events[1].value, ProcLauncherBase::MSG_TITLE);
    EXPECT_EQ(m_events.events[1].text, "/ : ? \" ' < > |");

    // References read as text, once; the safe-title rule applies after.
    Reset();
    EXPECT_EQ(m_engine->get_youtube_video_info("tref"), wxString::FromUTF8("Tom_&_Jerry__3_ああ_\xef\xbf\xbd"));
    ASSERT_TRUE(testsupport::RunLoopUntil([&] { return m_events.events.size() == 2; }, 2000));
    EXPECT_EQ(m_events.events[0].text, "a < b &amp; c");
    EXPECT_EQ(m_events.events[1].text, wxString::FromUTF8("Tom & Jerry <3 ああ \xef\xbf\xbd"));

    // A feed without the elements: empty title and description.
    Reset();
    EXPECT_EQ(m_engine->get_youtube_video_info("unknown1"), "");
    ASSERT_TRUE(testsupport::HandleQueuedEvents());
    EXPECT_EQ(m_events.events.size(), 2u);

    // A failed fetch: the box with curl's status, nothing posted.
    Reset();
    SetHost("param/HostYouTubeData", wxString::Format("data.yt.localhost:%d", ClosedPort()));
    EXPECT_EQ(m_engine->get_youtube_video_info("fast"), "");
    ASSERT_TRUE(testsupport::HandleQueuedEvents());
    EXPECT_TRUE(m_events.events.empty());
    ASSERT_EQ(m_host.messages.size(), 1u);
    // curl's exit code for "could not connect".
    EXPECT_EQ(m_host.messages[0], "Connection Failed. Check proxy. Try again: 7");
    EXPECT_EQ(m_host.messageCaptions[0], "Message");
}

TEST_F(YouTube, QualityDecidesFormatExtensionAndHdMark)
{
    struct Row {
        const char* id;
        int quality, format;
        const char* mediaEnd;  // the end of the media query
        const char* extension;
        bool hdMark, cannotHd;
    };
    const std::vector<Row> rows = {
        {"fast", 0, 2, "t=tok-fast", "flv", false, false},
        {"fast", 1, 0, "t=tok-fast&fmt=18", "mp4", false, false},
        {"fasthd22", 2, 1, "t=tok-fasthd22&fmt=22", "tmp.mp4", true, false},
        {"fasthd37", 3, 0, "t=tok-fasthd37&fmt=37", "mp4", true, false},
        {"fast", 3, 0, "t=tok-fast&fmt=18", "mp4", false, true},
        {"fasthd37", 2, 0, "t=tok-fasthd37&fmt=18", "mp4", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " quality " + std::to_string(row.quality));
        Reset();
        testsupport::RemoveTree(m_out);
        mkdir(m_out.c_str(), 0755);
        m_host.hdShown = false;
        CurlParam param = Request(row.id);
        param.youtubeHDCheck = false;  // the first page's decision does not look at the flag
        param.youtubeQuality = row.quality;
        param.outputFormat = row.format;
        const size_t watchesBefore = m_site.RequestsMatching({"\"/watch\""}).size();
        Run(param);
        EXPECT_EQ(m_site.RequestsMatching({"\"/watch\""}).size(), watchesBefore + 1);
        const std::string query = MediaQuery(m_site);
        EXPECT_NE(query.find(std::string("\"video_id=") + row.id + "&" + row.mediaEnd + "\""), std::string::npos)
            << query;
        EXPECT_EQ(m_engine->GetExtension(), row.extension);
        EXPECT_EQ(m_host.hdShown, row.hdMark);
        const bool cannot = std::find(m_host.status.begin(), m_host.status.end(), "Can not download HD movie.") !=
                            m_host.status.end();
        EXPECT_EQ(cannot, row.cannotHd);
        EXPECT_TRUE(m_events.Has(ID_CURL_DOWNLOAD_COMPLETE));
    }
}

TEST_F(YouTube, LoginSucceedsAndThePasswordStaysSecret)
{
    CurlParam param = Request("loginslow1");
    param.youtubeMail = kMail;
    param.youtubePassword = kPassword;
    m_engine->Execute(&param);

    // While the transfer runs, the jar with the login cookie exists.
    std::vector<std::string> during;
    CollectFiles(m_run.Path() + "/temp", &during);
    bool jarSeen = false;
    for (const auto& f : during) jarSeen = jarSeen || (f.find("/_tmp.") != std::string::npos &&
                                                       ReadFile(f).find("LOGIN_INFO") != std::string::npos);
    EXPECT_TRUE(jarSeen);

    ASSERT_TRUE(testsupport::RunLoopUntil([&] { return ItemEnded(); }, 30000));
    ASSERT_TRUE(testsupport::HandleQueuedEvents());
    EXPECT_EQ(m_events.First(ID_CURL_DOWNLOAD_COMPLETE)->text, "loginslow1.flv");
    EXPECT_TRUE(m_host.errorList.empty());
    EXPECT_EQ(m_host.stopButton, (std::vector<bool>{false, true}));
    EXPECT_EQ(m_host.statusText0, std::vector<wxString>{"wait a minute."});

    // The sign-in post carried the form, encoded, with the password intact.
    auto posts = m_site.RequestsMatching({"\"/accounts/ServiceLoginAuth\"", "\"method\": \"POST\""});
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0].find(std::string("Email=user%40example.com&Passwd=") + kPasswordEncoded), std::string::npos);
    EXPECT_NE(posts[0].find("GALX=galx-7f3a"), std::string::npos);
    // While curl ran, no command line held the password.
    EXPECT_EQ(m_site.RequestsMatching({"\"/__argv_scan\"", "\"body\": \"clean\""}).size(), 1u);
    EXPECT_EQ(m_site.RequestsMatching({"\"/signin_follow\""}).size(), 1u);
    auto confirm = m_site.RequestsMatching({"\"/verify_age\"", "\"method\": \"POST\""});
    ASSERT_EQ(confirm.size(), 1u);
    EXPECT_NE(confirm[0].find("LOGIN_INFO"), std::string::npos);

    // Afterwards the password is in no file: not the relay script, the
    // command log, the error outputs, nor a left-over form or jar.
    std::vector<std::string> files;
    CollectFiles(m_run.Path(), &files);
    ASSERT_FALSE(files.empty());
    for (const auto& f : files) {
        const std::string bytes = ReadFile(f);
        EXPECT_EQ(bytes.find(kPassword), std::string::npos) << f;
        EXPECT_EQ(bytes.find(kPasswordEncoded), std::string::npos) << f;
        EXPECT_EQ(f.find("/temp/_tmp."), std::string::npos) << "left over: " << f;
    }
    EXPECT_TRUE(FileExists(m_run.File("cores_macosx/command_conv.sh")));
}

TEST_F(YouTube, LoginFailsOrFollowsOnlyHttp)
{
    // A wrong password: "Login Failed.", no error-list entry, the no-address road.
    CurlParam param = Request("login2");
    param.youtubeMail = kMail;
    param.youtubePassword = "wrong";
    Run(param);
    EXPECT_EQ(m_host.messages, std::vector<wxString>{"Login Failed."});
    EXPECT_TRUE(m_host.errorList.empty());
    EXPECT_EQ(m_host.stopButton, (std::vector<bool>{false, true}));
    EXPECT_EQ(m_events.First(ID_CURL_DOWNLOAD_ERROR)->text, "Invalid URL");
    EXPECT_FALSE(m_events.Has(ID_CURL_DOWNLOAD_COMPLETE));
    EXPECT_TRUE(m_site.RequestsMatching({"\"/verify_age\""}).empty());

    // A follow address that is not http(s) is never used: no login cookie,
    // no token, and the item fails without a completion.
    Reset();
    m_host.messages.clear();
    param = Request("login3");
    param.youtubeMail = "hostile@example.com";
    param.youtubePassword = kPassword;
    Run(param);
    EXPECT_TRUE(m_site.RequestsMatching({"\"/signin_follow\""}).empty());
    EXPECT_FALSE(m_events.Has(ID_CURL_DOWNLOAD_COMPLETE));
    EXPECT_EQ(m_host.errorList.front(), WatchUrl("login3"));
    std::vector<std::string> files;
    CollectFiles(m_run.Path(), &files);
    for (const auto& f : files) EXPECT_EQ(ReadFile(f).find("root:x:0:0"), std::string::npos) << f;
}

TEST_F(YouTube, LoginInfoMissingIsToldOncePerRun)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Reset();
        Run(Request("login4"));
        EXPECT_EQ(m_host.errorList, std::vector<wxString>{WatchUrl("login4")});
        EXPECT_EQ(m_events.First(ID_CURL_DOWNLOAD_ERROR)->text, "Invalid URL");
    }
    EXPECT_EQ(m_host.messages, std::vector<wxString>{"You need to enter youtube login info."});
    EXPECT_TRUE(m_site.RequestsMatching({"\"/accounts/"}).empty());
}

TEST_F(YouTube, LoginWithHdQualities)
{
    struct Row {
        const char* id;
        int quality;
        bool hdCheck;
        size_t watchRequests;
        const char* fmt;
        bool hdMark;
    };
    const std::vector<Row> rows = {
        // Quality 3: the first page's decision stands (it was the login page).
        {"loginhd37", 3, true, 1, "&fmt=18", false},
        // Quality 2: the watch page is read again after the confirmation.
        {"loginhd22", 2, true, 2, "&fmt=22", true},
        {"loginhd22", 2, false, 2, "&fmt=22", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.id) + (row.hdCheck ? " check" : ""));
        Reset();
        testsupport::RemoveTree(m_out);
        mkdir(m_out.c_str(), 0755);
        m_host.hdShown = false;
        const size_t before = m_site.RequestsMatching({"\"/watch\""}).size();
        CurlParam param = Request(row.id);
        param.youtubeQuality = row.quality;
        param.youtubeHDCheck = row.hdCheck;
        param.youtubeMail = kMail;
        param.youtubePassword = kPassword;
        Run(param);
        EXPECT_EQ(m_site.RequestsMatching({"\"/watch\""}).size() - before, row.watchRequests);
        EXPECT_NE(MediaQuery(m_site).find(std::string("t=tok-") + row.id + row.fmt + "\""), std::string::npos);
        EXPECT_EQ(m_host.hdShown, row.hdMark);
        EXPECT_TRUE(m_events.Has(ID_CURL_DOWNLOAD_COMPLETE));
    }
}

}  // namespace
