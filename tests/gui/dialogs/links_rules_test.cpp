// The link rules file "rules.txt": choosing the rule for a page URL.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"
#include "ui/dialogs/dlgLinks.h"

using namespace testsupport;

namespace {

// Checks how dlgLinks::getRules picks a line of data/rules.txt for a page URL and splits it into
// site, mode, URL pattern and the remaining patterns. Each case writes a rules file into a fresh
// run folder. Choose then calls getRules and gathers its result flag and four outputs into a
// Chosen, and Joined flattens the pattern list into one string for comparison. getRulesFromLine is
// also tested on its own. The shipped rules are checked both as copied into the run folder and as
// fetched with curl from the fake update site.
struct Chosen {
    bool found = false;
    wxString site, mode, pattern;
    wxArrayString patterns;
};

// The fields start empty, so a case that expects empty values sees what getRules wrote or left
// untouched; the URL goes in as UTF-8.
Chosen Choose(const std::string& url)
{
    Chosen c;
    c.found = dlgLinks::getRules(wxString::FromUTF8(url), &c.site, &c.mode, &c.pattern, &c.patterns);
    return c;
}

// Writes the FF FE mark, then each UTF-16 unit low byte first: u'N' (0x004E) gives 0x4E then 0x00.
// Each char16_t is written as it stands, so text outside the basic plane would pass as its two
// surrogate units.
std::string Utf16LeWithBom(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Each entry goes in brackets, so [p1][p2] tells two patterns from one that holds both; an empty
// list gives empty text.
wxString Joined(const wxArrayString& list)
{
    wxString out;
    for (const auto& s : list) out += "[" + s + "]";
    return out;
}

}  // namespace

TEST(LinkRules, ChoosesTheRuleForAPageUrl)
{
    // pattern is the URL pattern, the third field; patterns is the rest of the line as Joined
    // renders it. The UTF-32 case is built with an explicit length of 36 because its bytes hold
    // NULs, which would end a plain C string early.
    struct Case {
        const char* name;
        std::string file;
        std::string url;
        const char* site;
        const char* mode;
        const char* pattern;
        const char* patterns;
    } cases[] = {
        {"first matching line", "Y\t0\t/a\tpa\nN\t0\t/b\tpb1\tpb2\n", "http://x/b", "N", "0", "/b", "[pb1][pb2]"},
        {"TAB runs and outer TABs collapse", "\tY\t\t0\t\t/a\t\tp1\t\t\tp2\t\n", "http://x/a", "Y", "0", "/a",
         "[p1][p2]"},
        {"Y TAB TAB 0: the mode is the second field", "Y\t\t0\n", "http://x/", "Y", "0", "", ""},
        {"no line matches: the last line's fields, carried over", "Y\t0\t/a\tpa\nN\n", "http://x/c", "N", "0", "/a",
         ""},
        {"a short line keeps the URL pattern before it", "Y\t0\t/nomatch\tpa\nYL\t-1\n", "http://x/q", "YL", "-1",
         "/nomatch", ""},
        {"a -1 line takes every URL that reaches it", "Y\t0\t/a\tpa\nN\t-1\t.\tpn\nYL\t0\t/b\tpb\n", "http://x/b",
         "N", "-1", ".", "[pn]"},
        {"an empty line ends the list", "Y\t0\t/a\tpa\n\nN\t0\t/b\tpb\n", "http://x/b", "Y", "0", "/a", "[pa]"},
        {"an empty first line: empty fields", "\nY\t0\t/a\tpa\n", "http://x/a", "", "", "", ""},
        {"empty file", "", "http://x/a", "", "", "", ""},
        {"CRLF line ends", "Y\t0\t/a\tpa\r\nN\t0\t/b\tpb\r\n", "http://x/b", "N", "0", "/b", "[pb]"},
        {"CR line ends", "Y\t0\t/a\tpa\rN\t0\t/b\tpb\r", "http://x/b", "N", "0", "/b", "[pb]"},
        {"CRLF blank line ends the list", "Y\t0\t/a\tpa\r\n\r\nN\t0\t/b\tpb\r\n", "http://x/b", "Y", "0", "/a", "[pa]"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFY\t0\t/a\tpa\n", "http://x/a", "Y", "0", "/a", "[pa]"},
        {"UTF-16 with byte-order mark", Utf16LeWithBom(u"N\t0\t/\u52d5\tp\u753b\n"),
         "http://x/\xe5\x8b\x95", "N", "0", "/\xe5\x8b\x95", "[p\xe7\x94\xbb]"},
        {"invalid UTF-8 becomes U+FFFD", "Y\t0\t/a\tp\xFF\n", "http://x/a", "Y", "0", "/a", "[p\xEF\xBF\xBD]"},
        {"UTF-32LE, code point above U+10FFFF",
         std::string("\xFF\xFE\0\0N\0\0\0\t\0\0\0" "0\0\0\0\t\0\0\0/\0\0\0\t\0\0\0\0\0\x11\0\n\0\0\0", 36),
         "http://x/", "N", "0", "/", "[\xEF\xBF\xBD]"},
        {"a pattern that only matches empty text chooses nothing", "Y\t0\t^\tpa\nN\t0\t/b\tpb\n", "http://x/c", "N",
         "0", "/b", "[pb]"},
        {"an invalid pattern chooses nothing", "Y\t0\t(\tpa\nN\t-1\t.\tpn\n", "http://x/(", "N", "-1", ".", "[pn]"},
    };
    // found is expected true in every case, even for an empty file or when no line matches the
    // URL; only a missing file gives false.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run folder for each case, so no case reads another case's rules.txt.
        ScopedRunDir run;
        WriteFile(run.File("data/rules.txt"), c.file);
        Chosen chosen = Choose(c.url);
        EXPECT_TRUE(chosen.found);
        EXPECT_EQ(chosen.site, wxString::FromUTF8(c.site));
        EXPECT_EQ(chosen.mode, wxString::FromUTF8(c.mode));
        EXPECT_EQ(chosen.pattern, wxString::FromUTF8(c.pattern));
        EXPECT_EQ(Joined(chosen.patterns), wxString::FromUTF8(c.patterns));
    }
}

TEST(LinkRules, MissingFileGivesNoRule)
{
    ScopedRunDir run;
    EXPECT_FALSE(Choose("http://x/a").found);
}

TEST(LinkRules, OneLineSplitsIntoFreshFields)
{
    wxString site = "old", mode = "old", pattern = "old";
    wxArrayString patterns;
    patterns.Add("old");
    // A line without any TAB still succeeds. The stale "old" values become empty and the list is
    // emptied, so the fields are reset for each line, not kept.
    EXPECT_TRUE(dlgLinks::getRulesFromLine("N", &site, &mode, &pattern, &patterns));
    EXPECT_EQ(site, "N");
    EXPECT_EQ(mode, "");
    EXPECT_EQ(pattern, "");
    EXPECT_TRUE(patterns.empty());
    // The doubled TAB collapses, so 1 lands in mode instead of an empty field.
    EXPECT_TRUE(dlgLinks::getRulesFromLine("YL\t\t1\t/u\tp1\tp2", &site, &mode, &pattern, &patterns));
    EXPECT_EQ(site + "|" + mode + "|" + pattern + "|" + Joined(patterns), "YL|1|/u|[p1][p2]");
}

// The rules that ship with the program sort pages of both sites by path and
// end with generic lines.
TEST(LinkRules, ShippedRulesSortPagesByPath)
{
    // The empty URL in the last case still gets the generic Y line with mode -1.
    struct Case {
        const char* url;
        const char* site;
        const char* mode;
    } cases[] = {
        {"http://www.yt.localhost:8080/feed/subscriptions", "YL", "0"},
        {"https://www.youtube.com/results?search_query=cats", "Y", "0"},
        {"http://page.localhost/results?search_query=x", "Y", "0"},
        {"https://www.youtube.com/playlist?list=PL1", "Y", "0"},
        {"http://www.nicovideo.jp/my/mylist", "NL", "0"},
        {"http://www.nicovideo.jp/mylist/123", "N", "0"},
        {"http://www.nicovideo.jp/tag/music", "N", "0"},
        {"http://page.localhost/links.html", "Y", "-1"},
        {"", "Y", "-1"},
    };
    ScopedRunDir run;
    WriteFile(run.File("data/rules.txt"), ReadFile(RunDir() + "/rules.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Chosen chosen = Choose(c.url);
        ASSERT_TRUE(chosen.found);
        EXPECT_EQ(chosen.site, c.site);
        EXPECT_EQ(chosen.mode, c.mode);
    }
    // The file ends with "-1" lines: one for each site.
    std::string text = ReadFile(RunDir() + "/rules.txt");
    // The leading newline makes each match the start of a line, not text inside a field.
    EXPECT_NE(text.find("\nY\t-1\t"), std::string::npos);
    EXPECT_NE(text.find("\nN\t-1\t"), std::string::npos);
    wxString site, mode, pattern;
    wxArrayString patterns;
    // Trim drops trailing whitespace first, so a final newline does not leave AfterLast with empty
    // text.
    wxString last = wxString::FromUTF8(text).Trim().AfterLast('\n');
    dlgLinks::getRulesFromLine(last, &site, &mode, &pattern, &patterns);
    EXPECT_EQ(mode, "-1");
}

// The copy the update server gives: the same rules; what follows its empty
// line is never read.
TEST(LinkRules, ServedRulesReadLikeTheShippedOnes)
{
    FakeSite site;
    ScopedRunDir run;
    wxString out, err;
    wxString url = wxString::Format("http://update.localhost:%d/pellavo/dl/pellavo2-update/rules.txt", site.HttpPort());
    // The command must exit with 0; -s keeps curl from printing progress.
    ASSERT_EQ(SyncExecute("curl -s -o data/rules.txt " + QuoteSingle(url), &out, &err), 0);
    std::string served = ReadFile(run.File("data/rules.txt"));
    std::string shipped = ReadFile(RunDir() + "/rules.txt");
    // compare gives 0 only when the served text begins with the whole shipped text, byte for byte.
    EXPECT_EQ(served.compare(0, shipped.size(), shipped), 0);
    EXPECT_NE(served.find("\n\n#"), std::string::npos);
    Chosen chosen = Choose("http://www.nicovideo.jp/my/mylist");
    EXPECT_EQ(chosen.site, "NL");
    chosen = Choose("http://anything.localhost/");
    // Site and mode are joined so that one comparison checks both: an address that no earlier line
    // matches gets Y with -1.
    EXPECT_EQ(chosen.site + chosen.mode, "Y-1");
}
