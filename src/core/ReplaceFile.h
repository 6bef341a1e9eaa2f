#pragma once
#include <string>

#include <wx/string.h>

// The mode a replaced file ends with.
struct FileMode {
    // A file that exists keeps its own mode; a new one gets these bits
    // under the umask, as open(2) gives them.
    static FileMode ForNew(unsigned bits) { return {bits, false}; }
    // Exactly these bits, whatever the old file had and whatever the umask.
    static FileMode Exactly(unsigned bits) { return {bits, true}; }

    unsigned bits;
    bool exact;
};

// The one way a file is written whole. The bytes are written and synced to
// a fresh "<file>.new" beside the file (a leftover of that name is removed
// first, a link included; it is never followed), renamed over the file, and
// the folder is synced. A path that is a symbolic link stays one: the file
// it names is replaced, in that file's own folder, even when it does not
// exist yet. What is there must be a regular file: a folder, a device or a
// pipe is refused. A failed write leaves the old file whole and nothing
// beside it; false then, with the reason in *why when given.
bool ReplaceFileBytes(const wxString& path, const std::string& bytes, FileMode mode, wxString* why = nullptr);
