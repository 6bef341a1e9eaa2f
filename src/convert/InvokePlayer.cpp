/*
 * Picks the player program and opens a file with it through Launcher: a configured program wins,
 * then the given app when it resolves to an executable file, else the default opener.
 */
#include "convert/InvokePlayer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <wx/fileconf.h>
#include <wx/intl.h>

#include "core/Config.h"
#include "core/Launcher.h"
#include "core/Paths.h"
#include "core/TextHelpers.h"

namespace {

bool IsExecutableFile(const wxString& path)
{
    struct stat st;
    const wxCharBuffer bytes = path.fn_str();
    // An empty path fails at once; the path must be a regular file this process may execute, so an
    // executable folder does not count.
    return bytes.length() > 0 && stat(bytes.data(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(bytes.data(), X_OK) == 0;
}

wxString ConfiguredProgram()
{
    wxString program;
    if (Config) Config->Read(InvokePlayer::SettingKey, &program);
    // Surrounding blanks are stripped, so a setting of only spaces counts as unset.
    return program.Strip(wxString::both);
}

}  // namespace

InvokePlayer::InvokePlayer(const wxString& app, const wxString& file)
{
    Launcher::OpenFile(file, PlayerProgram(app), wxString::Format(_("No program could open %s."), file));
}

wxString InvokePlayer::ResolveApp(const wxString& app, const wxString& exeDir)
{
    if (!app.StartsWith("cores")) return app;
    const wxString folder = AddSep(exeDir);
    const int dev = folder.Find("GCCUnicode");
    // For a folder /opt/x/GCCUnicode/bin/ the base is /opt/x/, so "cores/ffmpeg" becomes
    // /opt/x/cores/ffmpeg.
    const wxString base = dev != wxNOT_FOUND ? folder.Left(dev) : folder;
    return base + app;
}

wxString InvokePlayer::PlayerProgram(const wxString& app)
{
    const wxString configured = ConfiguredProgram();
    // A configured program skips the executable check that app must pass.
    if (!configured.empty()) return ResolveApp(configured, ExecutableDir());
    const wxString resolved = ResolveApp(app, ExecutableDir());
    if (!resolved.empty() && IsExecutableFile(resolved)) return resolved;
    return Launcher::DefaultOpener;
}
