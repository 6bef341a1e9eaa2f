/*
 * Checks that SyncExecute runs a shell command, returns exit status zero and captures its standard
 * output.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/SyncExecute.h"

TEST(Smoke, RunsShell)
{
    wxString out, err;
    EXPECT_EQ(SyncExecute("echo hi", &out, &err), 0);
    EXPECT_EQ(out, "hi\n");
}
