#pragma once
// Memory checks that run one test of this same program again under valgrind.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace testsupport {

// Runs this test program again under valgrind with only the tests `filter`
// names and the suppressions of tests/support/valgrind.supp,
// and fails when valgrind reports a read or write of freed memory (status
// 99) or the inner run fails. Skipped in the inner run itself and where
// valgrind is not installed, and in an AddressSanitizer build.
inline void ExpectCleanUnderValgrind(const std::string& filter)
{
    if (getenv("STRIMORA_UNDER_VALGRIND")) GTEST_SKIP() << "already the inner run";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer checks this build; valgrind cannot run it";
#endif
    if (system("command -v valgrind >/dev/null 2>&1") != 0) GTEST_SKIP() << "valgrind is not installed";
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    // No gdbserver pipes in TMPDIR; a run that hangs ends (status 124)
    // before the test's own time-out, so its clean-up still runs.
    const std::string cmd = std::string("STRIMORA_UNDER_VALGRIND=1 timeout --kill-after=10 240 valgrind -q "
                                        "--vgdb=no --error-exitcode=99 "
                                        "--undef-value-errors=no --leak-check=no --suppressions='") +
                            SourceDir() + "/tests/support/valgrind.supp' '" + self +
                            "' --gtest_filter=" + filter;
    const int status = system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "valgrind found memory errors (99), the run hung (124) or the test failed";
}

}  // namespace testsupport
