#include "engine/VideoDB.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <wx/convauto.h>
#include <wx/file.h>
#include <wx/log.h>

#include "core/OnigRegex.h"
#include "core/Paths.h"
#include "core/TextHelpers.h"

namespace {

constexpr const char* kFileName = "search-utf8.csv";
constexpr int kFieldCount = 8;

// Reads a leading decimal number as the C library does: blanks, a sign,
// digits; 0 when there is none. Saturates instead of overflowing.
long long LeadingNumber(const wxString& text)
{
    const wchar_t* p = text.wc_str();
    while (*p == L' ' || (*p >= L'\t' && *p <= L'\r')) ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    unsigned long long value = 0;
    const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        value = value * 10 + static_cast<unsigned>(*p - L'0');
        if (value > limit) {
            value = limit;
            while (*p >= L'0' && *p <= L'9') ++p;
            break;
        }
    }
    if (negative) return value == limit ? LLONG_MIN : -static_cast<long long>(value);
    return static_cast<long long>(value);
}

// The int a mask field holds: its low 32 bits.
int MaskValue(const wxString& text)
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long long>(LeadingNumber(text))));
}

// -1 when a goes first, 1 when b goes first, 0 for equal keys.
int CompareLargerFirst(long long x, long long y) { return x > y ? -1 : (x < y ? 1 : 0); }

int CompareDlFlag(const DataEntry* first, const DataEntry* second)
{
    bool a = first->dl_flag != 0, b = second->dl_flag != 0;
    return a == b ? 0 : (a ? -1 : 1);
}

// --- Saving ---

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // a lone surrogate cannot be written
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        AppendUtf8(out, 0xFFFD);
    }
}

// A field in double quotes, with every quote inside doubled.
void AppendQuoted(std::string& out, const wxString& value)
{
    out += '"';
    for (const wchar_t* p = value.wc_str(); *p; ++p) {
        if (*p == L'"') out += '"';
        AppendUtf8(out, static_cast<uint32_t>(*p));
    }
    out += '"';
}

void AppendRecord(std::string& out, const DataEntry& e)
{
    const wxString* texts[] = {&e.vid, &e.title, &e.pubdate, &e.refcounts, &e.duration, &e.thumbnail};
    for (const wxString* text : texts) {
        AppendQuoted(out, *text);
        out += ',';
    }
    out += '"' + std::to_string(e.dl_flag) + "\",\"" + std::to_string(e.keyword_mask) + "\"\n";
}

// --- Loading ---

// The file's text: UTF-8 unless a byte-order mark names another form.
wxString DecodeFile(const std::string& bytes)
{
    const bool utf8Bom = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const bool otherBom = !utf8Bom && bytes.size() >= 2 &&
                          ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF') ||
                           (bytes.size() >= 4 && bytes.compare(0, 4, std::string("\0\0\xFE\xFF", 4)) == 0));
    if (otherBom) return wxString(bytes.data(), wxConvAuto(), bytes.size());
    const size_t skip = utf8Bom ? 3 : 0;
    wxString text = wxString::FromUTF8(bytes.data() + skip, bytes.size() - skip);
    if (text.empty() && bytes.size() > skip) text = DecodeUtf8Lossy(bytes.substr(skip));
    return text;
}

// Reads one record of eight quoted fields ("" inside a field is one quote,
// line ends inside a field belong to it) ending at a line end or the end of
// the text. On success sets fields and *next past the line end.
bool ParseRecord(const wchar_t* p, const wchar_t* end, wxString* fields, const wchar_t** next)
{
    for (int i = 0; i < kFieldCount; ++i) {
        if (p >= end || *p != L'"') return false;
        ++p;
        const wchar_t* start = p;
        bool escaped = false;
        for (;;) {
            if (p >= end) return false;
            if (*p == L'"') {
                if (p + 1 < end && p[1] == L'"') {
                    escaped = true;
                    p += 2;
                    continue;
                }
                break;
            }
            ++p;
        }
        fields[i].assign(start, p - start);
        if (escaped) fields[i].Replace("\"\"", "\"");
        ++p;  // the closing quote
        if (i < kFieldCount - 1) {
            if (p >= end || *p != L',') return false;
            ++p;
        }
    }
    if (p < end && *p == L'\r') ++p;
    if (p < end) {
        if (*p != L'\n') return false;
        ++p;
    }
    *next = p;
    return true;
}

// A line in the first file form, where quotes inside values were not
// doubled: each field ends at the first quote-comma-quote after its start.
bool ParseOldLine(const wxString& line, wxString* fields)
{
    static const wxString pattern =
        "\"(.*?)\",\"(.*?)\",\"(.*?)\",\"(.*?)\",\"(.*?)\",\"(.*?)\",\"(.*?)\",\"(.*?)\"";
    wxArrayString groups;
    int pos = 0;
    if (OnigRegMatches(pattern, line, &groups, &pos) != 0 || groups.size() < kFieldCount + 1) return false;
    for (int i = 0; i < kFieldCount; ++i) fields[i] = groups[i + 1];
    return true;
}

const wchar_t* LineEnd(const wchar_t* p, const wchar_t* end)
{
    while (p < end && *p != L'\n') ++p;
    return p;
}

}  // namespace

VideoDB::VideoDB() = default;

VideoDB::~VideoDB() { DeleteAllData(); }

