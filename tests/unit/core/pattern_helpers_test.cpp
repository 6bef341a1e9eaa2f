// Pattern helpers: matching runs on characters, never on narrowed bytes.
#include <gtest/gtest.h>

#include "core/OnigRegex.h"

TEST(OnigRegex, NonLatinCharacterIsNotItsLowByte)
{
    // U+3042's low byte is 0x42 ("B"); U+5C22's is 0x22 ('"').
    EXPECT_EQ(OnigRegGetMatch(L"(\u3042)", "B", 1), "");
    EXPECT_EQ(OnigRegGetMatch("(B)", L"\u3042", 1), "");
    wxString page = L"<input value=\"a\u5C22b\">";
    // The capture runs to the real closing quote, keeping the character whose low byte equals a
    // quote.
    EXPECT_EQ(OnigRegGetMatch("value=\"(.*?)\"", page, 1), wxString(L"a\u5C22b"));
    EXPECT_EQ(OnigRegGetMatch(L"(\u3042+)", L"x\u3042\u3042y", 1), wxString(L"\u3042\u3042"));
}

TEST(OnigRegex, DotMatchesNewlineAndAnchorsAreLineWise)
{
    EXPECT_EQ(OnigRegGetMatch("<title>(.*?)</title>", "<title>two\nlines</title>", 1), "two\nlines");
    wxArrayString out;
    // ^ matches at the start of each line, so there is one match per line, two in all.
    EXPECT_EQ(OnigRegGetMatch_all("^.*?([0-9]+)", "a 10\nb 20", 1, &out), 2);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "10");
    EXPECT_EQ(out[1], "20");
}

TEST(OnigRegex, ClassesAreAscii)
{
    // A full-width digit is not a \d, nor a word character.
    EXPECT_EQ(OnigRegGetMatch("(\\d+)", L"\uFF11\uFF12", 1), "");
    // \w takes only ASCII letters, so the single t between the two accented letters is the match.
    EXPECT_EQ(OnigRegGetMatch("(\\w+)", L"\u00E9t\u00E9", 1), "t");
}

TEST(OnigRegex, EmptyMatchesEndAndCountEveryPosition)
{
    wxArrayString out;
    // The empty match counts at each of the 3 positions, 0, 1 and 2, including the end of the
    // text.
    EXPECT_EQ(OnigRegGetMatch_all("x*", "ab", 0, &out), 3);
    for (const auto& s : out) EXPECT_TRUE(s.empty());
}

TEST(OnigRegex, BadPatternGivesNothing)
{
    wxArrayString out;
    EXPECT_EQ(OnigRegGetMatch("(abc", "abc", 0), "");
    EXPECT_EQ(OnigRegGetMatch_all("(abc", "abc", 0, &out), 0);
    wxArrayString groups;
    groups.Add("kept");
    int pos = 0;
    // A bad pattern gives -1 and leaves the groups and the position untouched.
    EXPECT_EQ(OnigRegMatches("(abc", "abc", &groups, &pos), -1);
    EXPECT_EQ(groups[0], "kept");
    EXPECT_EQ(pos, 0);
}

TEST(OnigRegex, GroupsOffsetsAndMissingGroups)
{
    wxArrayString groups;
    int pos = 0;
    // pos is where searching starts and is moved to the end of the match; group 0 is the whole
    // match and the group that did not take part is empty.
    ASSERT_EQ(OnigRegMatches("(a)|(b)", "xb", &groups, &pos), 0);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], "b");
    EXPECT_EQ(groups[1], "");
    EXPECT_EQ(groups[2], "b");
    EXPECT_EQ(pos, 2);
    // From the end of the text only an empty match is possible.
    EXPECT_EQ(OnigRegMatches("b", "xb", &groups, &pos), -1);
    EXPECT_EQ(OnigRegMatches("$", "xb", &groups, &pos), 0);
    // A group number beyond those in the pattern gives an empty string.
    EXPECT_EQ(OnigRegGetMatch("(a)", "a", 5), "");
}

TEST(PlacesText, ShortestBetweenPatterns)
{
    // The text between the first start pattern and the nearest end pattern after it.
    EXPECT_EQ(places_text("<b>one</b><b>two</b>", "<b>", "</b>"), "one");
    EXPECT_EQ(places_text("none here", "<b>", "</b>"), "");
}
