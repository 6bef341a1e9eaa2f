// The keyword search of both sites with real curl against the fake site:
// paging, merging of keywords, the NicoNico-Douga login, cancel and the
// failures the user can meet.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include <wx/timer.h>

#include "../engine/EngineTestSupport.h"
#include "core/Events.h"
#include "core/SyncExecute.h"
#include "engine/CurlDownloader.h"
#include "engine/CurlParam.h"
#include "engine/ServerDefinedParam.h"
#include "engine/VideoDB.h"

using namespace enginetest;

namespace {

const char kNicoMail[] = "searcher@example.com";
const wchar_t kNicoPassword[] = L"p&a+s%s w=\u3042";

// The progress box as the engine sees it: records the progress texts and
// can act on one of them, as a user pressing Cancel would.
class ProgressTarget : public wxEvtHandler {
public:
    ProgressTarget() { Bind(wxEVT_COMMAND_MENU_SELECTED, &ProgressTarget::OnEvent, this); }

    std::vector<wxString> texts;
    std::function<void(const wxString&)> onText;

private:
    void OnEvent(wxCommandEvent& event)
    {
        if (event.GetId() != ID_CURL_DOWNLOAD_MESSAGE) return;
        texts.push_back(event.GetString());
        if (onText) onText(event.GetString());
    }
};

class Search : public ::testing::Test {
protected:
    Search()
    {
        UseFakeSiteHosts(m_site);
        // The fake site's own login address for the search.
        Config->Write("param/NicoLoginPattern",
                      "https://" + m_site.HostPort("secure.nico.localhost", true) + "/secure/search_login");
        m_rules = std::make_unique<ServerDefinedParam>();
        m_rules->ReadConfigData();
        m_engine = std::make_unique<CurlDownloader>(&m_progress);
    }

    // Runs one search request the way the search page does.
    void Run(CurlParam::VideoSiteType site, const std::vector<wxString>& words,
             const wxString& password = kNicoPassword)
    {
        wxArrayString keywords;
        for (const wxString& w : words) keywords.Add(w);
        CurlParam param;
        param.requestKind = 1;
        param.siteType = site;
        param.keywords = &keywords;
        param.videoDB = &m_store;
        param.nicoMail = kNicoMail;
        param.nicoPassword = password;
        param.serverParam = m_rules.get();
        m_engine->Execute(&param);
    }

    void SetRule(const char* key, const wxString& value)
    {
        Config->Write(key, value);
        SiteHosts::Load();
        m_rules->ReadConfigData();
    }

    // Puts a setting back as it was before SetRule; an empty one goes, so
    // that the built-in rule stands again.
    void RestoreRule(const char* key, const wxString& saved)
    {
        if (saved.empty()) Config->DeleteEntry(key);
        else Config->Write(key, saved);
        SiteHosts::Load();
        m_rules = std::make_unique<ServerDefinedParam>();
        m_rules->ReadConfigData();
    }

    std::vector<std::string> Requests(const std::vector<std::string>& fragments) const
    {
        return m_site.RequestsMatching(fragments);
    }
    size_t YouTubeFeeds(const std::string& keyword = "") const
    {
        return Requests({"\"/feeds/api/videos\"", "vq=" + keyword}).size();
    }
    size_t NicoPages(const std::string& keyword = "") const
    {
        return Requests({"\"GET\"", "\"/search/" + keyword}).size();
    }

    // Arrival times of the result pages, in seconds.
    std::vector<double> PageTimes() const
    {
        std::vector<double> times;
        const std::regex body("\"body\": \"([0-9.]+)\"");
        for (const std::string& line : Requests({"\"NOTE\"", "/__search_time"})) {
            std::smatch m;
            if (std::regex_search(line, m, body)) times.push_back(std::stod(m[1]));
        }
        return times;
    }

    const DataEntry* Entry(const wxString& id) const { return m_store.FindEntry(id); }

