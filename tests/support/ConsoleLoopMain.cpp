// Test main without a display: a console application object and the
// toolkit's console event loop, for code that must not depend on GTK.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>

#include "TestSupport.h"

namespace {

class ConsoleTestApp : public wxAppConsole {
public:
    bool OnInit() override { return true; }
    int OnRun() override { return 0; }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE() << "wx assertion: " << file << ":" << line << " " << func << " " << cond << " " << msg;
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(ConsoleTestApp);

int main(int argc, char** argv)
{
    testsupport::PrepareTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    if (!wxEntryStart(argc, argv)) return 2;
    if (!wxTheApp->CallOnInit()) return 2;
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    int rc;
    {
        wxConsoleEventLoop loop;
        wxEventLoopActivator activate(&loop);
        rc = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
