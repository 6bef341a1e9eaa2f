#pragma once
#include <wx/string.h>

// Folders of the run folder, relative to the working directory (the
// executable's own folder, see ExecutableDir).
wxString DataDir();   // "./data/"
wxString TempDir();   // "./temp/"
wxString FFMpegDs();  // "./cores_macosx/ffmpegds"

// The path from the root, as a message names a file: a relative one from
// the working directory, "." and ".." taken out, links kept.
wxString WholePath(const wxString& path);

// The file in a home folder that names the executable's folder for outside
// tools: "<home>/.pellavo2".
wxString HomeFolderFile(const wxString& home);

// The folder of the running executable, from /proc/self/exe, with no
// trailing separator; empty when it cannot be read.
wxString ExecutableDir();

// Creates the temp folder (mode 0700) and the data folder when missing.
bool EnsureRunFolders();
