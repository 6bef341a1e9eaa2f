// A NicoNico-Douga search result page: read with the built-in list rules,
// the entries stored and shown as the results grid shows them.
#include "FuzzSupport.h"
#include "SearchEntriesCheck.h"
#include "core/Utf8Text.h"
#include "engine/SearchPages.h"
#include "engine/ServerDefinedParam.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartOnce();
    static const ServerDefinedParam rules;
    const wxString path = fuzz::WriteFile("temp/_tmp.search.html", data, size);
    wxString page;
    FUZZ_CHECK(GetUTF8Text(path, &page));
    NicoResultPage result = ReadNicoResultPage(page, rules, 1);
    FUZZ_CHECK(result.entries.empty() || result.entries.size() == result.idCount);
    fuzz::StoreAndShowEntries(result.entries);
    return 0;
}
