// Removal of the main window's temporary files.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "core/Paths.h"
#include "core/TempNames.h"
#include "ui/main/AppStartup.h"
#include "ui/main/frmMain.h"

namespace {

// Removes every file under dir (hidden ones and those in subfolders too)
// whose name matches. Symbolic links are removed as links and never
// followed, so nothing outside the folder is touched.
void RemoveFilesUnder(const std::string& dir, const std::function<bool(const wxString&)>& matches)
{
    DIR* handle = opendir(dir.c_str());
    if (!handle) return;
    while (dirent* entry = readdir(handle)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = dir + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) RemoveFilesUnder(path, matches);
        else if (matches(wxString::FromUTF8(name.c_str()))) unlink(path.c_str());
    }
    closedir(handle);
}

std::string TempFolder()
{
    wxString dir = TempDir();
    if (dir.EndsWith("/")) dir.RemoveLast();
    return std::string(dir.fn_str());
}

}  // namespace

void frmMain::RemoveTempFiles()
{
    // A literal prefix: an id is never read as a pattern. Without a current
    // item the prefix would be "." and take every hidden file.
    if (m_CurrentBase.empty()) return;
    const wxString prefix = m_CurrentBase + ".";
    RemoveFilesUnder(TempFolder(), [&prefix](const wxString& name) { return name.StartsWith(prefix); });
}

void frmMain::RemoveTempFilesAll()
{
    // Without the instance lock another instance may be at work in the temp
    // folder and run the relay script: only what is surely this process's
    // own goes, its temporary files and those of its current item.
    if (!AppStartup::HoldsInstanceLock()) {
        AppStartup::RemoveOwnTempFiles();
        RemoveTempFiles();
        return;
    }
    RemoveFilesUnder(TempFolder(), [](const wxString&) { return true; });
    unlink(TempNames::RelayScript);
}
