// Test main for tests that open no window: a console application object
// and its event loop. On Unix that loop serves the toolkit's timers, queued
// events and file-descriptor sources without a display.
#include <memory>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>

#include "TestSupport.h"

namespace {

class TestApp : public wxAppConsole {
public:
    bool OnInit() override { return true; }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery) needs neither the toolkit nor a HOME.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    testsupport::PrepareTestEnvironment();
    if (!wxEntryStart(argc, argv)) return 2;
    if (!wxAppConsole::GetInstance()->CallOnInit()) return 2;
    testsupport::InstallToolkitHooks();
    int rc;
    {
        std::unique_ptr<wxEventLoopBase> loop(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
        wxEventLoopActivator activate(loop.get());
        rc = RUN_ALL_TESTS();
    }
    wxAppConsole::GetInstance()->OnExit();
    wxEntryCleanup();
    return rc;
}
