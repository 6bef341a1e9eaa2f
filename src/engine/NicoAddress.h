#pragma once
#include <wx/string.h>

// How a NicoNico-Douga video address from the site's reply is read.

// Decodes only %3D, %3F, %26, %2F and %3A, in that order; every other
// escape stays as it is.
wxString DecodeNicoAddress(const wxString& escaped);

// The extension an address delivers: "tmp.mp4" for "?m=", "swf" for "?s=",
// "flv" otherwise.
wxString NicoExtension(const wxString& address);

// The output path with its final extension (".flv", ".mp4" or ".tmp.mp4")
// changed to ".swf"; a path with another ending gets ".swf" appended.
wxString SwfOutputPath(const wxString& path);
