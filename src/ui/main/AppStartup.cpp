#include "ui/main/AppStartup.h"

#include <dirent.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <string>

#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/translation.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include "core/Paths.h"
#include "core/ReplaceFile.h"
#include "core/TempNames.h"
#include "core/TextHelpers.h"
#include "engine/KeywordDB.h"
#include "engine/VideoDB.h"
#include "ui/dialogs/dlgLinksRules.h"
#include "ui/main/SettingsFile.h"

wxString AppArgv0;

namespace AppStartup {

namespace {

constexpr const char* kCatalog = "Pellavo";
constexpr const char* kBundleMarker = ".app/Contents/MacOS/";
constexpr const char* kDevelopmentFolder = "GCCUnicodeRelease";
// The one-instance lock's file, in the home folder.
constexpr const char* kLockFile = ".strimora2.lock";

// The lock this process holds; null while it holds none.
const wxSingleInstanceChecker* g_heldLock = nullptr;

template <typename Handler>
void AddHandlerOnce()
{
    auto* handler = new Handler;
    if (wxImage::FindHandler(handler->GetType())) delete handler;
    else wxImage::AddHandler(handler);
}

// Removes the files of the temp folder (not its subfolders) whose names
// start with prefix. Symbolic links are removed as links, never followed.
void RemoveTempFilesStartingWith(const std::string& prefix)
{
    wxString dir = TempDir();
    DIR* handle = opendir(dir.fn_str());
    if (!handle) return;
    while (dirent* entry = readdir(handle)) {
        if (strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        std::string path = std::string(dir.fn_str()) + entry->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(path.c_str());
    }
    closedir(handle);
}

}  // namespace

bool CharacterTypeIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (strcmp(codeset, "UTF-8") == 0 || strcmp(codeset, "utf8") == 0);
}

void MakeCharacterTypeUtf8()
{
    if (!setlocale(LC_ALL, "")) setlocale(LC_ALL, "C");
    if (!CharacterTypeIsUtf8()) setlocale(LC_CTYPE, "C.UTF-8");
}

bool FindApplicationName(const wxString& exeFolder, wxString* name)
{
    name->clear();
    if (exeFolder.Contains(kDevelopmentFolder)) {
        *name = "Pellavo2";
        return true;
    }
    int marker = exeFolder.Find(kBundleMarker);
    if (marker == wxNOT_FOUND) return true;
    wxString bundle = exeFolder.Left(marker);
    int slash = bundle.Find('/', true);
    *name = slash == wxNOT_FOUND ? bundle : bundle.Mid(slash + 1);
    return *name == "Pellavo2";
}

bool EnterExecutableFolder()
{
    wxString folder = ExecutableDir();
    return !folder.empty() && wxSetWorkingDirectory(folder);
}

void SetUpCatalog()
{
    wxLogNull quiet;
    wxUILocale::UseDefault();
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(".");
    translations->AddCatalog(kCatalog);
    if (!translations->IsLoaded(kCatalog)) {
        translations->SetLanguage("en");
        translations->AddCatalog(kCatalog);
    }
    // The toolkit and the locale may have set a character type of their own.
    if (!CharacterTypeIsUtf8()) setlocale(LC_CTYPE, "C.UTF-8");
}

void RegisterImageHandlers()
{
    AddHandlerOnce<wxXPMHandler>();
    AddHandlerOnce<wxPNGHandler>();
    AddHandlerOnce<wxJPEGHandler>();
    AddHandlerOnce<wxGIFHandler>();
}

void InstanceLockRelease::operator()(wxSingleInstanceChecker* checker) const
{
    if (checker == g_heldLock) g_heldLock = nullptr;
    delete checker;
}

InstanceLock TakeInstanceLock()
{
    wxLogNull quiet;
    InstanceLock checker(new wxSingleInstanceChecker);
    // False: the lock file could not be made or read, and no other
    // instance is known. The program may run, without the lock.
    if (!checker->Create(kLockFile, wxGetHomeDir())) return checker;
    if (checker->IsAnotherRunning()) return nullptr;
    g_heldLock = checker.get();
    return checker;
}

bool HoldsInstanceLock() { return g_heldLock != nullptr; }

void RemoveInstanceLockFile()
{
    if (!g_heldLock) return;
    const wxString path = AddSep(wxGetHomeDir()) + kLockFile;
    unlink(path.fn_str());
}

void RemoveStaleTempFiles() { RemoveTempFilesStartingWith(TempNames::TempFilePrefix); }

void RemoveOwnTempFiles()
{
    // The names TempNames::TempFilePattern gives this process.
    RemoveTempFilesStartingWith(std::string(TempNames::TempFilePrefix) + std::to_string(getpid()) + "_");
}

void RemoveLeftoverSideFiles()
{
    for (const wxString& stored : {VideoDB::FilePath(), KeywordDB::FilePath(), LinkRulesPath(),
                                   SettingsFile::LocalPath(), HomeFolderFile(wxGetHomeDir())})
        RemoveLeftoverSideFile(stored);
}

}  // namespace AppStartup
