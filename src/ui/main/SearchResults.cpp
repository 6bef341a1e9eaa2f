#include "ui/main/SearchResults.h"

#include <cstdlib>
#include <ctime>

namespace {

// The text's leading decimal number, as the C library reads it.
long long LeadingNumber(const wxString& text)
{
    return std::strtoll(text.utf8_str().data(), nullptr, 10);
}

// Marked counts of "Batch DL Select" positions 0..10.
const int kFixedCounts[] = {0, 1, 3, 5, 10, 25, 50, 100, 250, 500, 1000};
constexpr int kFixedPositions = static_cast<int>(sizeof(kFixedCounts) / sizeof(kFixedCounts[0]));

}  // namespace

wxString ViewCountText(const wxString& count)
{
    const long long n = LeadingNumber(count);
    if (n > 999) return wxString::Format("%lldK", n / 1000);
    return wxString::Format("%lld", n);
}

wxString GridDateText(const wxString& pubdate)
{
    // A day's margin either side for the local offset; the year decides.
    constexpr long long kFirst = -86400;                 // 1969-12-31 UTC
    constexpr long long kLast = 253402300799LL + 86400;  // 10000-01-01 UTC
    const long long seconds = LeadingNumber(pubdate);
    if (seconds < kFirst || seconds > kLast) return wxString();
    const time_t when = static_cast<time_t>(seconds);
    struct tm local;
    if (!localtime_r(&when, &local)) return wxString();
    const int year = local.tm_year + 1900;
    if (year < 1970 || year > 9999) return wxString();
    return wxString::Format("%02d/%02d/%02d", year % 100, local.tm_mon + 1, local.tm_mday);
}

int AutoSelectCount(int position, int viewLength)
{
    if (position < 0 || viewLength <= 0) return 0;
    // Position 11 is 1 percent, 110 all of the view.
    long long count = position < kFixedPositions ? kFixedCounts[position]
                                                 : (static_cast<long long>(position - 10) * viewLength) / 100;
    if (count > viewLength) count = viewLength;
    return static_cast<int>(count);
}
