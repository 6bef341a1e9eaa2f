// Removing a file: one that is not there is no error and logs nothing; a
// removal that fails for another reason is logged and told.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include <wx/log.h>

#include "LogRecorder.h"
#include "TestSupport.h"
#include "core/RemoveFile.h"

namespace {

using testsupport::LogRecorder;

// Paths under a missing folder, under a plain file, or with an empty name all count as removed
// with nothing logged; only the folder fails.
TEST(RemoveFileIfPresent, OnlyARealFailureIsAnError)
{
    const std::string dir = testsupport::MakeTempDir("strimora-remove-");
    testsupport::WriteFile(dir + "/present", "x");
    testsupport::WriteFile(dir + "/plain", "x");
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
    const struct {
        const char* what;
        std::string path;
        bool removed;
    } cases[] = {
        {"a file", dir + "/present", true},
        {"a file that is not there", dir + "/missing", true},
        {"under a folder that is not there", dir + "/none/missing", true},
        {"under a plain file", dir + "/plain/missing", true},
        {"no name", "", true},
        {"a folder", dir + "/folder", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        // The recorder becomes the active log target only for this one call, and the old target is
        // restored before any check.
        wxLog* old = wxLog::SetActiveTarget(&log);
        const bool removed = RemoveFileIfPresent(wxString::FromUTF8(c.path.c_str()));
        // Flushing pushes any buffered messages through to the recorder before it is swapped out
        // and inspected.
        wxLog::FlushActive();
        wxLog::SetActiveTarget(old);
        EXPECT_EQ(removed, c.removed);
        // Something is logged exactly when the removal fails.
        EXPECT_EQ(log.messages.empty(), c.removed);
        if (!c.path.empty() && c.removed) {
            EXPECT_FALSE(testsupport::FileExists(c.path));
        }
    }
    // The failed case must leave the folder where it was.
    EXPECT_TRUE(testsupport::FileExists(dir + "/folder"));
    testsupport::RemoveTree(dir);
}

}  // namespace
