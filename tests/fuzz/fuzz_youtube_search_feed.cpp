// A YouTube search result feed: read into entries, stored and shown as the
// results grid shows them.
#include "FuzzSupport.h"
#include "core/Utf8Text.h"
#include "engine/SearchPages.h"
#include "engine/VideoDB.h"
#include "ui/main/SearchResults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartOnce();
    const wxString path = fuzz::WriteFile("temp/_tmp.feed.xml", data, size);
    wxString feed;
    FUZZ_CHECK(GetUTF8Text(path, &feed));
    YouTubeFeedPage result = ReadYouTubeFeed(feed, "gdata.youtube.com", 2);
    FUZZ_CHECK(result.entries.size() == result.entryCount);
    VideoDB store;
    for (auto& entry : result.entries) {
        for (const wxString* text : {&entry->vid, &entry->title, &entry->pubdate, &entry->refcounts,
                                     &entry->duration, &entry->thumbnail, &entry->description})
            FUZZ_CHECK(fuzz::IsValidText(*text));
        GridDateText(entry->pubdate);
        ViewCountText(entry->refcounts);
        // The store takes a new id; a known one stays with the caller.
        DataEntry* raw = entry.get();
        store.AddEntry(raw);
        if (store.FindEntry(raw->vid) == raw) entry.release();
    }
    store.HashMap2List(0, 1);
    for (int order = 0; order < 10; ++order) store.SortResultList(order);
    return 0;
}
