// NicoNico-Douga: the title, the player road, the login road and the forms
// of the video address, against the fake site.
#include <sys/stat.h>

#include "EngineSiteFixture.h"
#include "engine/NicoAddress.h"

using namespace enginetest;
using testsupport::FileExists;
using testsupport::ReadFile;

namespace {

const char kMail[] = "nico@example.com";
const char kPassword[] = "n&i+c%o w=\xE3\x81\x82";
const char kPasswordEncoded[] = "n%26i%2Bc%25o+w%3D%E3%81%82";

class Nico : public EngineSite {
protected:
    wxString NicoWatch(const wxString& id) const
    {
        return "http://" + m_site.HostPort("www.nico.localhost") + "/watch/" + id;
    }

    CurlParam NicoRequest(const wxString& id, bool premium = false, const char* password = kPassword,
                          CurlParam::DownloadMode mode = CurlParam::DM_SIMPLE)
    {
        CurlParam param = Request(id, mode);
        param.url = NicoWatch(id);
        param.nicoMail = kMail;
        param.nicoPassword = wxString::FromUTF8(password);
        param.nicoPremium = premium;
        return param;
    }

    size_t Count(const std::vector<std::string>& fragments) const { return m_site.RequestsMatching(fragments).size(); }

    // No temporary file (jar, page, form) is left in the temp folder.
    bool NoTempFilesLeft() const
    {
        for (const auto& name : ListDir(m_run.File("temp")))
            if (name.rfind("_tmp.", 0) == 0) return false;
        return true;
    }

