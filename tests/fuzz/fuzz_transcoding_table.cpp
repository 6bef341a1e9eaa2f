// The transcoding table "Transcoding.ini" as the converter reads it, and each
// of its commands made into a step for a hostile downloaded name.
#include "FuzzSupport.h"
#include "convert/ConversionChain.h"
#include "convert/ReadTransCoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartOnce();
    const wxString path = fuzz::WriteFile("cores_macosx/Transcoding.ini", data, size);
    ReadTransCoding table(path);
    const wxString downloaded = "./out/a\"b$(x)`y`\\c.flv";
    for (unsigned int i = 0; i < table.Count() && i < 64; ++i) {
        FUZZ_CHECK(fuzz::IsValidText(table.GetValueString(i, "Title")));
        for (int step = 0; step < 16; ++step) {
            wxString command = table.GetValueString(i, ConversionChain::StepKey(step));
            FUZZ_CHECK(fuzz::IsValidText(command));
            command.Trim(true);
            if (command.empty()) break;
            ConversionChain::BuildStep(command, downloaded);
        }
    }
    table.GetValueString(table.Count(), "Title");
    return 0;
}
