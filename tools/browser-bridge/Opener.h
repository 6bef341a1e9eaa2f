#pragma once
// Hands a web address to the desktop's opener program.
#include <string>

namespace bridge {

// True for an http:// or https:// address (scheme in any case) with
// something after "//" and no control character.
bool IsOpenableUrl(const std::string& url);

// Runs `opener url` with an argument vector (no shell), detached: in its own
// session, standard input and output on /dev/null, not our child once this
// returns. Returns 0 when the program started; otherwise the errno of the
// failed start, with nothing left running.
int OpenDetached(const std::string& opener, const std::string& url);

}  // namespace bridge
