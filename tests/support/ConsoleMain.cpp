// Test main for tests that open no window: a console application object
// and its event loop. On Unix that loop serves the toolkit's timers, queued
// events and file-descriptor sources without a display.
#include <wx/app.h>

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
    return testsupport::RunAllTestsInApplication(argc, argv);
}
