// Test main for windows: a GUI application object on the X display that the
// test command provides (Xvfb), with an active event loop.
#include <cstdlib>

#include <wx/app.h>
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
    // No window here draws with OpenGL. Left on, the toolkit loads the
    // software GL driver at start to choose visuals: a multi-threaded JIT
    // that makes a run under valgrind crawl and deadlocks under sanitizers.
    setenv("GDK_GL", "disable", 0);
    return testsupport::RunAllTestsInApplication(argc, argv);
}
