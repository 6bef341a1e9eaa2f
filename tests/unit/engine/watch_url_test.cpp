// The watch addresses the program builds, and which addresses the browser
// sync takes as a watch page of either site.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "TestSiteHosts.h"
#include "engine/CurlParam.h"
#include "engine/VideoDB.h"
#include "engine/VideoId.h"
#include "engine/WatchUrl.h"

namespace {

class WatchUrl : public ::testing::Test {
protected:
    // Starts from the shared test hosts and replaces only the two site hosts; the ports 1 and 2
    // show where SiteWatchUrl puts the host, while the IsWatchPageUrl cases expect pages on other
    // ports, or with none, to be taken as well.
    static SiteHosts Hosts()
    {
        SiteHosts hosts = testsupport::TestSiteHosts();
        hosts.YouTube = "www.yt.localhost:1";
        hosts.Nico = "www.nico.localhost:2";
        return hosts;
    }
    testsupport::ScopedSiteHosts m_hosts{Hosts()};
};

class MarkedResults : public WatchUrl {
protected:
    // Every entry gets keyword_mask 1; dl_flag is the mark, and only entries with a nonzero flag
    // are expected back from MarkedWatchUrls.
    void Add(const wxString& id, int flag)
    {
        auto* entry = new DataEntry;
        entry->vid = id;
        entry->dl_flag = flag;
        entry->keyword_mask = 1;
        m_store.AddEntry(entry);
    }
    std::vector<wxString> Marked(int site) const
    {
        // The wxArrayString is copied into a std::vector so that EXPECT_EQ compares whole lists in
        // order and prints both when they differ.
        const wxArrayString urls = MarkedWatchUrls(m_store, site);
        return std::vector<wxString>(urls.begin(), urls.end());
    }

    VideoDB m_store;
};

}  // namespace

TEST_F(WatchUrl, TakesOnlyOneVideosWatchPageOnEitherSite)
{
    struct Case {
        const char* url;
        bool taken;
    } cases[] = {
        {"http://www.yt.localhost:8080/watch?v=abc-_9", true},
        {"HTTPS://www.yt.localhost/watch?feature=x&v=abc#t=1", true},
        {"http://www.nico.localhost/watch/sm12", true},
        {"http://www.nico.localhost/watch/sm12?from=3", true},
        // Not a single video.
        {"http://www.yt.localhost/watch", false},
        {"http://www.yt.localhost/watch?v=", false},
        {"http://www.yt.localhost/watch?v=a%22b", false},
        {"http://www.yt.localhost/watch?v=abcdefghijklmnopq", false},
        {"http://www.nico.localhost/watch/", false},
        {"http://www.yt.localhost/results?q=x", false},
        // The site's fragment only outside the host.
        {"http://page.localhost/watch?v=abc&h=.yt.localhost", false},
        {"http://page.localhost/nico./watch/sm12", false},
        {"http://www.yt.localhost@page.localhost/watch?v=abc", false},
        // Not http or https, or not one plain line.
        {"javascript:location='http://www.yt.localhost/watch?v=abc'", false},
        {"file:///tmp/.yt.localhost/watch?v=abc", false},
        {"www.yt.localhost/watch?v=abc", false},
        {"http://www.yt.localhost/watch?v=abc\nhttp://x/", false},
        {"http://www.yt.localhost/watch?v=abc extra", false},
        {"", false},
    };
    // Streaming c.url names the failing case, since one loop runs every row.
    for (const auto& c : cases) EXPECT_EQ(IsWatchPageUrl(wxString::FromUTF8(c.url)), c.taken) << c.url;
}

TEST_F(WatchUrl, BuildsEitherSitesPageWithTheIdEncoded)
{
    struct Case {
        int site;
        const char* id;
        const char* url;
    } cases[] = {
        {CurlParam::SITE_YOUTUBE, "x_-1", "http://www.yt.localhost:1/watch?v=x_-1"},
        {CurlParam::SITE_NICONICO, "sm9", "http://www.nico.localhost:2/watch/sm9"},
        // An id from a page or a stored result cannot add to the address.
        {CurlParam::SITE_YOUTUBE, "abc&x=1", "http://www.yt.localhost:1/watch?v=abc%26x%3D1"},
        {CurlParam::SITE_NICONICO, "abc&x=1", "http://www.nico.localhost:2/watch/abc%26x%3D1"},
        {CurlParam::SITE_NICONICO, "sm9?from=1#t", "http://www.nico.localhost:2/watch/sm9%3Ffrom%3D1%23t"},
        {CurlParam::SITE_YOUTUBE, "a b/../c", "http://www.yt.localhost:1/watch?v=a+b%2F..%2Fc"},
        {0, "sm9", ""},
        {3, "sm9", ""},
    };
    for (const Case& c : cases) {
        // Sites 0 and 3 are neither YouTube nor NicoNico and give an empty address, so the
        // read-back below is skipped for them.
        const wxString url = SiteWatchUrl(c.site, wxString::FromUTF8(c.id));
        EXPECT_EQ(url, wxString::FromUTF8(c.url)) << c.id;
        // The engine reads back the id the address was made of, or none:
        // never a shorter id that names another video.
        if (!url.empty()) {
            // An empty read-back passes; only a different nonempty id fails, so "abc&x=1" must
            // never come back as "abc".
            const wxString read = get_vid(url);
            EXPECT_TRUE(read.empty() || read == wxString::FromUTF8(c.id)) << c.id << " read as " << read;
        }
    }
    // The per-site helpers must agree with SiteWatchUrl for their own site.
    EXPECT_EQ(YouTubeWatchUrl("v1"), SiteWatchUrl(CurlParam::SITE_YOUTUBE, "v1"));
    EXPECT_EQ(NicoWatchUrl("sm1"), SiteWatchUrl(CurlParam::SITE_NICONICO, "sm1"));
}

TEST_F(MarkedResults, AreTheWatchPagesOfTheMarkedViewInOrder)
{
    // Four entries, three of them marked; the id with & checks that escaping also holds for stored
    // results.
    Add("b1", 1);
    Add("a2", 0);
    Add("abc&x=1", 1);
    Add("c3", 1);
    // The expected list is built from retDataList after these calls rather than from the Add
    // order, so the test checks that the result follows the view's order.
    m_store.HashMap2List(0, 1);
    m_store.SortResultList(9);  // titles ascending: all equal, order kept
    ASSERT_EQ(m_store.GetListCounts(), 4);
    // Only marked ids are mapped: "a2" is never looked up because unmarked entries are skipped
    // below.
    const std::map<wxString, wxString> encoded = {{"b1", "b1"}, {"abc&x=1", "abc%26x%3D1"}, {"c3", "c3"}};
    std::vector<wxString> expected;
    for (const DataEntry* entry : m_store.retDataList)
        if (entry->dl_flag) expected.push_back("http://www.yt.localhost:1/watch?v=" + encoded.at(entry->vid));
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(Marked(CurlParam::SITE_YOUTUBE), expected);
    const std::vector<wxString> nico = Marked(CurlParam::SITE_NICONICO);
    ASSERT_EQ(nico.size(), 3u);
    // Only the NicoNico prefix is checked; the order and escaping are already covered by the
    // YouTube list.
    for (const wxString& url : nico) EXPECT_TRUE(url.StartsWith("http://www.nico.localhost:2/watch/")) << url;
    EXPECT_TRUE(Marked(0).empty());
    EXPECT_TRUE(Marked(3).empty());
}