wxString VideoDB::FilePath() { return DataDir() + kFileName; }

void VideoDB::DeleteAllData()
{
    retDataList.clear();
    m_index.clear();
    DataSet.clear();
}

int VideoDB::GetHashMapCounts() const { return static_cast<int>(DataSet.size()); }

int VideoDB::GetListCounts() const { return static_cast<int>(retDataList.size()); }

DataEntry* VideoDB::FindEntry(const wxString& vid) const
{
    auto it = m_index.find(vid);
    return it == m_index.end() ? nullptr : DataSet[it->second].get();
}

bool VideoDB::MergeOrTake(std::unique_ptr<DataEntry>& entry)
{
    auto found = m_index.find(entry->vid);
    if (found != m_index.end()) {
        DataSet[found->second]->keyword_mask |= entry->keyword_mask;
        return false;
    }
    m_index.emplace(entry->vid, DataSet.size());
    DataSet.push_back(std::move(entry));
    return true;
}

int VideoDB::AddEntry(DataEntry* entry)
{
    if (!entry) return 0;
    std::unique_ptr<DataEntry> owned(entry);
    if (MergeOrTake(owned)) return 0;
    owned.release();  // not stored: it stays the caller's
    return entry->keyword_mask;
}

int VideoDB::HashMap2List(int mode, int keywordCount)
{
    uint32_t wanted = 0;
    if (mode == 1 && keywordCount > 0) wanted = keywordCount >= 32 ? 0xFFFFFFFFu : (1u << keywordCount) - 1;
    retDataList.clear();
    retDataList.reserve(DataSet.size());
    for (const auto& entry : DataSet) {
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
            return compare(&x, &y) < 0;
        });
    };
    switch (order) {
    case 0: byComparator(listcompare_dl_flag_asc); break;
    case 1: byComparator(listcompare_dl_flag_desc); break;
    case 2: byNumber(&DataEntry::pubdate, true); break;
    case 3: byNumber(&DataEntry::pubdate, false); break;
    case 4: byNumber(&DataEntry::refcounts, true); break;
    case 5: byNumber(&DataEntry::refcounts, false); break;
    case 6: byNumber(&DataEntry::duration, true); break;
    case 7: byNumber(&DataEntry::duration, false); break;
    case 8: byComparator(listcompare_title_desc); break;
    case 9: byComparator(listcompare_title_asc); break;
    default: break;
    }
}

bool VideoDB::Save(const wxString& siteWord)
{
    std::string out;
    out.reserve(64 + DataSet.size() * 160);
    for (const wchar_t* p = siteWord.wc_str(); *p; ++p) AppendUtf8(out, static_cast<uint32_t>(*p));
    out += '\n';
    for (const auto& entry : DataSet) AppendRecord(out, *entry);

    // Written beside the old file and renamed over it, so a failed write
    // leaves the old one whole.
    wxLogNull quiet;
    const wxString path = FilePath();
    const wxString temp = path + ".new";
    wxFile file;
    if (!file.Create(temp, true, wxS_IRUSR | wxS_IWUSR)) return false;
    bool ok = file.Write(out.data(), out.size()) == out.size();
    ok = file.Flush() && ok;
    ok = file.Close() && ok;
    if (!ok || !wxRenameFile(temp, path, true)) {
        wxRemoveFile(temp);
        return false;
    }
    return true;
}

wxString VideoDB::Load()
{
    std::ifstream in(FilePath().fn_str(), std::ios::binary);
    if (!in) return wxString();
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return wxString();

    DeleteAllData();
    const wxString text = DecodeFile(bytes);
    const wchar_t* p = text.wc_str();
    const wchar_t* end = p + text.length();

    const wchar_t* firstEnd = LineEnd(p, end);
    wxString siteWord(p, firstEnd - p);
    if (siteWord.EndsWith("\r")) siteWord.RemoveLast();
    p = firstEnd < end ? firstEnd + 1 : end;

    wxString fields[kFieldCount];
    while (p < end) {
        const wchar_t* next = nullptr;
        if (!ParseRecord(p, end, fields, &next)) {
            // Not a record of the current form: one line of the first form,
            // or a line that matches nothing and is skipped.
            const wchar_t* lineEnd = LineEnd(p, end);
            bool ok = ParseOldLine(wxString(p, lineEnd - p), fields);
            p = lineEnd < end ? lineEnd + 1 : end;
            if (!ok) continue;
        } else {
            p = next;
        }
        auto entry = std::make_unique<DataEntry>();
        entry->vid = fields[0];
        entry->title = fields[1];
        entry->pubdate = fields[2];
        entry->refcounts = fields[3];
        entry->duration = fields[4];
        entry->thumbnail = fields[5];
        entry->dl_flag = LeadingNumber(fields[6]) != 0 ? 1 : 0;
        entry->keyword_mask = MaskValue(fields[7]);
        MergeOrTake(entry);
    }
    return siteWord;
}

int listcompare_dl_flag_asc(const DataEntry** a, const DataEntry** b) { return CompareDlFlag(*a, *b); }
int listcompare_dl_flag_desc(const DataEntry** a, const DataEntry** b) { return CompareDlFlag(*b, *a); }

int listcompare_pubdate_asc(const DataEntry** a, const DataEntry** b)
{
    return CompareLargerFirst(LeadingNumber((*a)->pubdate), LeadingNumber((*b)->pubdate));
}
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
