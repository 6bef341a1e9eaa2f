#pragma once
// Shared set-up of the fuzz targets. Each target defines
// LLVMFuzzerTestOneInput and calls StartOnce first; libFuzzer (./test.sh
// --fuzz) or the replay main (ctest, every input kept under corpus/) drives it.
#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

namespace fuzz {

// Sets the process up on the first call: a private run folder (data/, temp/,
// cores_macosx/) as the working directory, HOME inside it, LANG=C.UTF-8 and
// TZ=UTC, the toolkit started without windows. From then on a toolkit
// assertion or a message box is a crash.
void StartOnce();

// The run folder set up by StartOnce, with a trailing "/".
const std::string& RunFolder();

// Writes the bytes to a file relative to the run folder and returns its path.
wxString WriteFile(const std::string& relativePath, const uint8_t* data, size_t size);

// The input as bytes, and as text the way the readers of pages take it
// (invalid UTF-8 dropped).
std::string Bytes(const uint8_t* data, size_t size);
wxString PageText(const uint8_t* data, size_t size);

// True when every character is a Unicode scalar value (no surrogate, none
// above U+10FFFF): text the toolkit can show and write.
bool IsValidText(const wxString& text);

// Ends the run as a crash: a property that holds for every input failed.
[[noreturn]] void Fail(const char* file, int line, const char* what);

}  // namespace fuzz

#define FUZZ_CHECK(cond) \
    do { \
        if (!(cond)) ::fuzz::Fail(__FILE__, __LINE__, #cond); \
    } while (0)
