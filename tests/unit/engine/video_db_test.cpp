// The search-result store: merging, the views, the ten orders, and the file
// with hostile titles and in its first form, written only when its text
// changes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "HostileText.h"
#include "TestSupport.h"
#include "engine/VideoDB.h"

namespace {

using testsupport::ReadFile;
using testsupport::ScopedRunDir;
using testsupport::WriteFile;

DataEntry* Make(const char* vid, int mask, const char* title = "", const char* pubdate = "", const char* refcounts = "",
                const char* duration = "", int dl = 0)
{
    // Builds one entry on the heap from UTF-8 title and plain ASCII fields. The store owns it only
    // once AddEntry takes it; the tests delete it themselves whenever the id was already known.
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

// The text in UTF-32LE with its byte-order mark; any 32-bit value may stand
// in it, valid or not.
std::string Utf32LE(const std::u32string& text)
{
    // The four-byte mark needs the explicit length, since the constructor would otherwise stop at
    // the first NUL and give an empty string.
    std::string bytes("\xFF\xFE\0\0", 4);
    for (char32_t c : text)
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((c >> shift) & 0xFF);
    return bytes;
}

// Concatenates the ids of the current view in order, so single-letter ids give a string like
// "ACBD" to compare with.
std::string ViewIds(const VideoDB& db)
{
    std::string ids;
    for (const DataEntry* e : db.retDataList) ids += e->vid.ToStdString();
    return ids;
}

TEST(VideoDBTest, AddEntryTakesNewIdsAndMergesKnownOnes)
{
    VideoDB db;
    // A new id returns 0, and the store keeps the pointer.
    EXPECT_EQ(db.AddEntry(Make("a", 1, "first")), 0);
    EXPECT_EQ(db.GetHashMapCounts(), 1);

    DataEntry* again = Make("a", 4, "second");
    // A known id ORs the masks together (1 | 4 = 5) and keeps the first entry's title; the return
    // value is the mask that was brought in.
    EXPECT_EQ(db.AddEntry(again), 4);  // not taken: stays ours
    EXPECT_EQ(db.FindEntry("a")->keyword_mask, 5);
    EXPECT_EQ(db.FindEntry("a")->title, "first");
    delete again;

    DataEntry* zero = Make("a", 0, "third");
    // A zero mask adds no bits and returns 0, yet the id was known, so the test still deletes the
    // entry.
    EXPECT_EQ(db.AddEntry(zero), 0);
    EXPECT_EQ(db.FindEntry("a")->keyword_mask, 5);
    EXPECT_EQ(db.GetHashMapCounts(), 1);
    delete zero;

    EXPECT_EQ(db.AddEntry(Make("A", 2)), 0);  // ids are case-sensitive
    EXPECT_EQ(db.GetHashMapCounts(), 2);
    // A null entry is accepted and returns 0.
    EXPECT_EQ(db.AddEntry(nullptr), 0);
}

TEST(VideoDBTest, ManyIdsAreAllFound)
{
    VideoDB db;
    for (int i = 0; i < 5000; ++i) db.AddEntry(Make(wxString::Format("v%d", i).c_str(), 1));
    // Every seventh id (0, 7, 14, ...) is merged again with bit 2, so its mask becomes 1 | 2 = 3
    // while the rest keep 1.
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
    // After DeleteAllData the store is empty but still usable: a later AddEntry of the same id
    // counts as new again.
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
    // Mode 1 is AND, mode 2 is OR and 0 is the default. For AND with 3 keywords the full mask is
    // 0b111 = 7, so x = 5 (0b101) misses bit 1 and is hidden, while y = 7 stays.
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
        // HashMap2List rebuilds retDataList from the store and returns its size, which
        // GetListCounts must then report too.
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
    // Ties keep insertion order. For order 0, the selected A and C come first as A then C; for
    // date order, B 300, C 200, A 100 and D "" (read as 0) gives BCAD.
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
        // The view is rebuilt in store order before each sort, so each case starts from ABCD
        // rather than from the previous case's result.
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
    // The comparators take pointers to entry pointers, the shape qsort hands them; two entries
    // with equal fields must compare 0 in every one of the ten orders.
    for (auto compare : {listcompare_dl_flag_asc, listcompare_dl_flag_desc, listcompare_pubdate_asc,
                         listcompare_pubdate_desc, listcompare_refcounts_asc, listcompare_refcounts_desc,
                         listcompare_duration_asc, listcompare_duration_desc, listcompare_title_asc,
                         listcompare_title_desc})
        EXPECT_EQ(compare(&pa, &pb), 0);
    b.pubdate = "8";
    // pubdate asc puts newer first, so "7" against "8" is positive, swapping the arguments flips
    // the sign, and desc gives the opposite.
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
    // The titles mix doubled-quote traps, all three line-end kinds, multi-byte UTF-8, an empty
    // title and a title made only of quotes and commas.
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
        // id3 gets INT32_MIN so the mask's sign bit must survive. "123456789012" needs more than
        // 32 bits, and dl_flag alternates between 0 and 1.
        DataEntry* e = Make(("id" + std::to_string(i)).c_str(), i == 3 ? INT32_MIN : i, title.c_str(),
                            std::to_string(1700000000 + i).c_str(), "123456789012", "61", i % 2);
        e->thumbnail = "http://t/" + wxString::Format("%d", i) + "?a=\"b\",\"c\"";
        // The description is set only to show that Save leaves it out; the loaded entries must
        // come back with it empty.
        e->description = "not saved";
        db.AddEntry(e);
        ++i;
    }
    ASSERT_TRUE(db.Save("youtube"));
    // The file's first line is the site word followed by LF; the records follow.
    EXPECT_EQ(ReadFile(Path()).substr(0, 8), "youtube\n");
    EXPECT_NE(ReadFile(Path()).find("\"quote \"\" inside\""), std::string::npos);  // quotes doubled
    // The temporary ".new" file must be gone after a successful save.
    EXPECT_FALSE(testsupport::FileExists(Path() + ".new"));

    VideoDB loaded;
    // The stale entry shows that Load replaces the whole store rather than merging into it.
    loaded.AddEntry(Make("stale", 1));
    EXPECT_EQ(loaded.Load(), "youtube");
    ASSERT_EQ(loaded.GetHashMapCounts(), static_cast<int>(titles.size()));
    EXPECT_EQ(loaded.FindEntry("stale"), nullptr);
    // Load fills only the store; the view stays empty until HashMap2List builds it.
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
    // Saving the loaded store must give back the first save's bytes exactly.
    EXPECT_EQ(ReadFile(Path()), first);
}

TEST_F(VideoDBFileTest, FilesOfTheFirstFormStillLoad)
{
    // The first form starts with a byte-order mark and uses CR LF. It holds an undoubled quote
    // inside a title, a blank line, a line of no form, a repeated id and a last line with no line
    // end.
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
    // A quote pair that is not followed by a comma stays part of the title.
    EXPECT_EQ(sm1->title, "He said \"hi\"");
    EXPECT_EQ(sm1->dl_flag, 1);
    // The repeated sm1 only ORs in its mask bits (1 | 4 = 5); its title "again" and its dl flag
    // "0" are ignored.
    EXPECT_EQ(sm1->keyword_mask, 5);  // the later line only adds its bits
    EXPECT_EQ(db.FindEntry("sm2")->title, "plain");
    // A dl flag of "7" loads as 1.
    EXPECT_EQ(db.FindEntry("sm3")->dl_flag, 1);
    EXPECT_EQ(db.FindEntry(""), nullptr);
}

TEST_F(VideoDBFileTest, MissingOrEmptyFiles)
{
    VideoDB db;
    db.AddEntry(Make("keep", 1));
    // With no file, Load returns an empty site word and leaves the store untouched.
    EXPECT_EQ(db.Load(), "");  // no file: the store stays as it was
    EXPECT_EQ(db.GetHashMapCounts(), 1);

    WriteFile(Path(), "");
    // An empty file also gives an empty site word, but it clears the store.
    EXPECT_EQ(db.Load(), "");
    EXPECT_EQ(db.GetHashMapCounts(), 0);
}

TEST_F(VideoDBFileTest, AFailedSaveLeavesTheOldFile)
{
    WriteFile(Path(), "old\n");
    // A directory under the temporary name makes the write fail before the real file could be
    // replaced.
    ASSERT_EQ(mkdir((Path() + ".new").c_str(), 0700), 0);  // the temporary name is taken
    VideoDB db;
    db.AddEntry(Make("a", 1));
    WriteFailure failure;
    // The failure details are filled in through the pointer instead of being logged.
    EXPECT_FALSE(db.Save("youtube", &failure));
    EXPECT_EQ(ReadFile(Path()), "old\n");
    // Where and why, for the user: the whole path, the old file kept.
    EXPECT_EQ(failure.path, wxString::FromUTF8(Path()));
    EXPECT_FALSE(failure.why.empty());
    EXPECT_TRUE(failure.oldKept);
}

// A store whose text would not change the file is not written again (the
// file keeps its inode); any change of what is saved writes it.
TEST_F(VideoDBFileTest, TheFileIsWrittenOnlyWhenItsTextChanges)
{
    struct Case {
        const char* name;
        std::function<void(VideoDB&)> change;
        const char* siteWord;
        bool written;
    };
    const auto none = [](VideoDB&) {};
    const std::vector<Case> cases = {
        {"loaded and saved as it was", none, "niconico", false},
        {"another site word", none, "youtube", true},
        {"a mark for download", [](VideoDB& db) { db.FindEntry("sm1")->dl_flag = 1; }, "niconico", true},
        {"a new entry", [](VideoDB& db) { db.AddEntry(Make("sm9", 1)); }, "niconico", true},
        {"emptied", [](VideoDB& db) { db.DeleteAllData(); }, "niconico", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first writes a fresh file holding sm1, so every case changes the same starting
        // text.
        VideoDB writer;
        writer.AddEntry(Make("sm1", 1));
        ASSERT_TRUE(writer.Save("niconico"));
        struct stat before;
        ASSERT_EQ(stat(Path().c_str(), &before), 0);

        VideoDB db;
        ASSERT_EQ(db.Load(), "niconico");
        c.change(db);
        EXPECT_TRUE(db.Save(c.siteWord));
        struct stat after;
        ASSERT_EQ(stat(Path().c_str(), &after), 0);
        // A written file shows up as a new inode, because the save replaces the file instead of
        // writing into it.
        EXPECT_EQ(after.st_ino != before.st_ino, c.written);
        // Once written, the same text is not written again.
        EXPECT_TRUE(db.Save(c.siteWord));
        struct stat again;
        ASSERT_EQ(stat(Path().c_str(), &again), 0);
        EXPECT_EQ(again.st_ino, after.st_ino);
    }
    // No file yet: even an empty store is written, so the next start finds
    // the site of the results.
    unlink(Path().c_str());
    VideoDB empty;
    EXPECT_EQ(empty.Load(), "");
    // Even an empty store writes a file when there is none; it then holds just the site-word line.
    EXPECT_TRUE(empty.Save("youtube"));
    EXPECT_EQ(ReadFile(Path()), "youtube\n");
}

TEST_F(VideoDBFileTest, SaveKeepsTheModeTheOwnerChose)
{
    WriteFile(Path(), "old\n");
    // Save keeps the owner's 0640 mode on the file that replaces the old one, instead of giving it
    // a default mode.
    ASSERT_EQ(chmod(Path().c_str(), 0640), 0);
    VideoDB db;
    db.AddEntry(Make("a", 1));
    ASSERT_TRUE(db.Save("youtube"));
    struct stat st;
    ASSERT_EQ(stat(Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(VideoDBFileTest, DamagedFilesLoadWhatTheyCan)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* siteWord;
        std::vector<std::string> titles;  // in store order, UTF-8
        size_t lines;                     // skipped
        size_t characters;                // became U+FFFD
    };
    const std::string record = "\"sm1\",\"t\",\"67768036191676800\",\"1\",\"2\",\"\",\"0\",\"1\"\n";
    // Each case lists the site word, the titles and two damage counts: lines skipped and
    // characters that became U+FFFD.
    const std::vector<Case> cases = {
        {"a date far beyond the calendar", "youtube\n" + record, "youtube", {"t"}, 0, 0},
        {"UTF-32LE with a code point above U+10FFFF", Utf32LE(U"y\n\"a\",\"\x110000\",\"\",\"\",\"\",\"\",\"\",\"\"\n"), "y",
         {"\xEF\xBF\xBD"}, 0, 1},
        {"invalid UTF-8 in a title", "nico\xFF\n\"a\",\"x\xC0y\",\"\",\"\",\"\",\"\",\"0\",\"1\"\n", "nico\xEF\xBF\xBD",
         {"x\xEF\xBF\xBDy"}, 0, 2},
        {"lines of no form", "youtube\nnot a record\n" + record + "\"cut off\n", "youtube", {"t"}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Path(), c.bytes);
        VideoDB db;
        EXPECT_EQ(std::string(db.Load().utf8_str()), c.siteWord);
        db.HashMap2List(0, 1);
        std::vector<std::string> titles;
        for (const DataEntry* e : db.retDataList) titles.push_back(std::string(e->title.utf8_str()));
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(db.LoadDamage().lines, c.lines);
        EXPECT_EQ(db.LoadDamage().characters, c.characters);
    }
}

// Ids that differ only after a NUL stay two entries through a save and a
// load; today's cut at the NUL merged them.
TEST_F(VideoDBFileTest, IdsThatDifferAfterANulStayApart)
{
    VideoDB two;
    auto* a = new DataEntry;
    // The explicit length 5 keeps the NUL and the byte after it inside the id.
    a->vid = wxString("sm1\0a", 5);
    a->keyword_mask = 1;
    auto* b = new DataEntry;
    b->vid = wxString("sm1\0b", 5);
    b->keyword_mask = 2;
    two.AddEntry(a);
    two.AddEntry(b);
    ASSERT_TRUE(two.Save("youtube"));
    VideoDB loaded;
    loaded.Load();
    // Two entries must come back, each with its own mask.
    ASSERT_EQ(loaded.GetHashMapCounts(), 2);
    EXPECT_EQ(loaded.FindEntry(wxString("sm1\0a", 5))->keyword_mask, 1);
    EXPECT_EQ(loaded.FindEntry(wxString("sm1\0b", 5))->keyword_mask, 2);
}

// Checks the count, then looks up each expected entry by id and compares every saved field; the
// description is left out because Save does not write it.
void ExpectSameEntries(const VideoDB& loaded, const std::vector<const DataEntry*>& expected)
{
    ASSERT_EQ(loaded.GetHashMapCounts(), static_cast<int>(expected.size()));
    for (const DataEntry* want : expected) {
        const DataEntry* got = loaded.FindEntry(want->vid);
        ASSERT_NE(got, nullptr) << hostile::Shown(want->vid);
        EXPECT_EQ(got->title, want->title) << hostile::Shown(want->title);
        EXPECT_EQ(got->pubdate, want->pubdate) << hostile::Shown(want->pubdate);
        EXPECT_EQ(got->refcounts, want->refcounts) << hostile::Shown(want->refcounts);
        EXPECT_EQ(got->duration, want->duration) << hostile::Shown(want->duration);
        EXPECT_EQ(got->thumbnail, want->thumbnail) << hostile::Shown(want->thumbnail);
        EXPECT_EQ(got->dl_flag, want->dl_flag);
        EXPECT_EQ(got->keyword_mask, want->keyword_mask);
    }
}

// Generated stores: every field of every entry comes back unchanged, NUL,
// CR, LF, quotes and commas included, and a site word that begins with
// U+FEFF or ends with CR; the store's order is kept and a second save
// writes the same bytes.
TEST_F(VideoDBFileTest, GeneratedEntriesComeBackUnchanged)
{
    const uint32_t seed = 424242;
    hostile::Generator gen(seed);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        VideoDB db;
        // Round 0 stores 3000 entries; the other rounds store fewer than 20. The fixed seed makes
        // every round repeatable.
        const int count = round == 0 ? 3000 : gen.Below(20);
        std::vector<const DataEntry*> entries;
        for (int i = 0; i < count; ++i) {
            auto* e = new DataEntry;
            // The index suffix keeps the ids distinct whatever text the generator produces.
            e->vid = gen.Text(8, true) + wxString::Format("%d", i);  // distinct
            for (wxString* field : {&e->title, &e->pubdate, &e->refcounts, &e->duration, &e->thumbnail})
                *field = gen.Text(16, true);
            e->dl_flag = gen.Below(2);
            // A value below 2^30 times 1 to 4 can reach up to 2^32 - 4 in unsigned arithmetic.
            // Cast to int, values of 2^31 and above become negative, so the sign bit gets tested.
            e->keyword_mask = static_cast<int>(static_cast<uint32_t>(gen.Below(1 << 30)) * (gen.Below(4) + 1));
            e->description = "not saved";
            entries.push_back(e);
            db.AddEntry(e);
        }
        // The site word is one line: anything but a line feed.
        wxString siteWord = gen.Text(10, false);
        // A leading U+FEFF could be mistaken for a byte-order mark, and a trailing CR for part of
        // a CR LF line end; the site word must keep both.
        if (gen.Below(3) == 0) siteWord = wxString(wxUniChar(0xFEFF)) + siteWord;
        if (gen.Below(3) == 0) siteWord += "\r";
        ASSERT_TRUE(db.Save(siteWord));
        const std::string saved = ReadFile(Path());

        VideoDB loaded;
        EXPECT_EQ(loaded.Load(), siteWord) << hostile::Shown(siteWord);
        // A file this store wrote itself must load with no damage counted.
        EXPECT_EQ(loaded.LoadDamage().lines, 0u);
        EXPECT_EQ(loaded.LoadDamage().characters, 0u);
        ExpectSameEntries(loaded, entries);
        loaded.HashMap2List(0, 1);
        // The view built in store order must list the ids in the order they were added.
        for (size_t i = 0; i < entries.size() && i < loaded.retDataList.size(); ++i)
            ASSERT_EQ(loaded.retDataList[i]->vid, entries[i]->vid) << "store order at " << i;
        ASSERT_TRUE(loaded.Save(siteWord));
        EXPECT_EQ(ReadFile(Path()), saved);
    }
}

// Any bytes at all: what the store loads, it saves, and loads again
// unchanged.
TEST_F(VideoDBFileTest, AnyFileLoadsSavesAndLoadsAgainUnchanged)
{
    const uint32_t seed = 99;
    hostile::Generator gen(seed);
    const std::string record = "\"id\",\"t\",\"1\",\"2\",\"3\",\"u\",\"1\",\"7\"";
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        std::string bytes = gen.Bytes(12);
        // Pieces of records among the noise, so both forms are read.
        for (int k = gen.Below(4); k > 0; --k) bytes += "\n" + record.substr(0, gen.Below(2) ? record.size() : gen.Below(40)) + gen.Bytes(6);
        WriteFile(Path(), bytes);
        VideoDB first;
        const wxString siteWord = first.Load();
        std::vector<const DataEntry*> entries;
        first.HashMap2List(0, 1);
        // The pointers stay valid because first stays alive until the end of the round, where they
        // are compared against second.
        for (const DataEntry* e : first.retDataList) entries.push_back(e);
        ASSERT_TRUE(first.Save(siteWord));
        const std::string saved = ReadFile(Path());

        VideoDB second;
        EXPECT_EQ(second.Load(), siteWord) << hostile::Shown(siteWord);
        ExpectSameEntries(second, entries);
        ASSERT_TRUE(second.Save(siteWord));
        // The second save must write exactly the bytes of the first; a change would mean loading
        // had altered something.
        EXPECT_EQ(ReadFile(Path()), saved);
    }
}

}  // namespace
