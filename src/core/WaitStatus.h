#pragma once

// The exit code a user can look up, from a raw wait status as the process
// runner returns it: the code of a child that exited (curl's 52 for status
// 13312), 128 + the signal of one that was killed (the shell's way), -1 when
// no child could be made.
int ExitCodeOf(int waitStatus);
