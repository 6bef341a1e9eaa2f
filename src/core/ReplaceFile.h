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

// The two ways a file is written whole, alike but for the disk. The bytes
// are written to a fresh "<file>.new" beside the file (a leftover of that
// name is removed first, a link included; it is never followed) and renamed
// over the file. A path that is a symbolic link stays one: the file it names
// is replaced, in that file's own folder, even when it does not exist yet.
// What is there must be a regular file: a folder, a device or a pipe is
// refused, and so is a side file's place taken by anything but a file or a
// link (a folder). A failed write leaves the old file whole and nothing
// beside it; false then, with the reason in *why when given.
//
// The rename makes a new file, with a new inode:
// - a file with more than one hard link is split from its other names:
//   the path names the new bytes, the other names keep the old ones;
// - the new file belongs to the writer, user and group, not to the old
//   file's owner (its mode is as FileMode says).

// A file that is kept (a store, the rules, a fetched update): the side file
// is synced before the rename and the folder after it, so even a system
// crash leaves the old bytes or the new ones, whole.
bool ReplaceFileBytes(const wxString& path, const std::string& bytes, FileMode mode, wxString* why = nullptr);

// A working file that lives for one run (the relay script, an item's info
// file, a fetched page): nothing waits on the disk. A system crash may leave
// it old, empty or missing, which such a file can afford.
bool WriteWorkingFile(const wxString& path, const std::string& bytes, FileMode mode, wxString* why = nullptr);

// The side file a write of path goes through: "<file>.new" beside the file
// that path names, its links followed as the writers follow them. Empty
// when they cannot be followed (a loop, an unreadable link).
wxString SideFileOf(const wxString& path);

// Removes the side file that a write of path cut short (a killed program)
// may have left: a regular file, or a symbolic link as a link, never
// followed. Anything else in its place is not a side file and stays.
void RemoveLeftoverSideFile(const wxString& path);
