#pragma once
// The steps of the application's start-up, apart from the application
// object so that they can be tested.
#include <memory>

#include <wx/string.h>

class wxSingleInstanceChecker;

// The path by which the executable was started (argv[0]); empty until the
// application starts.
extern wxString AppArgv0;

namespace AppStartup {

// Makes the character type UTF-8: the user's locale when it is UTF-8, else
// "C.UTF-8". Called first of all, before any command line is converted, and
// again after the toolkit and the catalog set the locale.
void MakeCharacterTypeUtf8();
bool CharacterTypeIsUtf8();

// The application name found from the executable's folder: "Pellavo2" in a
// development build folder, the bundle's name inside a bundle, else empty.
// False when the bundle was renamed: the application must not start.
bool FindApplicationName(const wxString& exeFolder, wxString* name);

// Makes the executable's own folder the working directory, so every relative
// path of the system resolves there. False when it cannot.
bool EnterExecutableFolder();

// The locale of the user and the catalog "Pellavo" looked up under ".";
// when the user's language has no catalog, the English one is used, so that
// captions which are message ids read as words. No log box appears.
void SetUpCatalog();

// XPM, PNG, JPEG and GIF, in this order.
void RegisterImageHandlers();

// Ends a lock taken below, so that HoldsInstanceLock knows it is gone.
struct InstanceLockRelease {
    void operator()(wxSingleInstanceChecker* checker) const;
};
// Holds the one-instance lock "~/.strimora2.lock" while it lives.
using InstanceLock = std::unique_ptr<wxSingleInstanceChecker, InstanceLockRelease>;

// Null when another instance holds the lock. When the lock file cannot be
// made at all (a read-only or full home folder, a home that is no folder)
// the program may run, but without the lock: see HoldsInstanceLock.
InstanceLock TakeInstanceLock();

// True while this process holds the lock. Without it another instance may
// be at work in the same temp folder, so only files that are surely this
// process's own may be removed there.
bool HoldsInstanceLock();

// For a process about to end at once with _exit (its display went away):
// the held lock's file goes now, so that the next start comes up. The lock
// itself ends with the process.
void RemoveInstanceLockFile();

// Removes the "_tmp.*" files that an earlier run left in the temp folder.
// Only for a process that holds the lock.
void RemoveStaleTempFiles();

// Removes this process's own temporary files, "_tmp.<pid>_*".
void RemoveOwnTempFiles();

// Removes the side files that a save of a stored file cut short may have
// left: those of the search store, the keyword history, the link rules,
// the settings file and the home-folder file. Only for a process that holds
// the lock: another instance may be in the middle of a save.
void RemoveLeftoverSideFiles();

}  // namespace AppStartup
