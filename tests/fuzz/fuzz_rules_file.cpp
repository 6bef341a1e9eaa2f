// The link rules "rules.txt" (from the update server): the rule chosen for a
// page address, and its patterns run over a page as the links dialog does.
#include "FuzzSupport.h"
#include "core/OnigRegex.h"
#include "ui/dialogs/dlgLinksRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartOnce();
    const wxString path = fuzz::WriteFile("data/rules.txt", data, size);
    wxArrayString lines;
    FUZZ_CHECK(ReadLinkRuleLines(path, &lines));
    // The file itself stands in for the fetched page.
    const wxString page = fuzz::PageText(data, size);
    for (const char* url : {"http://www.youtube.com/watch?v=abc", "http://www.nicovideo.jp/tag/x", "about:blank"}) {
        LinkRule rule;
        if (!ChooseLinkRule(path, url, &rule)) continue;
        for (const wxString& pattern : rule.linkPatterns) {
            wxArrayString first, second;
            OnigRegGetMatch_all(pattern, page, 1, &first);
            OnigRegGetMatch_all(pattern, page, 2, &second);
        }
    }
    for (const wxString& line : lines) {
        FUZZ_CHECK(fuzz::IsValidText(line));
        LinkRule rule;
        SplitLinkRuleLine(line, &rule);
    }
    return 0;
}
