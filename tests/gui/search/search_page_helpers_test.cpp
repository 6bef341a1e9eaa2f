// The search page's texts, counts and keyword history.
#include <gtest/gtest.h>

#include <vector>

#include <wx/combobox.h>
#include <wx/frame.h>

#include "TestSupport.h"
#include "engine/KeywordDB.h"
#include "ui/main/KeywordHistoryBox.h"
#include "ui/main/SearchResults.h"

// Thousands are cut, not rounded (1999 shows 1K), leading digits are read up to the first
// non-digit ("42 views" shows 42), text with no leading digits shows 0, and 3000000000, past a
// 32-bit int, still shows 3000000K.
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
    // Both stamps fall on the same UTC day, 86399 seconds apart, so the first and last second of a
    // day print alike.
    EXPECT_EQ(GridDateText("1242172799"), "09/05/12");
    EXPECT_EQ(GridDateText(""), "70/01/01");
    // A stored date outside the years 1970 to 9999 shows no date.
    struct Case {
        const char* pubdate;
        const char* shown;
    };
    // 253402300799 is the last second of year 9999; one second more, or any negative stamp, gives
    // an empty text.
    const Case cases[] = {
        {"253402300799", "99/12/31"},      {"253402300800", ""}, {"67768036191676800", ""},
        {"99999999999999999999999", ""},   {"-1", ""},           {"-9223372036854775808", ""},
        {"0", "70/01/01"},
    };
    for (const Case& c : cases) EXPECT_EQ(GridDateText(c.pubdate), c.shown) << c.pubdate;
}

TEST(SearchPageTexts, AutoSelectCounts)
{
    struct Case {
        int position;
        int length;
        int marked;
    };
    // From position 11 on, the cases fit (position − 10) percent of the length, rounded down: 60
    // of 12 is 50 percent, 6 rows, and 16 of 12 is 0.72, so none. Lower positions give fixed
    // counts, capped at the length (5 of 3 gives 3), and -1 gives 0.
    const Case cases[] = {
        {0, 12, 0},  {1, 12, 1},   {2, 12, 3},   {4, 12, 10},  {5, 3, 3},      {10, 5000, 1000},
        {5, 0, 0},   {16, 12, 0},  {11, 100, 1}, {60, 12, 6},  {109, 100, 99}, {110, 12, 12},
        {-1, 12, 0}, {200, 12, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoSelectCount(c.position, c.length), c.marked) << c.position << " of " << c.length;
}

// Each test gets a frame holding a combobox, plus a run folder that the history file is written
// into.
class SearchPageHistory : public ::testing::Test {
protected:
    SearchPageHistory()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "history");
        m_box = new wxComboBox(m_frame, wxID_ANY);
    }
    // Destroying the frame also takes its child box with it.
    ~SearchPageHistory() override { m_frame->Destroy(); }

    std::vector<wxString> Items() const
    {
        std::vector<wxString> all;
        for (unsigned i = 0; i < m_box->GetCount(); ++i) all.push_back(m_box->GetString(i));
        return all;
    }
    // The file lists keywords oldest first; the box shows them newest first, below the "(Clean
    // History)" item at index 0.
    void WriteHistory(const std::string& oldestFirst) { testsupport::WriteFile("data/keyword-utf8.txt", oldestFirst); }

    testsupport::ScopedRunDir m_run;
    wxFrame* m_frame;
    wxComboBox* m_box;
};

TEST_F(SearchPageHistory, TheBoxShowsTheHistoryAndFollowsIt)
{
    WriteHistory("oldest\nCats\nnewest\n");
    // Made only after WriteHistory, so the file is already in place when the store is created.
    KeywordDB history;
    ShowKeywordHistory(m_box, history);
    EXPECT_EQ(Items(), (std::vector<wxString>{"(Clean History)", "newest", "Cats", "oldest"}));
    EXPECT_EQ(m_box->GetValue(), "newest");

    // A text that differs only in case replaces the old item at position 1.
    RememberKeyword(m_box, history, "cats");
    EXPECT_EQ(Items(), (std::vector<wxString>{"(Clean History)", "cats", "newest", "oldest"}));
    EXPECT_EQ(m_box->GetValue(), "cats");

    RememberKeyword(m_box, history, "fresh");
    EXPECT_EQ(Items(), (std::vector<wxString>{"(Clean History)", "fresh", "cats", "newest", "oldest"}));

    // Typing the sentinel's text never replaces the sentinel.
    RememberKeyword(m_box, history, "(clean history)");
    EXPECT_EQ(Items()[0], "(Clean History)");
    EXPECT_EQ(Items()[1], "(clean history)");
    EXPECT_EQ(m_box->GetCount(), 6u);
    // Six items are the sentinel plus five keywords, while the store holds five: the sentinel row
    // is never part of the store.
    EXPECT_EQ(history.Keywords().size(), 5u);

    CleanKeywordHistory(m_box, history);
    EXPECT_EQ(Items(), (std::vector<wxString>{"(Clean History)"}));
    EXPECT_EQ(m_box->GetValue(), "");
    EXPECT_TRUE(history.Keywords().empty());
}

TEST_F(SearchPageHistory, ALongHistoryShowsItsNewestAndKeepsAll)
{
    std::string file;
    // The history is 100 keywords longer than the box shows, so the oldest 100 are only in the
    // store.
    const int total = static_cast<int>(kHistoryBoxKeywords) + 100;
    for (int i = 0; i < total; ++i) file += "k" + std::to_string(i) + "\n";
    WriteHistory(file);
    KeywordDB history;
    ShowKeywordHistory(m_box, history);
    ASSERT_EQ(m_box->GetCount(), kHistoryBoxKeywords + 1);
    EXPECT_EQ(m_box->GetString(1), wxString::Format("k%d", total - 1));
    // The last box item is the oldest one shown, which is kHistoryBoxKeywords back from the
    // newest.
    EXPECT_EQ(m_box->GetString(kHistoryBoxKeywords), wxString::Format("k%d", total - static_cast<int>(kHistoryBoxKeywords)));

    // A keyword beyond the box comes back at the top; the box stays as long.
    RememberKeyword(m_box, history, "k0");
    EXPECT_EQ(m_box->GetString(1), "k0");
    EXPECT_EQ(m_box->GetCount(), kHistoryBoxKeywords + 1);
    // One inside the box moves up.
    RememberKeyword(m_box, history, wxString::Format("k%d", total - 5));
    EXPECT_EQ(m_box->GetString(1), wxString::Format("k%d", total - 5));
    EXPECT_EQ(m_box->GetCount(), kHistoryBoxKeywords + 1);
    // After both moves, box items 1 onward still match the store's first entries, newest first.
    for (unsigned i = 1; i < m_box->GetCount(); ++i) EXPECT_EQ(m_box->GetString(i), history.Keywords()[i - 1]);
    EXPECT_EQ(history.Keywords().size(), static_cast<size_t>(total));
}
