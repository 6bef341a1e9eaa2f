#pragma once
#include <wx/string.h>

// One step of a conversion chain, filled by the main window on its stack and
// read by the converter only during Execute.
struct ConvertParam {
    wxString command;         // the complete command line of the step
    wxString outputFile;      // the file the step produces
    wxString inputFile;       // the file the step reads (probed for its size); empty for the digest photo
    int step = 0;             // n of "Command%d", or -1 for the digest photo
    bool keepAspect = false;  // the main window's "Keep Aspect": the frame size follows the input's
    wxString workingFile{};   // the file the command writes, renamed to outputFile when the step ended well;
                              // empty: the command writes outputFile itself. Removed on failure and cancel.
};
