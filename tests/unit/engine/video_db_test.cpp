// The search-result store: merging, the views, the ten orders, and the file
// with hostile titles and in its first form.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/VideoDB.h"

namespace {

using testsupport::ReadFile;
using testsupport::ScopedRunDir;
using testsupport::WriteFile;

DataEntry* Make(const char* vid, int mask, const char* title = "", const char* pubdate = "", const char* refcounts = "",
                const char* duration = "", int dl = 0)
{
    auto* e = new DataEntry;
    e->vid = vid;
    e->keyword_mask = mask;
    e->title = wxString::FromUTF8(title);
    e->pubdate = pubdate;
    e->refcounts = refcounts;
    e->duration = duration;
    e->dl_flag = dl;
    return e;
}

std::string ViewIds(const VideoDB& db)
{
    std::string ids;
    for (const DataEntry* e : db.retDataList) ids += e->vid.ToStdString();
    return ids;
}

TEST(VideoDBTest, AddEntryTakesNewIdsAndMergesKnownOnes)
{
    VideoDB db;
    EXPECT_EQ(db.AddEntry(Make("a", 1, "first")), 0);
    EXPECT_EQ(db.GetHashMapCounts(), 1);

    DataEntry* again = Make("a", 4, "second");
    EXPECT_EQ(db.AddEntry(again), 4);  // not taken: stays ours
    EXPECT_EQ(db.FindEntry("a")->keyword_mask, 5);
    EXPECT_EQ(db.FindEntry("a")->title, "first");
    delete again;

    DataEntry* zero = Make("a", 0, "third");
    EXPECT_EQ(db.AddEntry(zero), 0);
    EXPECT_EQ(db.FindEntry("a")->keyword_mask, 5);
    EXPECT_EQ(db.GetHashMapCounts(), 1);
    delete zero;

    EXPECT_EQ(db.AddEntry(Make("A", 2)), 0);  // ids are case-sensitive
    EXPECT_EQ(db.GetHashMapCounts(), 2);
    EXPECT_EQ(db.AddEntry(nullptr), 0);
}

TEST(VideoDBTest, ManyIdsAreAllFound)
{
    VideoDB db;
    for (int i = 0; i < 5000; ++i) db.AddEntry(Make(wxString::Format("v%d", i).c_str(), 1));
    for (int i = 0; i < 5000; i += 7) {
        DataEntry* again = Make(wxString::Format("v%d", i).c_str(), 2);
        EXPECT_EQ(db.AddEntry(again), 2);
        delete again;
    }
    ASSERT_EQ(db.GetHashMapCounts(), 5000);
    for (int i = 0; i < 5000; ++i) {
        const DataEntry* e = db.FindEntry(wxString::Format("v%d", i));
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->keyword_mask, i % 7 == 0 ? 3 : 1);
    }
    EXPECT_EQ(db.FindEntry("v5000"), nullptr);
    db.DeleteAllData();
    EXPECT_EQ(db.FindEntry("v1"), nullptr);
    EXPECT_EQ(db.AddEntry(Make("v1", 1)), 0);
    EXPECT_NE(db.FindEntry("v1"), nullptr);
}

TEST(VideoDBTest, ViewsFilterByKeywordMask)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> entries;
        int mode, keywords;
        std::string view;
    };
    const std::vector<Case> cases = {
        {"AND keeps what every keyword found", {{"x", 3}, {"y", 2}}, 1, 2, "x"},
        {"default keeps all", {{"x", 3}, {"y", 2}}, 0, 2, "xy"},
        {"OR keeps all", {{"x", 3}, {"y", 2}}, 2, 2, "xy"},
        {"AND hides a gap in the mask", {{"x", 5}, {"y", 7}}, 1, 3, "y"},
        {"AND with 32 keywords wants every bit", {{"x", -1}, {"y", 0x7FFFFFFF}}, 1, 32, "x"},
        {"AND with more than 32 keywords stops at 32 bits", {{"x", -1}, {"y", 3}}, 1, 40, "x"},
        {"store order is insertion order", {{"c", 1}, {"a", 1}, {"b", 1}}, 0, 1, "cab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VideoDB db;
        for (const auto& [vid, mask] : c.entries) db.AddEntry(Make(vid, mask));
        EXPECT_EQ(db.HashMap2List(c.mode, c.keywords), static_cast<int>(c.view.size()));
        EXPECT_EQ(ViewIds(db), c.view);
        EXPECT_EQ(db.GetListCounts(), static_cast<int>(c.view.size()));
    }
}

