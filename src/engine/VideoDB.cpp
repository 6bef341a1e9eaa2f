/*
 * Keeps search results as owned entries in DataSet, in insertion order, with m_index mapping each
 * id to its position there. retDataList is a separate view of raw pointers into DataSet, rebuilt
 * by HashMap2List and reordered by SortResultList. Clearing or reloading DataSet clears the view
 * too, so it must be rebuilt afterwards. Save writes DataSet in its own order and is skipped by
 * m_onDisk when the file already holds the same text.
 */
#include "engine/VideoDB.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/Paths.h"
#include "core/ReplaceFile.h"
#include "engine/VideoDBCsv.h"

namespace {

constexpr const char* kFileName = "search-utf8.csv";

using VideoDBCsv::LeadingNumber;

// -1 when a goes first, 1 when b goes first, 0 for equal keys.
int CompareLargerFirst(long long x, long long y) { return x > y ? -1 : (x < y ? 1 : 0); }

// Any nonzero flag counts as set and set flags go first, so flags 1 and 2 tie.
int CompareDlFlag(const DataEntry* first, const DataEntry* second)
{
    bool a = first->dl_flag != 0, b = second->dl_flag != 0;
    return a == b ? 0 : (a ? -1 : 1);
}

// The file's bytes; false when it cannot be read.
bool ReadWholeFile(const wxString& path, std::string* bytes)
{
    FILE* file = fopen(path.fn_str(), "rb");
    if (!file) return false;
    struct stat st;
    // The size from fstat is only a first guess; it is 0 when unknown or empty.
    size_t size = fstat(fileno(file), &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    bytes->resize(size);
    size_t got = size ? fread(&(*bytes)[0], 1, size, file) : 0;
    bytes->resize(got);
    // A file that grew meanwhile, or one whose size is not known.
    char block[1 << 16];
    size_t n;
    while ((n = fread(block, 1, sizeof(block), file)) > 0) bytes->append(block, n);
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

}  // namespace

VideoDB::VideoDB() = default;

VideoDB::~VideoDB() { DeleteAllData(); }

wxString VideoDB::FilePath() { return DataDir() + kFileName; }

void VideoDB::DeleteAllData()
{
    // The view goes first, since its pointers point into DataSet.
    retDataList.clear();
    m_index.Clear();
    DataSet.clear();
}

int VideoDB::GetHashMapCounts() const { return static_cast<int>(DataSet.size()); }

int VideoDB::GetListCounts() const { return static_cast<int>(retDataList.size()); }

DataEntry* VideoDB::FindEntry(const wxString& vid) const
{
    size_t position = m_index.Find(vid);
    return position == VideoIdIndex::npos ? nullptr : DataSet[position].get();
}

bool VideoDB::MergeOrTake(std::unique_ptr<DataEntry>& entry)
{
    // The new id is indexed at DataSet.size(), the slot the push below fills: with 3 entries
    // stored it gets position 3.
    auto [found, inserted] = m_index.Insert(entry->vid, DataSet.size());
    if (!inserted) {
        // Masks merge by OR: a stored 0b01 and a given 0b10 leave 0b11.
        DataSet[found]->keyword_mask |= entry->keyword_mask;
        return false;
    }
    DataSet.push_back(std::move(entry));
    return true;
}

void VideoDB::IndexLoadedEntries()
{
    // A later line with a known id only adds its keyword bits; the entries
    // that stay are moved together in file order.
    size_t kept = 0;
    for (size_t i = 0; i < DataSet.size(); ++i) {
        // Positions are the compacted ones: for ids A, B, A the third line ORs its bits into slot
        // 0, and the store ends with 2 entries.
        auto [found, inserted] = m_index.Insert(DataSet[i]->vid, kept);
        if (!inserted) {
            DataSet[found]->keyword_mask |= DataSet[i]->keyword_mask;
            continue;
        }
        // Moved-from slots stay null until the resize below drops them.
        if (kept != i) DataSet[kept] = std::move(DataSet[i]);
        ++kept;
    }
    DataSet.resize(kept);
}

int VideoDB::AddEntry(DataEntry* entry)
{
    // A null entry also gives 0, the same result as a taken one.
    if (!entry) return 0;
    std::unique_ptr<DataEntry> owned(entry);
    if (MergeOrTake(owned)) return 0;
    // MergeOrTake left the pointer in place, so entry is still valid for the return.
    owned.release();  // not stored: it stays the caller's
    return entry->keyword_mask;
}

int VideoDB::HashMap2List(int mode, int keywordCount)
{
    uint32_t wanted = 0;
    // Entries found by every keyword carry all low keywordCount bits, so 3 keywords give 0b111.
    // Counts of 32 or more take all bits instead of shifting by 32. In mode 1 with no keywords,
    // wanted stays 0 and only entries with mask 0 pass.
    if (mode == 1 && keywordCount > 0) wanted = keywordCount >= 32 ? 0xFFFFFFFFu : (1u << keywordCount) - 1;
    retDataList.clear();
    retDataList.reserve(DataSet.size());
    for (const auto& entry : DataSet) {
        // The mask must equal wanted exactly, so bits above the keyword count also exclude an
        // entry.
        if (mode == 1 && static_cast<uint32_t>(entry->keyword_mask) != wanted) continue;
        retDataList.push_back(entry.get());
    }
    return static_cast<int>(retDataList.size());
}

void VideoDB::SortResultList(int order)
{
    // Numeric keys are read once per entry, not once per comparison.
    auto byNumber = [this](const wxString DataEntry::*field, bool largerFirst) {
        std::vector<std::pair<long long, DataEntry*>> keyed;
        keyed.reserve(retDataList.size());
        // "123 views" keys as 123; text without a leading number keys as 0.
        for (DataEntry* e : retDataList) keyed.emplace_back(LeadingNumber(e->*field), e);
        std::stable_sort(keyed.begin(), keyed.end(), [largerFirst](const auto& a, const auto& b) {
            return largerFirst ? a.first > b.first : a.first < b.first;
        });
        for (size_t i = 0; i < keyed.size(); ++i) retDataList[i] = keyed[i].second;
    };
    auto byComparator = [this](int (*compare)(const DataEntry**, const DataEntry**)) {
        std::stable_sort(retDataList.begin(), retDataList.end(), [compare](DataEntry* a, DataEntry* b) {
            const DataEntry* x = a;
            const DataEntry* y = b;
            // The C-style comparators take pointers to pointers, so local copies supply the
            // addresses.
            return compare(&x, &y) < 0;
        });
    };
    switch (order) {
    // Order 0 puts flagged entries first and 1 unflagged ones. Orders 2, 4 and 6 put larger
    // leading numbers first, and 3, 5 and 7 smaller ones.
    case 0: byComparator(listcompare_dl_flag_asc); break;
    case 1: byComparator(listcompare_dl_flag_desc); break;
    case 2: byNumber(&DataEntry::pubdate, true); break;
    case 3: byNumber(&DataEntry::pubdate, false); break;
    case 4: byNumber(&DataEntry::refcounts, true); break;
    case 5: byNumber(&DataEntry::refcounts, false); break;
    case 6: byNumber(&DataEntry::duration, true); break;
    case 7: byNumber(&DataEntry::duration, false); break;
    // Orders 8 and 9 compare titles by character code, 8 descending.
    case 8: byComparator(listcompare_title_desc); break;
    case 9: byComparator(listcompare_title_asc); break;
    default: break;
    }
}

bool VideoDB::Save(const wxString& siteWord, WriteFailure* failure)
{
    std::string out;
    out.reserve(64 + DataSet.size() * 160);
    VideoDBCsv::AppendSiteWord(out, siteWord);
    // This follows DataSet order, not the view's, so sorting never changes the file.
    for (const auto& entry : DataSet) VideoDBCsv::AppendRecord(out, *entry);
    // Private when new: the results hold what the user searched for.
    return m_onDisk.WriteUnlessHeld(FilePath(), out, FileMode::ForNew(0600), failure);
}

wxString VideoDB::Load()
{
    std::string bytes;
    // Forgetting the fingerprint makes the next Save write; the store is left untouched.
    if (!ReadWholeFile(FilePath(), &bytes)) {
        m_onDisk.Forget();
        return wxString();
    }
    // The bytes are noted before parsing, so a Save of unchanged content can be skipped.
    m_onDisk.Note(bytes);

    // This also empties retDataList, so callers must rebuild the view.
    DeleteAllData();
    // Lines are rarely shorter than 64 bytes: a close guess of the count.
    const size_t expected = bytes.size() / 64 + 1;
    DataSet.reserve(expected);
    m_index.Reserve(expected);
    // All entries first, then the index in one tight pass: far fewer cache
    // misses than indexing while parsing.
    m_damage = VideoDBCsv::ParseDamage();
    wxString siteWord = VideoDBCsv::Parse(
        bytes, [this](std::unique_ptr<DataEntry> entry) { DataSet.push_back(std::move(entry)); }, &m_damage);
    IndexLoadedEntries();
    return siteWord;
}

int listcompare_dl_flag_asc(const DataEntry** a, const DataEntry** b) { return CompareDlFlag(*a, *b); }
int listcompare_dl_flag_desc(const DataEntry** a, const DataEntry** b) { return CompareDlFlag(*b, *a); }

int listcompare_pubdate_asc(const DataEntry** a, const DataEntry** b)
{
    return CompareLargerFirst(LeadingNumber((*a)->pubdate), LeadingNumber((*b)->pubdate));
}
// Each order of a pair is the other with its arguments swapped.
int listcompare_pubdate_desc(const DataEntry** a, const DataEntry** b) { return listcompare_pubdate_asc(b, a); }

int listcompare_refcounts_desc(const DataEntry** a, const DataEntry** b)
{
    return CompareLargerFirst(LeadingNumber((*a)->refcounts), LeadingNumber((*b)->refcounts));
}
int listcompare_refcounts_asc(const DataEntry** a, const DataEntry** b) { return listcompare_refcounts_desc(b, a); }

int listcompare_duration_desc(const DataEntry** a, const DataEntry** b)
{
    return CompareLargerFirst(LeadingNumber((*a)->duration), LeadingNumber((*b)->duration));
}
int listcompare_duration_asc(const DataEntry** a, const DataEntry** b) { return listcompare_duration_desc(b, a); }

int listcompare_title_asc(const DataEntry** a, const DataEntry** b) { return (*a)->title.compare((*b)->title); }
int listcompare_title_desc(const DataEntry** a, const DataEntry** b) { return (*b)->title.compare((*a)->title); }
