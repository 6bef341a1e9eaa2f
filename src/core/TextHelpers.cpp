/*
 * Small text helpers: form-encoding, time stamps, bounded reading of digits for dates and lengths,
 * path separators, tool names and lossy UTF-8 cleaning. The date and length converters read their
 * fields through LeadingDigits, so any run of digits gives a capped value instead of an overflow.
 */
#include "core/TextHelpers.h"

#include <ctime>

#include <wx/filename.h>

#include "core/FileText.h"
#include "core/OnigRegex.h"

wxString URLEncode(const wxString& text)
{
    static const wxString kKept = "-_.!~*'()";
    wxString out;
    for (wxUniChar c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || kKept.Find(c) != wxNOT_FOUND) {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            // A character outside the kept set is written as its UTF-8 bytes: "é" has the bytes C3
            // A9 and gives "%C3%A9".
            const wxString one(c);
            // Each byte goes through unsigned char, so one of 0x80 or more prints as two hex
            // digits instead of a sign-extended value.
            const wxCharBuffer utf8 = one.utf8_str();
            for (size_t i = 0; i < utf8.length(); ++i)
                out += wxString::Format("%%%02X", static_cast<unsigned>(static_cast<unsigned char>(utf8.data()[i])));
        }
    }
    return out;
}

wxString get_time_string()
{
    time_t now = time(nullptr);
    struct tm local;
    // When the clock or the local-time conversion fails, zeros in the same shape are returned.
    if (now == static_cast<time_t>(-1) || !localtime_r(&now, &local)) return "0000_00_00_00_00_00";
    return wxString::Format("%04d_%02d_%02d_%02d_%02d_%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                            local.tm_hour, local.tm_min, local.tm_sec);
}

long long LeadingDigits(const wxString& text, size_t pos, long long limit)
{
    long long value = 0;
    for (size_t i = pos; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = static_cast<int>(text[i].GetValue() - '0');
        // Stops before value * 10 + digit can pass limit: with limit 1000000 and "9999999", the
        // value 999999 meets the digit 9, 999999 > 99999 holds, and 1000000 is returned.
        if (value > (limit - digit) / 10) return limit;
        value = value * 10 + digit;
    }
    return value;
}

namespace {

// A date field of a page: far beyond any calendar field, and small enough
// that the date arithmetic below cannot overflow an int.
constexpr long long kDateFieldLimit = 1000000;
// Minutes of a length: minutes * 60 + seconds stays far inside 64 bits.
constexpr long long kLengthFieldLimit = 1000000000000LL;

int NumberAt(const wxString& text, size_t pos)
{
    return static_cast<int>(LeadingDigits(text, pos, kDateFieldLimit));
}

}  // namespace

wxString TimeString2UnixTime(const wxString& date)
{
    // Zeroed, so hour, minute and second are 0 and the result is midnight; "24-05-07" gives the
    // year 2024, month 4 (May, counted from 0) and day 7.
    struct tm local = {};
    local.tm_year = 2000 + NumberAt(date, 0) - 1900;
    local.tm_mon = NumberAt(date, 3) - 1;
    local.tm_mday = NumberAt(date, 6);
    local.tm_isdst = -1;  // daylight saving left to the system
    return wxString::Format("%lld", static_cast<long long>(mktime(&local)));
}

wxString JaSecond2Second(const wxString& length)
{
    wxArrayString groups;
    int pos = 0;
    long long minutes = 0, seconds = 0;
    // Both stay 0 when the pattern finds no two runs of digits, so the text gives "0".
    if (OnigRegMatches("([0-9]+).*?([0-9]+)", length, &groups, &pos) == 0) {
        minutes = LeadingDigits(groups[1], 0, kLengthFieldLimit);
        seconds = LeadingDigits(groups[2], 0, kLengthFieldLimit);
    }
    return wxString::Format("%lld", minutes * 60 + seconds);
}

wxString AddSep(const wxString& path)
{
    return path.EndsWith("/") ? path : path + "/";
}

wxString RemoveSep(const wxString& path)
{
    return path.EndsWith("/") ? path.Left(path.length() - 1) : path;
}

wxString GetCommandNameFromPath(const wxString& command)
{
    wxString first = command.BeforeFirst(' ');
    return wxFileName(first).GetName();
}

std::string DropInvalidUtf8(const std::string& bytes)
{
    return EncodeUtf8(DecodeUtf8(bytes.data(), bytes.size(), BadUtf8::Drop));
}

wxString DecodeUtf8Lossy(const std::string& bytes)
{
    return DecodeUtf8(bytes.data(), bytes.size(), BadUtf8::Drop);
}