    // Temporary files the search left in the temp folder.
    static std::vector<std::string> LeftoverTempFiles()
    {
        std::vector<std::string> left;
        if (DIR* d = opendir("temp")) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name.rfind("_tmp.", 0) == 0) left.push_back(name);
            }
            closedir(d);
        }
        return left;
    }

    testsupport::ScopedRunDir m_run;
    testsupport::FakeSite m_site;
    ScopedConfig m_config;
    EventRecorder m_mainEvents;
    testsupport::ScopedFakeHost m_scopedHost{&m_mainEvents};
    testsupport::FakeHost& m_host = m_scopedHost.host;
    ProgressTarget m_progress;
    VideoDB m_store;
    std::unique_ptr<ServerDefinedParam> m_rules;
    std::unique_ptr<CurlDownloader> m_engine;
};

// ---- YouTube ----

TEST_F(Search, YouTubePagesOf50And17)
{
    Run(CurlParam::SITE_YOUTUBE, {"sixtyseven"});
    EXPECT_EQ(m_store.GetHashMapCounts(), 67);
    // Two pages, no third one.
    ASSERT_EQ(YouTubeFeeds(), 2u);
    EXPECT_EQ(Requests({"vq=sixtyseven&start-index=1&max-results=50"}).size(), 1u);
    EXPECT_EQ(Requests({"vq=sixtyseven&start-index=51&max-results=50"}).size(), 1u);
    EXPECT_EQ(Requests({"\"/feeds/api/videos\"", "orderby=viewCount&racy=include"}).size(), 2u);
    // The progress box heard of every page before it was fetched.
    EXPECT_EQ(m_progress.texts, (std::vector<wxString>{"Search download for sixtyseven   (1/10)",
                                                       "Search download for sixtyseven   (2/10)"}));
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_TRUE(LeftoverTempFiles().empty());
}

TEST_F(Search, YouTubeEntryFields)
{
    Run(CurlParam::SITE_YOUTUBE, {"fields"});
    const DataEntry* e = Entry("v900");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->title, "Fish &amp; Chips");
    EXPECT_EQ(e->duration, "185");
    EXPECT_EQ(e->refcounts, "3000000000");
    EXPECT_EQ(e->pubdate, "1242086400");
    EXPECT_EQ(e->description, "All about fish");
    EXPECT_EQ(e->thumbnail, "http://page.localhost:" + std::to_string(m_site.HttpPort()) + "/_thumbs/red.png");
    EXPECT_EQ(e->keyword_mask, 1);
    EXPECT_EQ(e->dl_flag, 0);
}

TEST_F(Search, OverlappingKeywordsMergeTheirMasks)
{
    for (auto site : {CurlParam::SITE_YOUTUBE, CurlParam::SITE_NICONICO}) {
        SCOPED_TRACE(site);
        Run(site, {"red", "blue"});
        const wxString prefix = site == CurlParam::SITE_YOUTUBE ? "v00" : "sm";
        ASSERT_EQ(m_store.GetHashMapCounts(), 15);
        ASSERT_NE(Entry(prefix + "0"), nullptr);
        EXPECT_EQ(Entry(prefix + "0")->keyword_mask, 1);
        EXPECT_EQ(Entry(prefix + "5")->keyword_mask, 3);
        EXPECT_EQ(Entry(prefix + "9")->keyword_mask, 3);
        EXPECT_EQ(Entry(site == CurlParam::SITE_YOUTUBE ? wxString("v014") : wxString("sm14"))->keyword_mask, 2);
        // AND shows what both found; "default" and OR show everything.
        EXPECT_EQ(m_store.HashMap2List(1, 2), 5);
        EXPECT_EQ(m_store.HashMap2List(2, 2), 15);
        EXPECT_EQ(m_store.HashMap2List(0, 2), 15);
    }
}

TEST_F(Search, EntryWithoutIdIsNeverStored)
{
    Run(CurlParam::SITE_YOUTUBE, {"noid"});
    EXPECT_EQ(m_store.GetHashMapCounts(), 2);
    EXPECT_EQ(Entry(""), nullptr);
    EXPECT_NE(Entry("v700"), nullptr);
    EXPECT_NE(Entry("v702"), nullptr);
}

