#pragma once
// Every modal window of the program while it shows: its own dialogs and
// forms, and the toolkit's message boxes and native choosers (the folder
// chooser), which are not in wxTopLevelWindows and, for a message box, run
// the toolkit's own loop rather than one of wx's. All of them pass the one
// place wx calls before and after each modal window: a wxModalDialogHook.
namespace ModalWindows {

// Starts knowing them (the first call registers the hook for the life of
// the process) and forgets an earlier end of the session: a new main window
// shows its boxes again.
void Install();

// True while one of them shows.
bool AnyShowing();

// The session ends and no one is there to answer: every modal window that
// shows now ends as its close box would end it (one whose close refuses,
// a form whose check fails, ends all the same, as by Cancel), and from now
// on none is shown: a modal window asked for gets its close box's answer at
// once (Cancel; OK for a message box with only OK).
void EndAll();

// True once EndAll has run, until the next Install.
bool Ending();

}  // namespace ModalWindows
