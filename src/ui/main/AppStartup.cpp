#include "ui/main/AppStartup.h"

#include <dirent.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/translation.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include "core/Paths.h"
#include "core/TempNames.h"

wxString AppArgv0;

namespace AppStartup {

namespace {

constexpr const char* kCatalog = "Pellavo";
constexpr const char* kBundleMarker = ".app/Contents/MacOS/";
constexpr const char* kDevelopmentFolder = "GCCUnicodeRelease";

template <typename Handler>
void AddHandlerOnce()
{
    auto* handler = new Handler;
    if (wxImage::FindHandler(handler->GetType())) delete handler;
    else wxImage::AddHandler(handler);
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

std::unique_ptr<wxSingleInstanceChecker> TakeInstanceLock()
{
    wxLogNull quiet;
    auto checker = std::make_unique<wxSingleInstanceChecker>();
    if (!checker->Create(".strimora2.lock", wxGetHomeDir())) return checker;  // no lock file: let it start
    if (checker->IsAnotherRunning()) return nullptr;
    return checker;
}

void RemoveStaleTempFiles()
{
    wxString dir = TempDir();
    DIR* handle = opendir(dir.fn_str());
    if (!handle) return;
    const size_t prefixLength = strlen(TempNames::TempFilePrefix);
    while (dirent* entry = readdir(handle)) {
        if (strncmp(entry->d_name, TempNames::TempFilePrefix, prefixLength) != 0) continue;
        std::string path = std::string(dir.fn_str()) + entry->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(path.c_str());
    }
    closedir(handle);
}

}  // namespace AppStartup
