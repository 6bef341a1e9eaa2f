/*
 * Builds the search addresses of both sites and reads their result pages into DataEntry lists,
 * each entry tagged with the caller's keyword mask. NicoNico-Douga pages are read with six
 * patterns from ServerDefinedParam, each returning every capture of group 1. Entries are built
 * only when all six lists are equally long, pairing items by position. YouTube feeds are first
 * split into <entry> elements, and each field is the first capture within its own element, so one
 * element's missing field cannot shift the others.
 */
#include "engine/SearchPages.h"

#include <algorithm>

#include <wx/arrstr.h>

#include "core/OnigRegex.h"
#include "core/TextHelpers.h"
#include "engine/ServerDefinedParam.h"

namespace {

// The text as a literal part of a pattern.
wxString PatternLiteral(const wxString& text)
{
    static const wxString kSpecial = "\\^$.|?*+()[]{}";
    wxString out;
    for (wxUniChar c : text) {
        if (kSpecial.Find(c) != wxNOT_FOUND) out += '\\';
        out += c;
    }
    return out;
}

wxArrayString AllMatches(const wxString& pattern, const wxString& text)
{
    wxArrayString items;
    OnigRegGetMatch_all(pattern, text, 1, &items);
    return items;
}

wxString FirstMatch(const wxString& pattern, const wxString& text)
{
    return OnigRegGetMatch(pattern, text, 1);
}

// "2009-05-12" of a feed's published value as Unix time of that local
// midnight; empty when the feed gave none.
wxString FeedDateToUnixTime(const wxString& date)
{
    if (date.empty()) return wxString();
    // The two leading characters are dropped before conversion, so "2009-05-12" is passed on as
    // "09-05-12".
    return TimeString2UnixTime(date.Mid(2));
}

}  // namespace

int SearchPageCount(const wxString& rule)
{
    long count = 0;
    // Reading stops at the first non-digit: "7 pages" gives 7 and "x5" gives 0. "120" returns 50
    // as soon as it passes the limit, which also keeps a long digit run from overflowing.
    for (wxUniChar c : rule) {
        if (c < '0' || c > '9') break;
        count = count * 10 + (c.GetValue() - '0');
        if (count > kMaxSearchPages) return kMaxSearchPages;
    }
    return static_cast<int>(count);
}

NicoResultPage ReadNicoResultPage(const wxString& page, const ServerDefinedParam& rules, int mask)
{
    NicoResultPage result;
    const wxArrayString ids = AllMatches(rules.NicoPatternId, page);
    result.idCount = ids.GetCount();
    // A page without ids returns no entries with listsAgree still true, and the other five
    // patterns are not run.
    if (ids.IsEmpty()) return result;

    const wxArrayString titles = AllMatches(rules.NicoPatternTitle, page);
    const wxArrayString thumbs = AllMatches(rules.NicoPatternThumb, page);
    const wxArrayString lengths = AllMatches(rules.NicoPatternLength, page);
    const wxArrayString views = AllMatches(rules.NicoPatternView, page);
    const wxArrayString dates = AllMatches(rules.NicoPatternPubDate, page);
    // One mismatched list drops the whole page, since its items could no longer be paired by
    // index.
    for (const wxArrayString* list : {&titles, &thumbs, &lengths, &views, &dates}) {
        if (list->GetCount() != ids.GetCount()) {
            result.listsAgree = false;
            return result;
        }
    }

    for (size_t i = 0; i < ids.GetCount(); ++i) {
        auto entry = std::make_unique<DataEntry>();
        entry->vid = ids[i];
        entry->title = titles[i];
        entry->thumbnail = thumbs[i];
        entry->duration = JaSecond2Second(lengths[i]);
        wxString count = views[i];
        // View counts lose their thousands separators: "1,234" is stored as "1234".
        count.Replace(",", "");
        entry->refcounts = count;
        entry->pubdate = TimeString2UnixTime(dates[i]);
        entry->keyword_mask = mask;
        result.entries.push_back(std::move(entry));
    }
    return result;
}

YouTubeFeedPage ReadYouTubeFeed(const wxString& feed, const wxString& dataHost, int mask)
{
    YouTubeFeedPage result;
    const wxArrayString parts = AllMatches("<entry>(.*?)</entry>", feed);
    result.entryCount = parts.GetCount();
    // The data host is escaped so that its dots match only dots.
    const wxString idPattern = "<id>" + PatternLiteral("http://" + dataHost + "/feeds/api/videos/") + "(.*?)</id>";
    for (const wxString& part : parts) {
        auto entry = std::make_unique<DataEntry>();
        entry->vid = FirstMatch(idPattern, part);
        entry->title = FirstMatch("<title type='text'>(.*?)</title>", part);
        entry->duration = FirstMatch("<yt:duration seconds='(.*?)'", part);
        entry->refcounts = FirstMatch("viewCount='(.*?)'", part);
        entry->pubdate = FeedDateToUnixTime(FirstMatch("<published>(.*?)T", part));
        entry->thumbnail = FirstMatch("<media:thumbnail url='(.*?)'", part);
        entry->description = FirstMatch("<media:description type='plain'>(.*?)</media:description>", part);
        entry->keyword_mask = mask;
        result.entries.push_back(std::move(entry));
    }
    return result;
}

wxString NicoSearchUrl(const wxString& searchPattern, const wxString& keyword, int page)
{
    return searchPattern + URLEncode(keyword) + wxString::Format("?page=%d&sort=v&order=d", page);
}

wxString YouTubeFeedUrl(const wxString& dataHost, const wxString& keyword, int pageIndex)
{
    // start-index counts from 1, so page index 2 asks for entries 101 to 150.
    return "http://" + dataHost + "/feeds/api/videos?orderby=viewCount&racy=include&vq=" + URLEncode(keyword) +
           wxString::Format("&start-index=%d&max-results=%d", kYouTubeFeedPageSize * pageIndex + 1,
                            kYouTubeFeedPageSize);
}