TEST_F(Search, KeywordsAreSentUrlEncoded)
{
    Run(CurlParam::SITE_YOUTUBE, {L"\u3042"});
    EXPECT_EQ(m_store.GetHashMapCounts(), 4);
    EXPECT_EQ(Requests({"vq=%E3%81%82&start-index=1"}).size(), 1u);

    Run(CurlParam::SITE_NICONICO, {L"\u3042"});
    EXPECT_EQ(m_store.GetHashMapCounts(), 4);
    EXPECT_EQ(Requests({"\"/search/%E3%81%82\"", "page=1&sort=v&order=d"}).size(), 1u);
}

TEST_F(Search, KeywordsAfterThe32ndAreDropped)
{
    std::vector<wxString> words;
    for (int i = 0; i < 33; ++i) words.push_back(wxString::Format("none%d", i));
    words[31] = "red";  // the 32nd keyword still counts, with the top bit
    words[32] = "blue";
    Run(CurlParam::SITE_YOUTUBE, words);
    EXPECT_EQ(YouTubeFeeds(), 32u);
    EXPECT_EQ(YouTubeFeeds("blue"), 0u);
    ASSERT_EQ(m_store.GetHashMapCounts(), 10);
    EXPECT_EQ(static_cast<uint32_t>(Entry("v000")->keyword_mask), 0x80000000u);
    EXPECT_EQ(m_store.HashMap2List(0, 32), 10);
    ASSERT_EQ(m_host.status.size(), 1u);
    EXPECT_EQ(m_host.status[0], "Only the first 32 keywords are searched; 1 more were dropped.");
}

TEST_F(Search, PageCountRulesLimitAndClamp)
{
    SetRule("param/Search_Max_Page", "1");
    Run(CurlParam::SITE_YOUTUBE, {"sixtyseven"});
    EXPECT_EQ(m_store.GetHashMapCounts(), 50);
    EXPECT_EQ(YouTubeFeeds(), 1u);

    // Not a number: no page, an empty result.
    SetRule("param/Search_Max_Page", "many");
    Run(CurlParam::SITE_YOUTUBE, {"sixtyseven"});
    EXPECT_EQ(m_store.GetHashMapCounts(), 0);
    EXPECT_EQ(YouTubeFeeds(), 1u);
}

TEST_F(Search, CancelBetweenPagesLeavesTheStoreEmpty)
{
    m_progress.onText = [&](const wxString& text) {
        if (text.Contains("(2/")) m_engine->Cancel();
    };
    Run(CurlParam::SITE_YOUTUBE, {"sixtyseven", "red"});
    EXPECT_EQ(m_store.GetHashMapCounts(), 0);
    // The second page was never fetched, nor the second keyword.
    EXPECT_EQ(YouTubeFeeds(), 1u);
    EXPECT_TRUE(m_engine->IsCancelled());
    EXPECT_TRUE(LeftoverTempFiles().empty());
}

TEST_F(Search, CancelDuringAFetchStoresNoEntryOfIt)
{
    // The fetch serves the event loop: a Cancel pressed while the slow page
    // is on its way (the site has the request) is seen before the page's
    // first entry.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (YouTubeFeeds("slow") == 0) return;
        timer.Stop();
        m_engine->Cancel();
    });
    m_progress.onText = [&](const wxString&) { timer.Start(20); };
    Run(CurlParam::SITE_YOUTUBE, {"slow"});
    EXPECT_EQ(YouTubeFeeds("slow"), 1u);
    EXPECT_EQ(m_store.GetHashMapCounts(), 0);
    // The fetch itself ended at the cancel: no curl of it is left.
    EXPECT_TRUE(testsupport::RunLoopUntil([] { return !AnyProcessMentions("vq=slow"); }, 10000));
    EXPECT_TRUE(LeftoverTempFiles().empty());
}

TEST_F(Search, SecondSearchCannotStartWhileOneRuns)
{
    VideoDB other;
    int nested = -1;
    m_progress.onText = [&](const wxString&) {
        if (nested != -1) return;
        wxArrayString words;
        words.Add("blue");
        nested = m_engine->get_youtube_video_list(&words, &other);
    };
    Run(CurlParam::SITE_YOUTUBE, {"red"});
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(other.GetHashMapCounts(), 0);
    EXPECT_EQ(YouTubeFeeds("blue"), 0u);
    EXPECT_EQ(m_store.GetHashMapCounts(), 10);
}