    std::string NicoMedia(const std::string& id) const { return FakeSiteBytes("nico", "nico.media('" + id + "')"); }
};

TEST(NicoAddressForms, DecodeExtensionAndSwfPath)
{
    EXPECT_EQ(DecodeNicoAddress("http%3A%2F%2Fh%2Fs%3Fv%3D1%26a%3Db%41%20"), "http://h/s?v=1&a=b%41%20");
    EXPECT_EQ(NicoExtension("http://h/smile?m=1"), "tmp.mp4");
    EXPECT_EQ(NicoExtension("http://h/smile?s=1"), "swf");
    EXPECT_EQ(NicoExtension("http://h/smile?v=1"), "flv");
    const std::vector<std::pair<const char*, const char*>> paths = {
        {"out/a.flv", "out/a.swf"},
        {"out/a.mp4", "out/a.swf"},
        {"out/a.tmp.mp4", "out/a.swf"},
        {"out.flv.d/a.mp4.flv", "out.flv.d/a.mp4.swf"},
    };
    for (const auto& [from, to] : paths) EXPECT_EQ(SwfOutputPath(from), to) << from;
}

TEST_F(Nico, TitleFromTheWatchPage)
{
    const std::vector<std::tuple<const char*, const char*, const char*>> rows = {
        {"sm9", "Nico Video", "Nico_Video"},
        {"sm2pre", "AB", "AB"},          // the prefix removed wherever it stands
        {"sm3sym", "a/b: c?", "a_b__c_"},
        // References read as text; the safe-title rule still applies.
        {"sm4ref", "Tom & Jerry '&#xZZ;", "Tom_&_Jerry__&#xZZ;"},
        {"r18x", "Nico r18x", "Nico_r18x"},  // the adult cookie and referer were sent
    };
    for (const auto& [id, posted, safe] : rows) {
        SCOPED_TRACE(id);
        Reset();
        EXPECT_EQ(m_engine->get_nicovideo_video_info(id), safe);
        ASSERT_TRUE(testsupport::HandleQueuedEvents());
        ASSERT_EQ(m_events.events.size(), 1u);
        EXPECT_EQ(m_events.events[0].text, wxString::FromUTF8(posted));
        EXPECT_EQ(m_events.events[0].value, ProcLauncherBase::MSG_TITLE);
    }
    Reset();
    SetHost("param/HostNico", wxString::Format("www.nico.localhost:%d", ClosedPort()));
    EXPECT_EQ(m_engine->get_nicovideo_video_info("sm9"), "");
    ASSERT_TRUE(testsupport::HandleQueuedEvents());
    EXPECT_TRUE(m_events.events.empty());
    ASSERT_EQ(m_host.messages.size(), 1u);
    // curl's exit code for "could not connect".
    EXPECT_EQ(m_host.messages[0], "Connection Failed. Check proxy. Try again: 7");
}

TEST_F(Nico, PlayerRoadWithoutAccount)
{
    CurlParam param = NicoRequest("sm1slow");
    m_engine->Execute(&param);
    // The jar of the player page travels with the transfer.
    EXPECT_FALSE(NoTempFilesLeft());
    ASSERT_TRUE(testsupport::RunLoopUntil([&] { return ItemEnded(); }, 30000));
    ASSERT_TRUE(testsupport::HandleQueuedEvents());
    EXPECT_EQ(m_events.First(ID_CURL_DOWNLOAD_COMPLETE)->text, "sm1slow.flv");
    EXPECT_TRUE(ReadFile(m_out + "/sm1slow.flv") == NicoMedia("sm1slow"));
    EXPECT_EQ(Count({"\"/thumb_watch/sm1slow\"", "\"referer\": \"http://page.localhost"}), 1u);
    EXPECT_EQ(Count({"\"/thumb_watch/sm1slow/pk-3141\""}), 1u);
    EXPECT_EQ(Count({"\"/secure/login\""}), 0u);
    EXPECT_TRUE(NoTempFilesLeft());
    EXPECT_TRUE(m_host.errorList.empty());
}

TEST_F(Nico, LoginRoad)
{
    struct Row {
        const char* what;
        const char* id;
        bool premium;
        size_t playerRequests;
    };
    const std::vector<Row> rows = {
        {"premium: straight to the login", "sm7", true, 0},
        {"no play key: the login follows", "nokey7", false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Reset();
        Run(NicoRequest(row.id, row.premium));
        EXPECT_EQ(m_events.First(ID_CURL_DOWNLOAD_COMPLETE)->text, wxString(row.id) + ".flv");
        EXPECT_TRUE(ReadFile(m_out + "/" + row.id + ".flv") == NicoMedia(row.id));
        EXPECT_EQ(Count({std::string("\"/thumb_watch/") + row.id}), row.playerRequests);
        auto posts = m_site.RequestsMatching({"\"/secure/login\"", "\"method\": \"POST\""});
        ASSERT_FALSE(posts.empty());
        EXPECT_NE(posts.back().find(std::string("mail=nico%40example.com&password=") + kPasswordEncoded),
                  std::string::npos);
        EXPECT_EQ(Count({std::string("\"/api/getflv\""), std::string("v=") + row.id}), 1u);
        EXPECT_TRUE(NoTempFilesLeft());
    }
    EXPECT_EQ(m_site.RequestsMatching({"\"/__argv_scan\"", "\"body\": \"clean\""}).size(), 2u);
    std::vector<std::string> files;
    for (const auto& dir : {m_run.File("temp"), m_run.File("cores_macosx"), m_out})
        for (const auto& name : ListDir(dir)) files.push_back(dir + "/" + name);
    for (const auto& f : files) {
        EXPECT_EQ(ReadFile(f).find("n&i+c%o"), std::string::npos) << f;
        EXPECT_EQ(ReadFile(f).find(kPasswordEncoded), std::string::npos) << f;
    }
}

TEST_F(Nico, RefusedLoginAndMissingAddresses)
{
    Run(NicoRequest("sm8", true, "wrong"));
    EXPECT_EQ(m_host.messages, std::vector<wxString>{"NicoNico-Douga Login faled. Please check login setting."});
    EXPECT_EQ(m_host.errorList, std::vector<wxString>{NicoWatch("sm8")});
    EXPECT_EQ(m_events.First(ID_CURL_DOWNLOAD_ERROR)->text, "Invalid URL");
    EXPECT_EQ(Count({"\"/api/getflv\""}), 0u);
    EXPECT_TRUE(NoTempFilesLeft());

    // A reply without an address, or with one that is not http(s): no
    // transfer, nothing announced, the jar gone.
    for (const char* id : {"noaddr1", "badaddr1"}) {
        SCOPED_TRACE(id);
        Reset();
        Run(NicoRequest(id, false, kPassword, CurlParam::DM_BATCH));
        EXPECT_EQ(m_events.First(ID_FFMPEG_CONVERT_COMPLETE)->text, id);
        for (const auto& e : m_events.events) EXPECT_NE(e.text, "Now Downloading...");
        EXPECT_EQ(m_engine->GetCurlProcess(), nullptr);
        EXPECT_TRUE(NoTempFilesLeft());
        EXPECT_TRUE(m_host.errorList.empty());
    }
}

TEST_F(Nico, AddressFormsDecideTheExtension)
{
    // "?m=": the extension reported changes, the file keeps its name.
    Run(NicoRequest("sm5mp4"));
    EXPECT_EQ(m_events.First(ID_CURL_DOWNLOAD_COMPLETE)->text, "sm5mp4.tmp.mp4");
    EXPECT_TRUE(FileExists(m_out + "/sm5mp4.flv"));

    // "?s=": only the final extension becomes ".swf"; the window follows.
    Reset();
    m_out = m_run.File("out.flv.d");
    mkdir(m_out.c_str(), 0755);
    Run(NicoRequest("sm6swf"));
    const std::string swf = m_out + "/sm6swf.swf";
    EXPECT_EQ(m_events.First(ID_CURL_DOWNLOAD_COMPLETE)->text, "sm6swf.swf");
    EXPECT_TRUE(ReadFile(swf) == NicoMedia("sm6swf"));
    EXPECT_EQ(m_host.downloadedFile, wxString::FromUTF8(swf));
    EXPECT_EQ(m_host.outputFile, wxString::FromUTF8(swf));

    // The renamed file exists: a batch skips it.
    Reset();
    testsupport::WriteFile(swf, "old");
    const size_t transfers = Count({"\"/smile\""});
    Run(NicoRequest("sm6swf", false, kPassword, CurlParam::DM_BATCH));
    EXPECT_EQ(Count({"\"/smile\""}), transfers);
    EXPECT_EQ(ReadFile(swf), "old");
    EXPECT_EQ(m_events.First(ID_CURL_DOWNLOAD_COMPLETE)->text, "sm6swf.swf");
    EXPECT_EQ(m_events.Ids().back(), ID_CURL_DOWNLOAD_EXIT);
}

}  // namespace
