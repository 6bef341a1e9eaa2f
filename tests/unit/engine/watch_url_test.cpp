// Which addresses the browser sync takes as a watch page of either site.
#include <gtest/gtest.h>

#include "TestSiteHosts.h"
#include "engine/WatchUrl.h"

namespace {

class WatchUrl : public ::testing::Test {
protected:
    testsupport::ScopedSiteHosts m_hosts;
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
    for (const auto& c : cases) EXPECT_EQ(IsWatchPageUrl(wxString::FromUTF8(c.url)), c.taken) << c.url;
}