// ---- NicoNico-Douga ----

TEST_F(Search, NicoPagesOf30And30And20)
{
    Run(CurlParam::SITE_NICONICO, {"thirty"});
    EXPECT_EQ(m_store.GetHashMapCounts(), 80);
    // The third page had fewer ids than the best: no fourth request.
    EXPECT_EQ(NicoPages("thirty"), 3u);
    EXPECT_EQ(Requests({"\"/search/thirty\"", "page=4"}).size(), 0u);
    EXPECT_NE(Entry("sm1319"), nullptr);
    EXPECT_EQ(m_progress.texts.back(), "Search download for thirty   (3/5)");

    // Pages 30 and then 40 both lead to a further page.
    Run(CurlParam::SITE_NICONICO, {"grow"});
    EXPECT_EQ(m_store.GetHashMapCounts(), 70);
    EXPECT_EQ(NicoPages("grow"), 3u);
}

TEST_F(Search, NicoPagesComeAtLeastASecondApart)
{
    Run(CurlParam::SITE_NICONICO, {"thirty"});
    const std::vector<double> times = PageTimes();
    ASSERT_EQ(times.size(), 3u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 1.0) << i;
    // Before each page the search paused for the rest of the second since
    // the request before it (the login, then each page), in the window's
    // event loop; the page fetches themselves served it too, up to their
    // deadline.
    std::vector<int> pauses;
    for (int ms : m_host.serveTimeouts)
        if (ms != DefaultSyncDeadlineMs()) pauses.push_back(ms);
    ASSERT_EQ(pauses.size(), 3u);
    for (int ms : pauses) EXPECT_LE(ms, 1000);
    EXPECT_EQ(m_progress.texts.size(), 3u);
}

TEST_F(Search, NicoCancelDuringThePauseEndsItAtOnce)
{
    // Cancel is pressed while the search waits out the second before page 2.
    wxTimer press;
    press.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { m_engine->Cancel(); });
    m_progress.onText = [&](const wxString& text) {
        if (text.Contains("(2/")) press.StartOnce(50);
    };
    Run(CurlParam::SITE_NICONICO, {"thirty"});
    EXPECT_EQ(NicoPages("thirty"), 1u);
    EXPECT_EQ(m_store.GetHashMapCounts(), 0);
    EXPECT_TRUE(m_engine->IsCancelled());
}

TEST_F(Search, NicoEntryFields)
{
    Run(CurlParam::SITE_NICONICO, {"fields"});
    const DataEntry* e = Entry("sm900");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->title, "Fish &amp; Chips");
    EXPECT_EQ(e->refcounts, "1234567");
    EXPECT_EQ(e->duration, "185");
    EXPECT_EQ(e->pubdate, "1242086400");
    EXPECT_EQ(e->description, "");
    EXPECT_EQ(e->thumbnail, "http://page.localhost:" + std::to_string(m_site.HttpPort()) + "/_thumbs/green.png");
}

TEST_F(Search, NicoLoginFormTravelsInAPrivateFile)
{
    Run(CurlParam::SITE_NICONICO, {"red"});
    EXPECT_EQ(m_store.GetHashMapCounts(), 10);
    const auto logins = Requests({"\"POST\"", "/secure/search_login"});
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_NE(logins[0].find("\"body\": \"mail=searcher%40example.com&password=p%26a%2Bs%25s+w%3D%E3%81%82\""),
              std::string::npos)
        << logins[0];
    EXPECT_EQ(Requests({"/__search_login_argv", "\"body\": \"clean\""}).size(), 1u);
    // The pages carried the session from the jar.
    EXPECT_EQ(Requests({"\"/search/red\"", "\"user_session\": \"search-ok\""}).size(), 2u);
    EXPECT_TRUE(LeftoverTempFiles().empty());
}

