/*
 * Checks the update lists, fetches each build file and its ".sig" with curl through the relay
 * script, verifies each against the signing key, then spawns one detached installer per file and
 * exits. Run takes the steps in order (CheckLists, FetchAndVerify for each index, StartInstallers,
 * EndProcess) and stops at the first failure with an Outcome. The installers get the read end of a
 * pipe whose write end only this process holds, so its exit closes it. The Observer hears of the
 * fetches' start and end and of the coming exit.
 */
#include "engine/AutoUpdater.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/tokenzr.h>

#include "core/ChildSpawn.h"
#include "core/CurlCommon.h"
#include "core/Paths.h"
#include "core/RemoveFile.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"
#include "core/TempFile.h"
#include "core/TextHelpers.h"
#include "engine/UpdateSignature.h"

namespace {

// Build files and their signatures never come over plain http.
const char* const kHttpsOnly = " --proto =https --proto-redir =https ";

// True for any C0 control character or DEL, which names and addresses may not hold.
bool HasControlCharacter(const wxString& text)
{
    for (wxUniChar c : text)
        if (c.GetValue() < 0x20 || c.GetValue() == 0x7f) return true;
    return false;
}

// curl -f, over https only, with time-outs, through the relay script.
bool Fetch(const wxString& url, const wxString& localPath)
{
    // Both are escaped for the double quotes that enclose them in the command line.
    wxString command = wxString::Format("%s -f%s%s -o \"%s\" \"%s\"", CurlCommon(), kHttpsOnly,
                                        CurlTimeoutOptions(), EscapeForDoubleQuotes(localPath),
                                        EscapeForDoubleQuotes(url));
    wxString out, err;
    // out and err stay as they are here; only a wait status of 0 counts as fetched.
    return SyncExecuteUsingJava(command, &out, &err) == 0;
}

std::string Bytes(const wxString& text)
{
    // fn_str gives the file-name encoding; a failed conversion yields an empty string.
    const wxCharBuffer buf = text.fn_str();
    return buf.data() ? std::string(buf.data(), buf.length()) : std::string();
}

void StopStarted(const std::vector<pid_t>& started)
{
    for (pid_t pid : started) {
        if (pid <= 0) continue;
        // Each earlier installer is killed and reaped, so none keeps running or stays a zombie.
        kill(pid, SIGKILL);
        int status;
        WaitPidRetry(pid, &status, 0);
    }
}

// Starts one installer run directly (no shell): in its own session so it
// outlives us, the read end of the end-of-application pipe as standard
// input, none of our other descriptors. It works once we have ended, so it
// is never told to the keeper that ends the program's children (ChildKeeper).
int SpawnInstaller(const std::vector<std::string>& args, int waitFd, pid_t* pid)
{
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The pipe's read end becomes standard input; every descriptor from 3 up is closed in the
    // child.
    posix_spawn_file_actions_adddup2(&actions, waitFd, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    // posix_spawn reports failure by its return value, not errno, which is why the caller passes
    // rc to strerror.
    int rc = posix_spawn(pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

}  // namespace

AutoUpdater::AutoUpdater(const wxString& latestVersion, const wxString& latestBuild, const wxArrayString& urls,
                         const wxArrayString& names, const wxString& signingKey)
    : m_version(latestVersion), m_build(latestBuild), m_urls(urls), m_names(names), m_signingKey(signingKey)
{
}

bool AutoUpdater::HasSigningKey() const { return IsUsableSigningKey(m_signingKey); }

bool AutoUpdater::IsValidName(const wxString& name)
{
    if (name.empty() || name == "." || name == ".." || name.Contains("/") || name.Contains("\\") ||
        HasControlCharacter(name))
        return false;
    // ".new" gives an empty name, "---x" gives "/x" and "a------b" gives "a//b" with an empty
    // part; each is refused.
    const wxString installed = InstalledName(name);
    if (installed.empty() || installed.StartsWith("/")) return false;
    wxStringTokenizer parts(installed, "/", wxTOKEN_RET_EMPTY_ALL);
    while (parts.HasMoreTokens()) {
        const wxString part = parts.GetNextToken();
        if (part.empty() || part == "." || part == "..") return false;
    }
    return true;
}

wxString AutoUpdater::InstalledName(const wxString& name)
{
    wxString installed = name;
    // Removal comes before the "---" step, so "a---b.new" becomes "a---b" and then "a/b".
    installed.Replace(".new", "");
    installed.Replace("---", "/");
    return installed;
}

bool AutoUpdater::IsValidUrl(const wxString& url)
{
    return url.Lower().StartsWith("https://") && url.length() > 8 && !HasControlCharacter(url);
}

wxString AutoUpdater::LocalPath(size_t index) const { return AddSep(TempDir()) + m_names[index]; }

bool AutoUpdater::CheckLists(wxString* why) const
{
    if (m_urls.empty() || m_urls.size() != m_names.size()) {
        *why = wxString::Format("the update lists %zu addresses and %zu names", m_urls.size(), m_names.size());
        return false;
    }
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (!IsValidName(m_names[i])) {
            *why = "refused file name: " + m_names[i];
            return false;
        }
        if (!IsValidUrl(m_urls[i])) {
            *why = "refused address (https only): " + m_urls[i];
            return false;
        }
    }
    return true;
}

bool AutoUpdater::FetchAndVerify(size_t index, wxString* why)
{
    const wxString local = LocalPath(index);
    // The signature file is deleted when this TempFile goes out of scope, whatever the outcome.
    TempFile signature("sig");
    bool ok = false;
    if (!Fetch(m_urls[index], local))
        *why = "cannot fetch " + m_urls[index];
    else if (!Fetch(m_urls[index] + ".sig", signature.GetValue()))
        *why = "cannot fetch the signature of " + m_urls[index];
    else
        ok = VerifyUpdateFile(m_signingKey, m_version, m_build, m_names[index], local, signature.GetValue(), why);
    // Only the failing file is removed; files fetched by earlier calls stay in the temp folder.
    if (!ok) RemoveFileIfPresent(local);
    return ok;
}

bool AutoUpdater::StartInstallers(wxString* why)
{
    // Checked first, so a missing or non-executable installer is reported before any pipe or child
    // exists.
    if (access(InstallerPath, X_OK) != 0) {
        *why = strerror(errno);
        return false;
    }
    // The installers read this pipe until its end: the write end stays open
    // (close-on-exec, so no other child holds it) until this process ends.
    int waitPipe[2];
    if (pipe2(waitPipe, O_CLOEXEC) != 0) {
        *why = strerror(errno);
        return false;
    }
    std::vector<pid_t> started;
    for (size_t i = 0; i < m_names.size(); ++i) {
        // The installed path is both the file replaced (-old) and the program named by -exe; the
        // fetched copy is -new.
        const std::string oldName = Bytes(InstalledName(m_names[i]));
        const std::string newName = Bytes(LocalPath(i));
        pid_t pid = -1;
        int rc = SpawnInstaller({InstallerPath, "-old", oldName, "-new", newName, "-exe", oldName}, waitPipe[0],
                                &pid);
        if (rc != 0) {
            // All or nothing: a half-started update would replace some files only.
            StopStarted(started);
            // Both ends are closed, since with no installer left running nothing waits on the
            // pipe.
            close(waitPipe[0]);
            close(waitPipe[1]);
            *why = strerror(rc);
            return false;
        }
        started.push_back(pid);
    }
    // Only the read end is closed here; the write end stays open until the process exits, which
    // then gives the installers end-of-file.
    close(waitPipe[0]);
    return true;
}

void AutoUpdater::EndProcess()
{
    // _exit skips stdio flushing, atexit handlers and destructors, so buffered output is flushed
    // by hand first.
    fflush(nullptr);
    _exit(0);
}

AutoUpdater::Outcome AutoUpdater::Run(Observer& observer)
{
    const wxString cancelled = _("auto update cancelled.");
    if (!HasSigningKey())
        return {Result::NoSigningKey,
                _("Auto update is not available: this build has no key to check downloaded files with. "
                  "Please install the new version by hand."),
                "no signing key"};
    wxString why;
    if (!CheckLists(&why)) return {Result::BadList, cancelled, why};

    observer.FetchesStarting();
    for (size_t i = 0; i < m_urls.size(); ++i) {
        if (!FetchAndVerify(i, &why)) {
            observer.FetchesEnded();
            return {Result::FileFailed, cancelled, why};
        }
    }
    observer.FetchesEnded();

    if (!StartInstallers(&why))
        return {Result::InstallerNotStarted,
                wxString::Format(_("The installer %s could not be started (%s). Nothing was updated."),
                                 InstallerPath, why),
                why};
    observer.BeforeExit();
    // EndProcess never returns, so Run has no return on success.
    EndProcess();
}