TEST(VideoDBTest, EveryOrderSortsStablyWithEqualKeys)
{
    VideoDB db;
    //                vid  mask title pubdate refcounts      duration dl
    db.AddEntry(Make("A", 1, "b", "100", "5", "30", 1));
    db.AddEntry(Make("B", 1, "B", "300", "5", "10", 0));
    db.AddEntry(Make("C", 1, "a", "200", "9000000000", "30", 1));
    db.AddEntry(Make("D", 1, "b", "", "5", "10", 0));
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "ACBD"},   // DL ASC: selected first
        {1, "BDAC"},   // DL DESC: unselected first
        {2, "BCAD"},   // DATE ASC: newest first; "" reads as 0
        {3, "DACB"},   // DATE DESC: oldest first
        {4, "CABD"},   // REF ASC: most views first (64-bit counts)
        {5, "ABDC"},   // REF DESC: fewest first
        {6, "ACBD"},   // SEC ASC: longest first
        {7, "BDAC"},   // SEC DESC: shortest first
        {8, "ADCB"},   // TITLE ASC: titles descending
        {9, "BCAD"},   // TITLE DESC: titles ascending, by character code
        {10, "ABCD"},  // anything else leaves the view alone
        {-1, "ABCD"},
    };
    for (const auto& [order, expected] : cases) {
        SCOPED_TRACE(order);
        db.HashMap2List(0, 1);
        db.SortResultList(order);
        EXPECT_EQ(ViewIds(db), expected);
    }
}

TEST(VideoDBTest, ComparatorsGiveARealOrdering)
{
    DataEntry a, b;
    a.pubdate = b.pubdate = "7";
    a.title = b.title = "same";
    const DataEntry* pa = &a;
    const DataEntry* pb = &b;
    for (auto compare : {listcompare_dl_flag_asc, listcompare_dl_flag_desc, listcompare_pubdate_asc,
                         listcompare_pubdate_desc, listcompare_refcounts_asc, listcompare_refcounts_desc,
                         listcompare_duration_asc, listcompare_duration_desc, listcompare_title_asc,
                         listcompare_title_desc})
        EXPECT_EQ(compare(&pa, &pb), 0);
    b.pubdate = "8";
    EXPECT_GT(listcompare_pubdate_asc(&pa, &pb), 0);
    EXPECT_LT(listcompare_pubdate_asc(&pb, &pa), 0);
    EXPECT_LT(listcompare_pubdate_desc(&pa, &pb), 0);
}

class VideoDBFileTest : public ::testing::Test {
protected:
    std::string Path() const { return m_run.File("data/search-utf8.csv"); }
    ScopedRunDir m_run;
};