TEST_F(Search, NicoLoginFailureFetchesNoPage)
{
    Run(CurlParam::SITE_NICONICO, {"red"}, "wrong");
    EXPECT_EQ(m_store.GetHashMapCounts(), 0);
    EXPECT_EQ(NicoPages(), 0u);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0], "NicoNico-Douga Login faled. Please check login setting.");
    EXPECT_EQ(m_host.messageCaptions[0], "Message");
    EXPECT_TRUE(LeftoverTempFiles().empty());

    EXPECT_EQ(m_engine->GetSearchFailure(), "");

    // A login address that does not answer: the login box as for any failed
    // login, and the search tells that it failed by connection.
    SetRule("param/NicoLoginPattern", wxString::Format("https://secure.nico.localhost:%d/secure/search_login",
                                                       ClosedPort()));
    m_host.messages.clear();
    wxArrayString words;
    words.Add("red");
    EXPECT_EQ(m_engine->get_nicovideo_video_list(&words, &m_store, kNicoMail, kNicoPassword), 0);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0], "NicoNico-Douga Login faled. Please check login setting.");
    EXPECT_EQ(m_engine->GetSearchFailure(), "Search for \"red\" failed: connection failed (curl error 7).");
    EXPECT_EQ(NicoPages(), 0u);

    // A login host that the site's certificate does not name: the site is
    // reached, so no connection failure is claimed.
    SetRule("param/NicoLoginPattern", "https://" + m_site.HostPort("uncertified.nico.localhost", true) +
                                          "/secure/search_login");
    m_host.messages.clear();
    EXPECT_EQ(m_engine->get_nicovideo_video_list(&words, &m_store, kNicoMail, kNicoPassword), 0);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_engine->GetSearchFailure(),
              "Search for \"red\" failed: the page could not be fetched (curl error 60).");
    EXPECT_EQ(NicoPages(), 0u);
}

TEST_F(Search, NicoCountMismatchKeepsEarlierPages)
{
    wxArrayString words;
    words.Add("mismatch");
    words.Add("red");
    EXPECT_EQ(m_engine->get_nicovideo_video_list(&words, &m_store, kNicoMail, kNicoPassword), 0);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0], "Download rule may have changed. Please get Update Information.");
    // The first page's 30 entries stay; the search ended there.
    EXPECT_EQ(m_store.GetHashMapCounts(), 30);
    EXPECT_EQ(NicoPages("red"), 0u);
}

TEST_F(Search, NicoZeroPagesRunsOnlyTheLogin)
{
    SetRule("param/Search_Max_Page_Nico", "0");
    Run(CurlParam::SITE_NICONICO, {"red"});
    EXPECT_EQ(Requests({"\"POST\"", "/secure/search_login"}).size(), 1u);
    EXPECT_EQ(NicoPages(), 0u);
    EXPECT_EQ(m_store.GetHashMapCounts(), 0);
    EXPECT_TRUE(m_host.messages.empty());
}

// ---- Fetches that fail ----

