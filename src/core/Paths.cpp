/*
 * Names the run folders relative to the working directory and creates them; also resolves absolute
 * paths and the executable's folder.
 */
#include "core/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <wx/filename.h>

#include "core/TextHelpers.h"

wxString DataDir() { return "./data/"; }
wxString TempDir() { return "./temp/"; }
wxString FFMpegDs() { return "./cores_macosx/ffmpegds"; }

wxString WholePath(const wxString& path)
{
    wxFileName whole(path);
    whole.MakeAbsolute();
    return whole.GetFullPath();
}

wxString HomeFolderFile(const wxString& home) { return AddSep(home) + ".pellavo2"; }

wxString ExecutableDir()
{
    char buf[PATH_MAX];
    // readlink writes no terminator, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return wxString();
    buf[n] = '\0';
    wxString path = wxString::FromUTF8(buf, n);
    int slash = path.Find('/', true);
    if (slash == wxNOT_FOUND) return wxString();
    // The last "/" splits folder from name: "/opt/app/run" gives "/opt/app", and an executable in
    // the root gives "/".
    return slash == 0 ? wxString("/") : path.Left(slash);
}

bool EnsureRunFolders()
{
    bool ok = true;
    // An existing folder counts as success; only other mkdir failures clear ok.
    if (mkdir("./temp", 0700) != 0 && errno != EEXIST) ok = false;
    // An existing temp folder keeps its owner but never stays open to others.
    chmod("./temp", 0700);
    if (mkdir("./data", 0755) != 0 && errno != EEXIST) ok = false;
    return ok;
}
