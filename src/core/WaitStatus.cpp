/*
 * Turns a raw wait status into a shell-style exit code; SIGKILL (signal 9) gives 137.
 */
#include "core/WaitStatus.h"

#include <sys/wait.h>

int ExitCodeOf(int waitStatus)
{
    if (waitStatus == -1) return -1;
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return waitStatus;
}
