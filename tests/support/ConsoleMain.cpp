// Test main for code that needs no window: a console application object
// with an active event loop, so timers and queued events run.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "TestSupport.h"

namespace {
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE() << "wx assertion: " << file << ":" << line << " " << func << " " << cond << " " << msg;
}
}  // namespace

int main(int argc, char** argv)
{
    testsupport::PrepareTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer init(argc, argv);
    if (!init.IsOk()) return 2;
    wxSetAssertHandler(FailOnAssert);
    wxEventLoop loop;
    wxEventLoopActivator activate(&loop);
    return RUN_ALL_TESTS();
}
