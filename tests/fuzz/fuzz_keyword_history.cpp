// The keyword history "keyword-utf8.txt": loaded when the history is created,
// written back when it goes. What it loads is valid text, and what it writes
// loads again unchanged.
#include "FuzzSupport.h"
#include "engine/KeywordDB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartOnce();
    fuzz::WriteFile("data/keyword-utf8.txt", data, size);
    wxArrayString loaded;
    {
        KeywordDB history;
        loaded = history.Keywords();
        for (const wxString& keyword : loaded) FUZZ_CHECK(fuzz::IsValidText(keyword));
    }
    KeywordDB again;
    FUZZ_CHECK(again.Keywords() == loaded);
    return 0;
}
