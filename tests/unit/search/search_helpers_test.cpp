// The pieces of the keyword search that need no site: keyword text, page
// counts, mask bits, addresses and the reading of result pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/SearchKeywords.h"
#include "engine/SearchPages.h"
#include "engine/ServerDefinedParam.h"

namespace {

std::vector<wxString> Words(const wxArrayString& list)
{
    // Copies the list into a std::vector so EXPECT_EQ compares the keywords and their order in one
    // check.
    return std::vector<wxString>(list.begin(), list.end());
}

}  // namespace

TEST(SearchKeywords, Split)
{
    struct Case {
        const wchar_t* text;
        bool split;
        std::vector<wxString> words;
    };
    const Case cases[] = {
        {L"cat", true, {"cat"}},
        {L"cat dog", true, {"cat", "dog"}},
        // An ideographic space and a trailing blank: two keywords.
        {L"cat\u3000dog ", true, {"cat", "dog"}},
        // Runs of mixed separators, before, between and after.
        {L"  cat \u3000 \u3000dog\u3000\u3000", true, {"cat", "dog"}},
        {L"a b c", true, {"a", "b", "c"}},
        // A tab is no separator, but white space at a keyword's end goes.
        {L"a\tb c\t d", true, {"a\tb", "c", "d"}},
        // Unsplit (the "default" mode, or NicoNico-Douga): the whole text.
        {L"cat\u3000dog ", false, {L"cat\u3000dog"}},
        {L" cat dog", false, {" cat dog"}},
        // Only blanks and ideographic spaces: no keyword at all.
        {L"   ", true, {}},
        {L"\u3000 \u3000", true, {}},
        {L"\u3000 \u3000", false, {}},
        {L"", false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Words(SplitSearchKeywords(c.text, c.split)), c.words) << wxString(c.text) << " split " << c.split;
}

TEST(SearchKeywords, BlankTextAndRightTrim)
{
    EXPECT_TRUE(IsBlankSearchText(""));
    // A tab counts as blank here, although SplitSearchKeywords does not split on it.
    EXPECT_TRUE(IsBlankSearchText(L" \u3000\t"));
    EXPECT_FALSE(IsBlankSearchText(L"\u3000a\u3000"));
    // Only the right end is trimmed: the leading blank and the inner ideographic space are kept.
    EXPECT_EQ(TrimSearchTextRight(L" a\u3000b \u3000"), L" a\u3000b");
}

TEST(SearchKeywords, ThirtyThreeWordsAllSplit)
{
    wxString text;
    for (int i = 0; i < 33; ++i) text += wxString::Format("w%d ", i);
    // All 33 words come back although only 32 have a mask bit, so splitting itself sets no limit.
    const wxArrayString words = SplitSearchKeywords(text, true);
    ASSERT_EQ(words.GetCount(), 33u);
    EXPECT_EQ(words[32], "w32");
}

TEST(SearchKeywords, MaskBitsAreUnsigned32Bit)
{
    EXPECT_EQ(KeywordMaskBit(0), 1);
    EXPECT_EQ(KeywordMaskBit(1), 2);
    // The bit comes back signed, so bit 31 is checked after a cast to uint32_t as 0x80000000.
    EXPECT_EQ(static_cast<uint32_t>(KeywordMaskBit(31)), 0x80000000u);
    // Past the 32nd keyword there is no bit.
    EXPECT_EQ(KeywordMaskBit(32), 0);
    EXPECT_EQ(KeywordMaskBit(1000), 0);
}

TEST(SearchPages, PageCountFromRule)
{
    struct Case {
        const char* rule;
        int pages;
    };
    const Case cases[] = {
        {"5", 5}, {"10", 10}, {"0", 0}, {"50", 50}, {"51", 50}, {"999999999999999999999", 50},
        {"7 pages", 7}, {"", 0}, {"abc", 0}, {"-3", 0}, {" 4", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SearchPageCount(c.rule), c.pages) << c.rule;
}

TEST(SearchPages, Addresses)
{
    EXPECT_EQ(NicoSearchUrl("http://nico:1/search/", L"\u3042 b", 3),
              "http://nico:1/search/%E3%81%82+b?page=3&sort=v&order=d");
    EXPECT_EQ(YouTubeFeedUrl("data:2", "a&b", 0),
              "http://data:2/feeds/api/videos?orderby=viewCount&racy=include&vq=a%26b&start-index=1&max-results=50");
    EXPECT_EQ(YouTubeFeedUrl("data:2", "x", 2),
              "http://data:2/feeds/api/videos?orderby=viewCount&racy=include&vq=x&start-index=101&max-results=50");
}

TEST(SearchPages, YouTubeFeedFieldsAndGaps)
{
    const wxString feed =
        "<feed><id>http://d.example:8/feeds/api/videos</id>"
        "<entry><id>http://d.example:8/feeds/api/videos/abc_-1</id>"
        "<published>2009-05-12T10:00:00.000Z</published><title type='text'>A &amp; B</title>"
        "<media:description type='plain'>line 1\nline 2</media:description>"
        "<media:thumbnail url='http://t/1.jpg'/><media:thumbnail url='http://t/2.jpg'/>"
        "<yt:duration seconds='185'/><yt:statistics viewCount='3000000000'/></entry>\n"
        // An id of another host is no id; the other fields are missing.
        "<entry><id>http://other/feeds/api/videos/zzz</id></entry>"
        "</feed>";
    // Only ids under the host d.example:8 are accepted; the last argument becomes every entry's
    // keyword_mask, 4 here.
    const YouTubeFeedPage page = ReadYouTubeFeed(feed, "d.example:8", 4);
    // entryCount counts both entries, including the one whose id is rejected and whose fields are
    // all missing.
    ASSERT_EQ(page.entryCount, 2u);
    ASSERT_EQ(page.entries.size(), 2u);
    const DataEntry& a = *page.entries[0];
    EXPECT_EQ(a.vid, "abc_-1");
    // The title keeps its entity escaping: &amp; is not decoded.
    EXPECT_EQ(a.title, "A &amp; B");
    // The time of day is dropped, so 2009-05-12T10:00 gives midnight: 1230768000 for 2009-01-01
    // plus 131 days of 86400 s equals 1242086400.
    EXPECT_EQ(a.pubdate, "1242086400");  // local (UTC) midnight of 2009-05-12
    EXPECT_EQ(a.duration, "185");
    // 3000000000 is past the range of a 32-bit int, so keeping it as text keeps it whole.
    EXPECT_EQ(a.refcounts, "3000000000");
    // Of two thumbnails, the first one is taken.
    EXPECT_EQ(a.thumbnail, "http://t/1.jpg");
    EXPECT_EQ(a.description, "line 1\nline 2");
    EXPECT_EQ(a.keyword_mask, 4);
    EXPECT_EQ(a.dl_flag, 0);
    const DataEntry& b = *page.entries[1];
    // The entry from another host stays in the list with every field empty.
    EXPECT_EQ(b.vid, "");
    EXPECT_EQ(b.title, "");
    EXPECT_EQ(b.pubdate, "");
    EXPECT_EQ(b.refcounts, "");
}

class NicoPage : public ::testing::Test {
protected:
    static wxString Item(const wxString& id, const wxString& title, bool withDate = true)
    {
        wxString item;
        // Leaving out the date paragraph makes the date list one shorter than the id list, which
        // CountMismatchAndEmptyPage relies on.
        if (withDate) item += "<p class=\"date\"><strong>09/05/12 10:00</strong> posted<br>\n";
        item += "<a href=\"watch/" + id + "\" class=\"t\"><img alt=\"" + title + "\" src=\"http://t/" + id +
                ".jpg\" class=\"img\"></a>\n";
        // The length "3:05" is read as 185 seconds, and "1,234,567" after the play label is read
        // with its commas removed.
        item += wxString("<div><strong>3:05</strong> length\n") + wxString(L"\u518D\u751F\uFF1A") +
                "<strong>1,234,567</strong></div>\n";
        return item;
    }
    ServerDefinedParam m_rules;
};

TEST_F(NicoPage, ListsReadIntoEntries)
{
    // The mask 2 is stamped on every entry; the page has two items with dates, so its lists agree.
    const NicoResultPage page = ReadNicoResultPage(Item("sm1", "One &amp; one") + Item("sm2", "Two"), m_rules, 2);
    ASSERT_TRUE(page.listsAgree);
    ASSERT_EQ(page.idCount, 2u);
    ASSERT_EQ(page.entries.size(), 2u);
    const DataEntry& e = *page.entries[0];
    EXPECT_EQ(e.vid, "sm1");
    EXPECT_EQ(e.title, "One &amp; one");
    EXPECT_EQ(e.thumbnail, "http://t/sm1.jpg");
    EXPECT_EQ(e.duration, "185");
    EXPECT_EQ(e.refcounts, "1234567");
    EXPECT_EQ(e.pubdate, "1242086400");
    EXPECT_EQ(e.description, "");
    EXPECT_EQ(e.keyword_mask, 2);
    EXPECT_EQ(page.entries[1]->vid, "sm2");
}

TEST_F(NicoPage, CountMismatchAndEmptyPage)
{
    // Two ids but only one date: the lists disagree, and no entry is built rather than dates being
    // paired with the wrong ids.
    const NicoResultPage mismatch = ReadNicoResultPage(Item("sm1", "a") + Item("sm2", "b", false), m_rules, 1);
    EXPECT_EQ(mismatch.idCount, 2u);
    EXPECT_FALSE(mismatch.listsAgree);
    EXPECT_TRUE(mismatch.entries.empty());

    // A page with no items gives a zero count and no entries.
    const NicoResultPage none = ReadNicoResultPage("<html>no results</html>", m_rules, 1);
    EXPECT_EQ(none.idCount, 0u);
    EXPECT_TRUE(none.entries.empty());
}
