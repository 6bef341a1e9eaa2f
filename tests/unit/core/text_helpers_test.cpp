// Text, time and path helpers, and the version record.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <ctime>

#include "core/AppVersion.h"
#include "core/OnigRegex.h"
#include "core/OsInfo.h"
#include "core/TextHelpers.h"

namespace {

struct Pair {
    const wchar_t* in;
    const char* out;
};

// Sets TZ for one scope and calls tzset so that local-time conversions see the zone. The
// destructor restores UTC rather than the earlier value, so the other tests take UTC as the
// baseline.
class ScopedTZ {
public:
    explicit ScopedTZ(const char* tz) { setenv("TZ", tz, 1), tzset(); }
    ~ScopedTZ() { setenv("TZ", "UTC", 1), tzset(); }
};

}  // namespace

TEST(URLEncode, Table)
{
    // Spaces become plus signs, multibyte characters are percent-encoded byte by byte with
    // upper-case hex, the unreserved marks pass through, the reserved ones are escaped, and empty
    // input stays empty.
    const Pair cases[] = {
        {L"a b", "a+b"},
        {L"\u3042", "%E3%81%82"},
        {L"-_.!~*'()", "-_.!~*'()"},
        {L"a&b=c/d?", "a%26b%3Dc%2Fd%3F"},
        {L"\u3000", "%E3%80%80"},
        {L"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(URLEncode(c.in), c.out) << wxString(c.in);
}

TEST(TimeHelpers, TimeStringShape)
{
    wxString now = get_time_string();
    // The pattern is anchored and its one group spans all of it, so the capture equals the whole
    // string only when that string has exactly the underscore-joined date-and-time shape.
    EXPECT_EQ(OnigRegGetMatch("^([0-9]{4}_[0-9]{2}_[0-9]{2}_[0-9]{2}_[0-9]{2}_[0-9]{2})$", now, 1), now);
}

TEST(TimeHelpers, DateToLocalMidnight)
{
    // A two-digit year counts as 20xx: 2009-03-15 is 73 days after 2009-01-01 (1230768000), and
    // 1230768000 + 73 * 86400 = 1237075200.
    EXPECT_EQ(TimeString2UnixTime("09-03-15"), "1237075200");  // UTC
    {
        // A summer date in a zone with daylight saving: midnight is 22:00 UTC.
        ScopedTZ tz("Europe/Berlin");
        EXPECT_EQ(TimeString2UnixTime("09-07-01"), "1246399200");
        // Winter midnight in this zone is one hour ahead of UTC: 1230768000 - 3600.
        EXPECT_EQ(TimeString2UnixTime("09-01-01"), "1230764400");
    }
}

TEST(TimeHelpers, MinutesAndSeconds)
{
    // Colon forms read as minutes and seconds, for example 3 * 60 + 5 = 185, and empty text gives
    // 0.
    const Pair cases[] = {{L"3:05", "185"}, {L"45", "245"}, {L"12:00", "720"}, {L"7", "0"}, {L"", "0"},
                          {L"1\u520630\u79D2", "90"}};
    for (const auto& c : cases) EXPECT_EQ(JaSecond2Second(c.in), c.out) << wxString(c.in);
}

// Long runs of digits from a search page are read bounded: no overflow
// (the sanitizer build checks it), a far date or a large length instead.
TEST(TimeHelpers, LongRunsOfDigitsNeverOverflow)
{
    const std::string many(400, '9');
    // Digits are read up to a cap: 400 nines stop at 1000, reading ends at the first non-digit,
    // and no leading digit or a start past the end gives 0.
    EXPECT_EQ(LeadingDigits(many, 0, 1000), 1000);
    EXPECT_EQ(LeadingDigits("12x34", 0, 1000), 12);
    EXPECT_EQ(LeadingDigits("x12", 0, 1000), 0);
    EXPECT_EQ(LeadingDigits("12", 5, 1000), 0);
    // The cap applies before any overflow, so LLONG_MAX and the value one past it both give
    // LLONG_MAX.
    EXPECT_EQ(LeadingDigits("9223372036854775807", 0, LLONG_MAX), LLONG_MAX);
    EXPECT_EQ(LeadingDigits("9223372036854775808", 0, LLONG_MAX), LLONG_MAX);

    for (const std::string& date : {many, many + "-01-01", "09-" + many + "-" + many, std::string("2147483647-2147483647-1")}) {
        long long seconds = 0;
        EXPECT_TRUE(TimeString2UnixTime(date).ToLongLong(&seconds)) << date;
        // Far beyond the years the grid shows, or -1 when the system
        // cannot express the date at all.
        EXPECT_TRUE(seconds == -1 || seconds > 253402300799LL) << date << ": " << seconds;
    }
    EXPECT_EQ(JaSecond2Second(wxString(many) + ":" + wxString(many)), "61000000000000");  // 1e12 * 60 + 1e12
    // Each field is capped at 1e12, so 2 minutes and a huge seconds field give 2 * 60 + 1e12.
    EXPECT_EQ(JaSecond2Second("2:" + many), "1000000000120");
}

TEST(PathHelpers, Separators)
{
    // AddSep appends a slash only when one is missing, so an empty path becomes the root;
    // RemoveSep strips one trailing slash, so the root becomes empty.
    EXPECT_EQ(AddSep("/a"), "/a/");
    EXPECT_EQ(AddSep("/a/"), "/a/");
    EXPECT_EQ(AddSep(""), "/");
    EXPECT_EQ(RemoveSep("/a/"), "/a");
    EXPECT_EQ(RemoveSep("/a"), "/a");
    EXPECT_EQ(RemoveSep("/"), "");
    EXPECT_EQ(RemoveSep(""), "");
}

TEST(PathHelpers, CommandName)
{
    // The name is the last path component of the first word, with any extension removed.
    EXPECT_EQ(GetCommandNameFromPath("./cores_macosx/ffmpeg -i in.flv out.mp4"), "ffmpeg");
    EXPECT_EQ(GetCommandNameFromPath("./Snap -i x"), "Snap");
    EXPECT_EQ(GetCommandNameFromPath("tool.sh"), "tool");
}

TEST(AppVersionTest, Forms)
{
    AppVersion v(1, 3, 3);
    EXPECT_EQ(v.GetString(), "1.3.3");
    EXPECT_EQ(v.GetRegString(), "1_3_3");
    AppVersion w(1, 3, 0);
    // The short form drops a zero third part, while the registry form keeps all three parts joined
    // by underscores.
    EXPECT_EQ(w.GetString(), "1.3");
    EXPECT_EQ(w.GetRegString(), "1_3_0");
    EXPECT_EQ(w.GetBuildString(), "");
    w.SetBuildString("001");
    EXPECT_EQ(w.GetBuildString(), "001");
}

TEST(OsInfo, ReleaseNumbers)
{
    long a, b, c;
    // Only the leading dotted numbers are read and the rest of the release is ignored; a missing
    // third part gives 0.
    OS_INFO::ParseRelease("6.1.0-18-amd64", &a, &b, &c);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 0);
    OS_INFO::ParseRelease("5.15", &a, &b, &c);
    EXPECT_EQ(c, 0);
    OS_INFO::GetVersion(&a, &b, &c);
    EXPECT_GT(a, 0);
    EXPECT_FALSE(MacCPU().empty());
    EXPECT_FALSE(MacCPU().EndsWith("\n"));
}

TEST(Utf8Cleaning, DropsInvalidSequences)
{
    // Invalid bytes are dropped and their valid neighbours kept; a sequence cut short at the end
    // leaves nothing.
    EXPECT_EQ(DropInvalidUtf8("a\xFF" "b"), "ab");
    EXPECT_EQ(DropInvalidUtf8("\xC3\xA9"), "\xC3\xA9");
    EXPECT_EQ(DropInvalidUtf8("\xED\xA0\x80x"), "x");      // a surrogate
    EXPECT_EQ(DropInvalidUtf8("\xC0\xAFy"), "y");          // overlong
    EXPECT_EQ(DropInvalidUtf8("\xE3\x81"), "");            // cut short
}
