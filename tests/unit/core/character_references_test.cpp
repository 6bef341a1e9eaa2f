// Character references of page and feed texts, decoded for showing and for
// file names.
#include <gtest/gtest.h>

#include "core/CharacterReferences.h"
#include "engine/CurlDownloader.h"

TEST(CharacterReferences, DecodesTheFiveNamesAndNumbersOnce)
{
    struct Case {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"a &lt; b &gt; c", "a < b > c"},
        {"&quot;q&quot; &apos;a&apos;", "\"q\" 'a'"},
        {"&#39;&#x27;&#X27;&#039;", "''''"},
        {"&#12354;&#x3042;&#x1F600;", "\xe3\x81\x82\xe3\x81\x82\xf0\x9f\x98\x80"},
        {"&#10;", "\n"},
        // One pass: a reference that an ampersand reference spells stays.
        {"&amp;lt; &amp;amp;", "&lt; &amp;"},
        {"&&amp;&", "&&&"},
        // References to no character.
        {"&#0;", "\xef\xbf\xbd"},
        {"&#xD800;&#xdfff;", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"&#x110000;", "\xef\xbf\xbd"},
        {"&#99999999999999999999999;", "\xef\xbf\xbd"},
        {"&#x10FFFF;", "\xf4\x8f\xbf\xbf"},
        // Not complete references: kept as they stand.
        {"&", "&"},
        {"&amp", "&amp"},
        {"&AMP;", "&AMP;"},
        {"&nbsp; &foo;", "&nbsp; &foo;"},
        {"&#;", "&#;"},
        {"&#x;", "&#x;"},
        {"&#12", "&#12"},
        {"&#12a;", "&#12a;"},
        {"&#xZZ;", "&#xZZ;"},
        {"&#", "&#"},
        {"&#x", "&#x"},
        {"&# 39;", "&# 39;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeCharacterReferences(wxString::FromUTF8(c.text)), wxString::FromUTF8(c.decoded)) << c.text;
}

// A title from a page becomes a file name: decoded first, then the
// safe-title rule replaces its eleven characters and control characters.
TEST(CharacterReferences, SafeTitleRuleAppliesAfterDecoding)
{
    struct Case {
        const char* title;
        const char* name;
    } cases[] = {
        {"Tom &amp; Jerry", "Tom_&_Jerry"},
        {"a &lt; b &gt; c", "a___b___c"},
        {"&quot;x&quot;&#39;&#47;&#92;&#124;", "_x_____"},
        {"line&#10;feed&#x7F;", "line_feed_"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurlDownloader::ReplaceSafeVideoTitle(DecodeCharacterReferences(wxString::FromUTF8(c.title))),
                  wxString::FromUTF8(c.name))
            << c.title;
}
