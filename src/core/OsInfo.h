#pragma once
#include <wx/string.h>

// The operating system's version: the kernel release from uname, as three
// numbers (6.1.0 gives 6, 1, 0). Callers choose behaviour through the
// capability flags, never through these numbers.
class OS_INFO {
public:
    static void GetVersion(long* major, long* minor, long* patch);
    // Parses the leading "a.b.c" of a release text; missing numbers are 0.
    static void ParseRelease(const wxString& release, long* major, long* minor, long* patch);
};

// The processor type as the platform names it ("x86_64"); empty when unknown.
wxString MacCPU();
