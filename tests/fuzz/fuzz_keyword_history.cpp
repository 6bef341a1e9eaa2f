// The keyword history "keyword-utf8.txt": loaded into the search box when
// the history is created, written back when it goes.
#include <wx/combobox.h>
#include <wx/frame.h>

#include "FuzzSupport.h"
#include "engine/KeywordDB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartOnce(true);
    static wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "fuzz");
    static wxComboBox* combo = new wxComboBox(frame, wxID_ANY);
    fuzz::WriteFile("data/keyword-utf8.txt", data, size);
    combo->Clear();
    {
        KeywordDB history(combo);
        FUZZ_CHECK(combo->GetCount() >= 1);
        for (unsigned int i = 0; i < combo->GetCount(); ++i) FUZZ_CHECK(fuzz::IsValidText(combo->GetString(i)));
    }
    return 0;
}
