#pragma once
#include <cstddef>

#include <wx/string.h>

// The lines of a settings file in forms the toolkit's INI reader takes
// without a warning or a failed assertion. What it would complain about:
//  - a header without "]", or one that climbs above the root ("[..]"): the
//    header and the lines of its section up to the next header become
//    comments, and that section is not the first of any group;
//  - a header that names a group a second time (letter case and "." / ".."
//    count as the reader counts them): the header becomes a comment and
//    moves, with the lines of its section and the blank and comment lines
//    above it, to the end of the group's first section (after its last
//    entry or header line); a third follows the second. The reader takes
//    them all into that group, and the text holds each group once;
//  - text after a header's "]": kept behind ";" on the same line;
//  - a line that is neither a header nor "name=value", or an entry with an
//    empty name: the line becomes a comment;
//  - a locked entry ("!name=value", which the program could not write
//    back): the "!" is dropped, the value stays; a name that is empty or
//    still locked without it, or that would start the file with U+FEFF,
//    makes the line a comment;
//  - a name its group has again, in the same section or another one: the
//    earlier lines in file order become comments, so the last value stays,
//    as the reader would take it;
//  - a quoted value with text after its closing quote: a comment, since
//    which part the user meant is a guess; blanks there are dropped;
//  - a value that ends in a lone backslash: the backslash is dropped, as
//    the reader drops it;
//  - U+FEFF still at the start after the file's byte-order mark: dropped,
//    since written back it would be read as a mark;
//  - a NUL, where the reader's line ends: the rest of the line is dropped,
//    since written back the NUL would cut the line short.
// A comment keeps the line as it was, behind ";". unreadable counts every
// line that was changed (one that only moved is not).
wxString ReadableSettingsText(const wxString& text, size_t* unreadable);
