// A YouTube search result feed: read into entries, stored and shown as the
// results grid shows them.
#include "FuzzSupport.h"
#include "SearchEntriesCheck.h"
#include "core/Utf8Text.h"
#include "engine/SearchPages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartOnce();
    const wxString path = fuzz::WriteFile("temp/_tmp.feed.xml", data, size);
    wxString feed;
    FUZZ_CHECK(GetUTF8Text(path, &feed));
    YouTubeFeedPage result = ReadYouTubeFeed(feed, "gdata.youtube.com", 2);
    FUZZ_CHECK(result.entries.size() == result.entryCount);
    fuzz::StoreAndShowEntries(result.entries);
    return 0;
}
