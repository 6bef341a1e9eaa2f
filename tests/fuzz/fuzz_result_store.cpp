// The stored search result "search-utf8.csv": loaded, viewed in every order,
// shown as the results grid shows it, saved and loaded again, as the
// search page does at start and exit.
#include "FuzzSupport.h"
#include "engine/VideoDB.h"
#include "ui/main/SearchResults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartOnce();
    fuzz::WriteFile("data/search-utf8.csv", data, size);
    VideoDB store;
    const wxString siteWord = store.Load();
    FUZZ_CHECK(fuzz::IsValidText(siteWord));
    const int count = store.GetHashMapCounts();
    for (int mode = 1; mode >= 0; --mode) {
        store.HashMap2List(mode, 3);
        for (int order = 0; order < 10; ++order) store.SortResultList(order);
    }
    for (const DataEntry* entry : store.retDataList) {
        FUZZ_CHECK(store.FindEntry(entry->vid) != nullptr);
        for (const wxString* text : {&entry->vid, &entry->title, &entry->pubdate, &entry->refcounts,
                                     &entry->duration, &entry->thumbnail})
            FUZZ_CHECK(fuzz::IsValidText(*text));
        GridDateText(entry->pubdate);
        ViewCountText(entry->refcounts);
    }

    FUZZ_CHECK(store.Save(siteWord));
    VideoDB again;
    again.Load();
    // Every stored id comes back; two ids never merge into one.
    FUZZ_CHECK(again.GetHashMapCounts() == count);
    return 0;
}
