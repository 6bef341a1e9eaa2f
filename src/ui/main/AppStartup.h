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

// Holds the one-instance lock "~/.strimora2.lock" while it lives.
// Null when another instance holds it.
std::unique_ptr<wxSingleInstanceChecker> TakeInstanceLock();

// Removes the "_tmp.*" files that an earlier run left in the temp folder.
void RemoveStaleTempFiles();

}  // namespace AppStartup
