#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "engine/DataEntry.h"

class ServerDefinedParam;

// The addresses and the reading of the result pages of the keyword search
// on both sites. Texts are taken from the pages unchanged (character
// references included).

// Pages per keyword never exceed this, whatever a rule says.
constexpr int kMaxSearchPages = 50;
// Entries of one YouTube result feed page.
constexpr int kYouTubeFeedPageSize = 50;

// Result pages per keyword from a page-count rule: its leading decimal
// number (0 when there is none), clamped to 0..kMaxSearchPages.
int SearchPageCount(const wxString& rule);

using SearchEntries = std::vector<std::unique_ptr<DataEntry>>;

// One NicoNico-Douga result page read with the six list rules.
struct NicoResultPage {
    size_t idCount = 0;       // ids found on the page
    bool listsAgree = true;   // the other five lists hold as many items
    SearchEntries entries;    // entry i from item i of every list, when they agree
};

// Reads a NicoNico-Douga result page; every entry carries mask.
NicoResultPage ReadNicoResultPage(const wxString& page, const ServerDefinedParam& rules, int mask);

// One YouTube result feed page.
struct YouTubeFeedPage {
    size_t entryCount = 0;  // "<entry>" elements in the feed
    SearchEntries entries;  // one per element, in feed order
};

// Reads a YouTube result feed; dataHost ("host[:port]") is the data
// service whose feed addresses the entry ids follow. Every entry carries mask.
YouTubeFeedPage ReadYouTubeFeed(const wxString& feed, const wxString& dataHost, int mask);

// The NicoNico-Douga result page of a keyword (page counted from 1),
// ordered by view count.
wxString NicoSearchUrl(const wxString& searchPattern, const wxString& keyword, int page);

// The YouTube result feed of a keyword for a page index counted from 0.
wxString YouTubeFeedUrl(const wxString& dataHost, const wxString& keyword, int pageIndex);
