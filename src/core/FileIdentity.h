#pragma once
#include <wx/string.h>

#include <string>

// Device, inode, size and change times of the file at path (not followed
// when a link), or empty when there is none. Two equal values mean nobody
// wrote to, replaced or truncated the file in between.
std::string FileIdentity(const wxString& path);