TEST_F(VideoDBFileTest, SaveAndLoadGiveBackEveryFieldButTheDescription)
{
    const std::vector<std::string> titles = {
        "plain",
        "quote \" inside",
        "ends with a quote\"",
        "\"",
        "comma-quote \",\" in the middle",
        "line\nfeed and\r\nCR LF and\rCR",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x8E\xAC",
        "",
        "\"\",\"\",\"",
    };
    VideoDB db;
    int i = 0;
    for (const auto& title : titles) {
        DataEntry* e = Make(("id" + std::to_string(i)).c_str(), i == 3 ? INT32_MIN : i, title.c_str(),
                            std::to_string(1700000000 + i).c_str(), "123456789012", "61", i % 2);
        e->thumbnail = "http://t/" + wxString::Format("%d", i) + "?a=\"b\",\"c\"";
        e->description = "not saved";
        db.AddEntry(e);
        ++i;
    }
    ASSERT_TRUE(db.Save("youtube"));
    EXPECT_EQ(ReadFile(Path()).substr(0, 8), "youtube\n");
    EXPECT_NE(ReadFile(Path()).find("\"quote \"\" inside\""), std::string::npos);  // quotes doubled
    EXPECT_FALSE(testsupport::FileExists(Path() + ".new"));

    VideoDB loaded;
    loaded.AddEntry(Make("stale", 1));
    EXPECT_EQ(loaded.Load(), "youtube");
    ASSERT_EQ(loaded.GetHashMapCounts(), static_cast<int>(titles.size()));
    EXPECT_EQ(loaded.FindEntry("stale"), nullptr);
    EXPECT_EQ(loaded.GetListCounts(), 0);  // the view waits for HashMap2List
    loaded.HashMap2List(0, 1);
    for (size_t k = 0; k < titles.size(); ++k) {
        SCOPED_TRACE(titles[k]);
        const DataEntry* got = loaded.retDataList[k];
        const DataEntry* orig = db.FindEntry(got->vid);
        ASSERT_NE(orig, nullptr);
        EXPECT_EQ(got->vid, wxString::Format("id%zu", k));  // store order kept
        EXPECT_EQ(got->title, orig->title);
        EXPECT_EQ(got->pubdate, orig->pubdate);
        EXPECT_EQ(got->refcounts, orig->refcounts);
        EXPECT_EQ(got->duration, orig->duration);
        EXPECT_EQ(got->thumbnail, orig->thumbnail);
        EXPECT_EQ(got->dl_flag, orig->dl_flag);
        EXPECT_EQ(got->keyword_mask, orig->keyword_mask);
        EXPECT_EQ(got->description, "");
    }

    // Saving what was loaded writes the same bytes.
    std::string first = ReadFile(Path());
    ASSERT_TRUE(loaded.Save("youtube"));
    EXPECT_EQ(ReadFile(Path()), first);
}

TEST_F(VideoDBFileTest, FilesOfTheFirstFormStillLoad)
{
    WriteFile(Path(),
              "\xEF\xBB\xBF" "niconico\r\n"
              "\"sm1\",\"He said \"hi\"\",\"100\",\"5\",\"30\",\"http://t/1\",\"1\",\"1\"\r\n"
              "\"sm2\",\"plain\",\"200\",\"6\",\"40\",\"http://t/2\",\"0\",\"2\"\n"
              "\n"
              "garbage that matches nothing\n"
              "\"sm1\",\"again\",\"1\",\"1\",\"1\",\"x\",\"0\",\"4\"\n"
              "\"sm3\",\"last line without end\",\"300\",\"7\",\"50\",\"http://t/3\",\"7\",\"2\"");
    VideoDB db;
    EXPECT_EQ(db.Load(), "niconico");
    ASSERT_EQ(db.GetHashMapCounts(), 3);  // the garbage line gives no entry
    const DataEntry* sm1 = db.FindEntry("sm1");
    ASSERT_NE(sm1, nullptr);
    EXPECT_EQ(sm1->title, "He said \"hi\"");
    EXPECT_EQ(sm1->dl_flag, 1);
    EXPECT_EQ(sm1->keyword_mask, 5);  // the later line only adds its bits
    EXPECT_EQ(db.FindEntry("sm2")->title, "plain");
    EXPECT_EQ(db.FindEntry("sm3")->dl_flag, 1);
    EXPECT_EQ(db.FindEntry(""), nullptr);
}

TEST_F(VideoDBFileTest, MissingOrEmptyFiles)
{
    VideoDB db;
    db.AddEntry(Make("keep", 1));
    EXPECT_EQ(db.Load(), "");  // no file: the store stays as it was
    EXPECT_EQ(db.GetHashMapCounts(), 1);

    WriteFile(Path(), "");
    EXPECT_EQ(db.Load(), "");
    EXPECT_EQ(db.GetHashMapCounts(), 0);
}

TEST_F(VideoDBFileTest, AFailedSaveLeavesTheOldFile)
{
    WriteFile(Path(), "old\n");
    ASSERT_EQ(mkdir((Path() + ".new").c_str(), 0700), 0);  // the temporary name is taken
    VideoDB db;
    db.AddEntry(Make("a", 1));
    EXPECT_FALSE(db.Save("youtube"));
    EXPECT_EQ(ReadFile(Path()), "old\n");
}

}  // namespace
