#pragma once
// The keyboard focus belongs to the whole display: a test of it runs again
// in a program of its own on a new X display, where no other test takes
// the focus away.
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>

#include <wx/string.h>

#include "core/ShellQuote.h"
#include "core/SyncExecute.h"

namespace testsupport {

inline constexpr const char* kOwnDisplay = "STRIMORA_OWN_DISPLAY";

// True inside the program that runs the test on its own display.
inline bool OnOwnDisplay() { return getenv(kOwnDisplay) != nullptr; }

// Runs the current test again in a program of its own on a new X display;
// its output when it did not pass.
inline ::testing::AssertionResult PassesOnOwnDisplay()
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    const wxString program = n > 0 ? wxString::FromUTF8(self, static_cast<size_t>(n)) : wxString();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const wxString filter = wxString::FromUTF8(test->test_suite_name()) + "." + wxString::FromUTF8(test->name());
    const wxString command =
        wxString::Format("%s=1 xvfb-run -a -s '-screen 0 1280x1024x24 -nolisten tcp' %s --gtest_filter=%s 2>&1",
                         kOwnDisplay, QuoteSingle(program), QuoteSingle(filter));
    wxString out, err;
    const int status = SyncExecute(command, &out, &err);
    if (status == 0 && out.Contains("[  PASSED  ] 1 test")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "status " << status << "\n" << out << err;
}

}  // namespace testsupport
