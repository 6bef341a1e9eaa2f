#pragma once
#include <wx/string.h>

// Opens a file in the player. Created for its effect (the Play button):
// the constructor starts the player detached and returns at once. A player
// that cannot be started or fails at once (no player, no file) is told
// through the main window (Launcher).
//
// The player program is, in this order: the setting "param/PlayerProgram"
// when it is set; app when it names an executable file; else "xdg-open".
// A program beginning with "cores" lies in the tools folder beside the
// executable (or beside a development build folder "GCCUnicode"). The file
// always reaches the player as one argument.
class InvokePlayer {
public:
    InvokePlayer(const wxString& app, const wxString& file);
    virtual ~InvokePlayer() = default;

    InvokePlayer(const InvokePlayer&) = delete;
    InvokePlayer& operator=(const InvokePlayer&) = delete;

    // The settings key of the player program.
    static constexpr const char* SettingKey = "param/PlayerProgram";

    // Where app lies for an executable in exeDir (see above).
    static wxString ResolveApp(const wxString& app, const wxString& exeDir);
    // The program the constructor runs for app.
    static wxString PlayerProgram(const wxString& app);
};
