#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

#include "engine/UpdateSigningKey.h"

// The auto update of the update dialog: fetches every file of the latest
// build into the temp folder together with its detached signature, checks
// each one against the build's signing key (UpdateSignature.h), starts the
// installer "./AutoUpdate" once per file and ends the process at once, so
// the installers can replace the files of the stopped program. It knows no
// windows: an Observer shows the wait window and stops the application's
// own children around the steps.
class AutoUpdater {
public:
    enum class Result {
        NoSigningKey,         // this build has no key: refused, nothing fetched
        BadList,              // lists empty or of different length, a name or address refused
        FileFailed,           // a file could not be fetched or failed the check
        InstallerNotStarted,  // no installer left running; the application stays
    };
    struct Outcome {
        Result result;
        wxString message;  // for the user
        wxString detail;   // what exactly failed
    };

    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void FetchesStarting() {}
        // Called on every way out of the fetches.
        virtual void FetchesEnded() {}
        // Every file is checked and every installer runs: the application
        // stops its own children now; the process ends right after.
        virtual void BeforeExit() {}
    };

    // The installer, in the working folder.
    static constexpr const char* InstallerPath = "./AutoUpdate";

    AutoUpdater(const wxString& latestVersion, const wxString& latestBuild, const wxArrayString& urls,
                const wxArrayString& names, const wxString& signingKey = UpdateSigningKey());

    // True when the build has a usable signing key.
    bool HasSigningKey() const;

    // The whole auto update. Returns only when it failed: then no installer
    // runs, the failing file is removed and the files after it were never
    // fetched. On success the process ends here with status 0, without any
    // shut-down step and keeping the temp folder.
    Outcome Run(Observer& observer);

    // A listed name is usable when it is a plain file name for the temp
    // folder and its installed path (InstalledName) stays inside the
    // install folder: not absolute, no empty, "." or ".." component, no
    // backslash and no control character.
    static bool IsValidName(const wxString& name);
    // The installed path of a listed name: every ".new" removed, then every
    // "---" made "/" ("a---b---c.new" gives "a/b/c").
    static wxString InstalledName(const wxString& name);
    // Build files come over https only.
    static bool IsValidUrl(const wxString& url);

    // The file's place in the temp folder: "./temp/" + name.
    wxString LocalPath(size_t index) const;

    // The steps of Run, for the tests.
    bool CheckLists(wxString* why) const;
    bool FetchAndVerify(size_t index, wxString* why);
    bool StartInstallers(wxString* why);
    [[noreturn]] static void EndProcess();

private:
    wxString m_version;
    wxString m_build;
    wxArrayString m_urls;
    wxArrayString m_names;
    wxString m_signingKey;
};
