// Test main for windows: a GUI application object on the X display that the
// test command provides (Xvfb), with an active event loop.
#include <cstdlib>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>

#include "TestSupport.h"

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery) needs neither the display nor a HOME.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    testsupport::PrepareTestEnvironment();
    // No window here draws with OpenGL. Left on, the toolkit loads the
    // software GL driver at start to choose visuals: a multi-threaded JIT
    // that makes a run under valgrind crawl and deadlocks under sanitizers.
    setenv("GDK_GL", "disable", 0);
    if (!wxEntryStart(argc, argv)) return 2;
    if (!wxTheApp->CallOnInit()) return 2;
    testsupport::InstallToolkitHooks();
    int rc;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        rc = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
