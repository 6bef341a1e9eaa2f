// Site tests, video ids, safe titles, the progress reading and the error-page rule.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "TestSiteHosts.h"
#include "engine/CurlDownloader.h"
#include "engine/CurlProcess.h"

using namespace enginetest;

namespace {

class VideoIds : public ::testing::Test {
protected:
    testsupport::ScopedSiteHosts m_hosts;
};

TEST_F(VideoIds, GetVid)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"http://www.yt.localhost/watch?v=abc", "abc"},
        {"http://www.yt.localhost/watch?feature=player&v=abc", "abc"},
        {"http://www.yt.localhost/watch?v=abc&feature=player", "abc"},
        {"http://www.yt.localhost/watch?v=abc&nv=1", "abc"},  // only the parameter named v
        {"http://www.yt.localhost/watch?v=abc#t=10", "abc"},
        {"http://www.yt.localhost/watch%3Fv%3Dabc", "abc"},
        {"http://www.yt.localhost/watch%3Ffeature%3Dx%26v%3Dabc", "abc"},
        {"http://www.yt.localhost/watch?feature=x", ""},
        {"http://www.yt.localhost/watch?v=", ""},
        {"http://www.yt.localhost/watch?v=0123456789abcdef", "0123456789abcdef"},
        {"http://www.yt.localhost/watch?v=0123456789abcdefg", ""},
        {"http://www.yt.localhost/watch?v=a%22b", ""},
        {"http://www.yt.localhost/watch?v=$(id)", ""},
        {"http://www.nico.localhost/watch/sm9", "sm9"},
        {"http://www.nico.localhost/watch/sm9?ref=top", "sm9"},
        {"http://www.nico.localhost/watch/sm9#comment", "sm9"},
        {"http://www.nico.localhost/watch/sm9&x=1", "sm9"},
        {"http://www.nico.localhost/a/watch/b/watch/sm10", "sm10"},
        {"http://www.nico.localhost/watch/sm9/../../x", ""},
        {"http://www.nico.localhost/watch/", ""},
        {"http://other.localhost/watch?v=abc", ""},
        {"http://www.yt.localhost/user/abc", ""},
    };
    for (const auto& [url, id] : cases) EXPECT_EQ(get_vid(url), id) << url;

    // A URL that passes both tests counts as NicoNico-Douga.
    const wxString both = "http://www.nico.localhost/watch/sm7?x=.yt.localhost";
    EXPECT_TRUE(isYouTubeSite(both));
    EXPECT_TRUE(isNicoVideoSite(both));
    EXPECT_EQ(get_vid(both), "sm7");
}

TEST_F(VideoIds, SafeTitles)
{
    EXPECT_EQ(CurlDownloader::ReplaceSafeVideoTitle("a b/c:d?"), "a_b_c_d_");
    EXPECT_EQ(CurlDownloader::ReplaceSafeVideoTitle("\\*\"<>|'"), "_______");
    EXPECT_EQ(CurlDownloader::ReplaceSafeVideoTitle("line\nfeed\ttab\x7f"), "line_feed_tab_");
    EXPECT_EQ(CurlDownloader::ReplaceSafeVideoTitle("$(x)`y`.."), "$(x)`y`..");
    const wxString japanese = wxString::FromUTF8("\xE5\x8B\x95\xE7\x94\xBB");
    EXPECT_EQ(CurlDownloader::ReplaceSafeVideoTitle(japanese), japanese);
}

TEST(Progress, LastLineWithADigitCounts)
{
    const std::vector<std::tuple<const char*, bool, int>> cases = {
        {"  % Total    % Received\n 45  100M   45 45M\n100  100M  100 100M\n", true, 100},
        {" 45  100M\n100  100M\nno digits here\n", true, 100},
        {" 12 a 99\n", true, 12},
        {"  % Total    % Received\n", false, 0},
        {"", false, 0},
    };
    for (const auto& [text, found, percent] : cases) {
        int value = -1;
        EXPECT_EQ(ReadProgressPercent(wxString::FromUTF8(text), &value), found) << text;
        if (found) {
            EXPECT_EQ(value, percent) << text;
        }
    }
}

TEST(ErrorPage, SmallPagesWithTheWords)
{
    testsupport::ScopedRunDir run;
    const std::vector<std::tuple<const char*, std::string, bool>> cases = {
        {"9999 bytes, Not Found", "Not Found" + std::string(9990, ' '), true},
        {"10000 bytes, error", "error" + std::string(9995, ' '), false},
        {"capital HTML tag", "<HTML><body>x</body></HTML>", true},
        {"Forbidden", "403 FORBIDDEN", true},
        {"no words", std::string(500, 'x'), false},
        {"binary media", std::string("\x00\x01FLV\xff", 6), false},
    };
    for (const auto& [what, bytes, expected] : cases) {
        testsupport::WriteFile(run.File("page.bin"), bytes);
        EXPECT_EQ(IsErrorPage("page.bin"), expected) << what;
    }
    EXPECT_FALSE(IsErrorPage("missing.bin"));
}

}  // namespace
