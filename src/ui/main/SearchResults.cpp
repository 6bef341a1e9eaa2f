#include "ui/main/SearchResults.h"

#include <cstdlib>

#include <wx/combobox.h>
#include <wx/datetime.h>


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
    const wxDateTime when(static_cast<time_t>(LeadingNumber(pubdate)));
    if (!when.IsValid()) return wxString();
    return when.Format("%y/%m/%d", wxDateTime::Local);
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

void RememberSearchText(wxComboBox* combo, const wxString& text)
{
    for (unsigned i = 1; i < combo->GetCount(); ++i) {
        if (combo->GetString(i).IsSameAs(text, false)) {
            combo->Delete(i);
            break;
        }
    }
    combo->Insert(text, combo->GetCount() > 0 ? 1 : 0);
    combo->SetValue(text);
}
