// Test main for windows: a GUI application object on the X display that the
// test command provides (Xvfb), with an active event loop.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/log.h>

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

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE() << "wx assertion: " << file << ":" << line << " " << func << " " << cond << " " << msg;
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    testsupport::PrepareTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    if (!wxEntryStart(argc, argv)) return 2;
    if (!wxTheApp->CallOnInit()) return 2;
    wxSetAssertHandler(FailOnAssert);
    // Logged errors go to standard error: a modal log window would hang the
    // program at exit with no one to close it.
    delete wxLog::SetActiveTarget(new wxLogStderr);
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
