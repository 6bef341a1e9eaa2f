#pragma once

// The program reaps its own orphans. It is a child subreaper, so what a
// killed process group leaves behind (the relay's tool, a script's children)
// and what a detached start leaves becomes its child instead of init's; one
// reaper then reaps every ended child that no watcher owns. Nothing here
// waits: the reaper runs when the event loop hears of an ended child.
//
// A trap for whoever starts a process: the reaper takes EVERY ended child
// that is not owned, not only orphans. A child started any other way than
// through the helpers that own it (SpawnShellChild with its watchers,
// Launcher, the auto update's start), for example with wxExecute or
// g_spawn_async, is reaped here before its starter waits for it, and its
// exit status is lost. Start children through those helpers, or Own() the
// child before the event loop runs again and Release() it once reaped.
namespace OrphanReaper {

// Makes this process a child subreaper; the first call does it, later calls
// nothing.
void Enable();

// The starter of this child reaps it itself: the reaper leaves it alone.
void Own(int pid);
// The starter has reaped the child (or given it up). An owned child that had
// ended may have hidden others from the reaper, so this runs a pass.
void Release(int pid);
bool Owns(int pid);

// Reaps every ended child that no one owns: peeks at the next ended child
// with waitid(..., WNOWAIT) and reaps it only when it is not owned; stops at
// an owned one (its owner's Release runs the next pass). Returns how many it
// reaped.
int ReapOrphans();

}  // namespace OrphanReaper
