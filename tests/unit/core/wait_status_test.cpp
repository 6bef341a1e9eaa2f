// The exit code a message shows, from a raw wait status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "core/SyncExecute.h"
#include "core/WaitStatus.h"

TEST(WaitStatus, GivesTheChildsOwnExitCode)
{
    struct Case {
        const char* command;
        int code;
    } cases[] = {
        {"exit 0", 0},
        {"exit 52", 52},  // curl's "empty reply": wait status 13312
        {"exit 7", 7},
        {"exit 255", 255},
        {"kill -KILL $$", 128 + SIGKILL},
    };
    for (const Case& c : cases) {
        wxString out, err;
        EXPECT_EQ(ExitCodeOf(SyncExecute(c.command, &out, &err)), c.code) << c.command;
    }
    EXPECT_EQ(ExitCodeOf(13312), 52);
    EXPECT_EQ(ExitCodeOf(-1), -1);  // no child could be made
}