// A result page that could not be fetched ends its keyword, as a page
// without results does, and the first such keyword is told: a connection
// failure with curl's exit code when nothing listens, the site's status
// when it answered with an error. What the earlier pages gave stays, the
// next keyword is searched; a page that lists nothing is no failure.
TEST_F(Search, FailedPageFetchEndsItsKeywordAndIsTold)
{
    struct Case {
        const char* name;
        CurlParam::VideoSiteType site;
        const char* keyword;
        const char* closedKey;     // a setting pointed at a closed port, or null
        const char* closedFormat;  // its value, %d for the port
        int kept;                  // entries in the store afterwards
        const char* failure;       // the status-line text, empty for none
    };
    const Case cases[] = {
        {"YouTube unreachable", CurlParam::SITE_YOUTUBE, "red", "param/HostYouTubeData", "data.yt.localhost:%d", 0,
         "Search for \"red\" failed: connection failed (curl error 7)."},
        {"YouTube HTTP 500", CurlParam::SITE_YOUTUBE, "broken", nullptr, nullptr, 10,
         "Search for \"broken\" failed: the site answered with an error (HTTP 500)."},
        {"YouTube HTTP 404", CurlParam::SITE_YOUTUBE, "gone", nullptr, nullptr, 10,
         "Search for \"gone\" failed: the site answered with an error (HTTP 404)."},
        {"YouTube HTTP 500 on page 2", CurlParam::SITE_YOUTUBE, "halfway", nullptr, nullptr, 60,
         "Search for \"halfway\" failed: the site answered with an error (HTTP 500)."},
        {"Nico unreachable", CurlParam::SITE_NICONICO, "red", "param/NicoSearchPattern",
         "http://www.nico.localhost:%d/search/", 0, "Search for \"red\" failed: connection failed (curl error 7)."},
        {"Nico HTTP 500", CurlParam::SITE_NICONICO, "broken", nullptr, nullptr, 10,
         "Search for \"broken\" failed: the site answered with an error (HTTP 500)."},
        {"Nico HTTP 404", CurlParam::SITE_NICONICO, "gone", nullptr, nullptr, 10,
         "Search for \"gone\" failed: the site answered with an error (HTTP 404)."},
        {"Nico HTTP 500 on page 2", CurlParam::SITE_NICONICO, "halfway", nullptr, nullptr, 40,
         "Search for \"halfway\" failed: the site answered with an error (HTTP 500)."},
        // After the failures: the next search starts with none.
        {"YouTube nothing found", CurlParam::SITE_YOUTUBE, "nothing", nullptr, nullptr, 10, ""},
        {"Nico nothing found", CurlParam::SITE_NICONICO, "nothing", nullptr, nullptr, 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString saved = c.closedKey ? Config->Read(c.closedKey) : wxString();
        if (c.closedKey) SetRule(c.closedKey, wxString::Format(c.closedFormat, ClosedPort()));
        const size_t blueAsked = Requests({"blue"}).size();
        // "blue" alone would find 10.
        Run(c.site, {c.keyword, "blue"});
        EXPECT_EQ(m_engine->GetSearchFailure(), c.failure);
        EXPECT_EQ(m_store.GetHashMapCounts(), c.kept);
        // The next keyword is asked for all the same (where the site listens).
        if (!c.closedKey) {
            EXPECT_GT(Requests({"blue"}).size(), blueAsked);
        }
        EXPECT_TRUE(m_host.messages.empty());
        EXPECT_TRUE(LeftoverTempFiles().empty());
        if (c.closedKey) RestoreRule(c.closedKey, saved);
    }
}

// A search cancelled after an earlier keyword's page failed tells no
// failure: the user ended it.
TEST_F(Search, CancelAfterAFailedKeywordTellsNoFailure)
{
    for (auto site : {CurlParam::SITE_YOUTUBE, CurlParam::SITE_NICONICO}) {
        SCOPED_TRACE(site);
        // "thirty" and "sixtyseven" have a second page to cancel before.
        const wxString next = site == CurlParam::SITE_YOUTUBE ? "sixtyseven" : "thirty";
        m_progress.onText = [&](const wxString& text) {
            if (text.Contains(next + "   (2/")) m_engine->Cancel();
        };
        Run(site, {"broken", next});
        EXPECT_TRUE(m_engine->IsCancelled());
        EXPECT_EQ(m_store.GetHashMapCounts(), 0);
        EXPECT_EQ(m_engine->GetSearchFailure(), "");
        // The next search that fails tells its failure again.
        m_progress.onText = nullptr;
        Run(site, {"broken"});
        EXPECT_EQ(m_engine->GetSearchFailure(),
                  "Search for \"broken\" failed: the site answered with an error (HTTP 500).");
    }
    EXPECT_TRUE(LeftoverTempFiles().empty());
}

TEST_F(Search, NicoCancelLeavesTheStoreEmpty)
{
    m_progress.onText = [&](const wxString& text) {
        if (text.Contains("(2/")) m_engine->Cancel();
    };
    Run(CurlParam::SITE_NICONICO, {"thirty"});
    EXPECT_EQ(NicoPages("thirty"), 1u);
    EXPECT_EQ(m_store.GetHashMapCounts(), 0);
}

}  // namespace
