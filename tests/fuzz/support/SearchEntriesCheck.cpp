/*
 * Passes a page's entries through the same checks, grid texts and store the results grid uses, and
 * hands ownership of each newly stored entry to the store.
 */
#include "SearchEntriesCheck.h"

#include "FuzzSupport.h"
#include "engine/VideoDB.h"
#include "ui/main/SearchResults.h"

namespace fuzz {

void StoreAndShowEntries(SearchEntries& entries)
{
    VideoDB store;
    for (auto& entry : entries) {
        for (const wxString* text : {&entry->vid, &entry->title, &entry->pubdate, &entry->refcounts,
                                     &entry->duration, &entry->thumbnail, &entry->description})
            FUZZ_CHECK(IsValidText(*text));
        GridDateText(entry->pubdate);
        ViewCountText(entry->refcounts);
        // The store takes a new id; a known one stays with the caller.
        DataEntry* raw = entry.get();
        // AddEntry may keep an entry already stored under this id; only when the found entry is
        // this one is ownership released.
        store.AddEntry(raw);
        if (store.FindEntry(raw->vid) == raw) entry.release();
    }
    // Builds the list that SortResultList then orders in each of ten ways.
    store.HashMap2List(0, 1);
    for (int order = 0; order < 10; ++order) store.SortResultList(order);
}

}  // namespace fuzz
