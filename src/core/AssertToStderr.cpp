#include "core/AssertToStderr.h"

#include <cstdio>

void AssertToStderr(const wxString& file, int line, const wxString& function, const wxString& condition,
                    const wxString& message)
{
    // Put together without a format string: a failed assertion in here would
    // end the program.
    wxString text;
    text << "Strimora2: toolkit assertion failed at " << file << ':' << line << " in " << function << "(): "
         << condition;
    if (!message.empty()) text << ": " << message;
    // One write, so lines from several threads do not mix.
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
}
