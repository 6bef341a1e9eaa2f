// The search page's texts, counts and keyword history.
#include <gtest/gtest.h>

#include <vector>

#include <wx/combobox.h>
#include <wx/frame.h>

#include "ui/main/SearchResults.h"

TEST(SearchPageTexts, ViewCount)
{
    struct Case {
        const char* count;
        const char* shown;
    };
    const Case cases[] = {
        {"999", "999"},   {"1000", "1K"},     {"1999", "1K"}, {"12345", "12K"}, {"999999", "999K"},
        {"3000000000", "3000000K"}, {"", "0"}, {"0", "0"},   {"abc", "0"},     {"42 views", "42"},
    };
    for (const Case& c : cases) EXPECT_EQ(ViewCountText(c.count), c.shown) << c.count;
}

TEST(SearchPageTexts, DateIsYearMonthDay)
{
    // Tests run with TZ=UTC.
    EXPECT_EQ(GridDateText("1242086400"), "09/05/12");
    EXPECT_EQ(GridDateText("1242172799"), "09/05/12");
    EXPECT_EQ(GridDateText(""), "70/01/01");
}

TEST(SearchPageTexts, AutoSelectCounts)
{
    struct Case {
        int position;
        int length;
        int marked;
    };
    const Case cases[] = {
        {0, 12, 0},  {1, 12, 1},   {2, 12, 3},   {4, 12, 10},  {5, 3, 3},      {10, 5000, 1000},
        {5, 0, 0},   {16, 12, 0},  {11, 100, 1}, {60, 12, 6},  {109, 100, 99}, {110, 12, 12},
        {-1, 12, 0}, {200, 12, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoSelectCount(c.position, c.length), c.marked) << c.position << " of " << c.length;
}

TEST(SearchPageHistory, SearchedTextMovesToTheTop)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "history");
    auto* combo = new wxComboBox(frame, wxID_ANY);
    combo->Append("(Clean History)");
    combo->Append("newest");
    combo->Append("Cats");
    combo->Append("oldest");
    auto items = [&] {
        std::vector<wxString> all;
        for (unsigned i = 0; i < combo->GetCount(); ++i) all.push_back(combo->GetString(i));
        return all;
    };

    // A text that differs only in case replaces the old item at position 1.
    RememberSearchText(combo, "cats");
    EXPECT_EQ(items(), (std::vector<wxString>{"(Clean History)", "cats", "newest", "oldest"}));
    EXPECT_EQ(combo->GetValue(), "cats");

    RememberSearchText(combo, "fresh");
    EXPECT_EQ(items(), (std::vector<wxString>{"(Clean History)", "fresh", "cats", "newest", "oldest"}));

    // Typing the sentinel's text never replaces the sentinel.
    RememberSearchText(combo, "(clean history)");
    EXPECT_EQ(items()[0], "(Clean History)");
    EXPECT_EQ(items()[1], "(clean history)");
    EXPECT_EQ(combo->GetCount(), 6u);
    frame->Destroy();
}
