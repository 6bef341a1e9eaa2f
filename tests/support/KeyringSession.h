#pragma once
// A private keyring for the tests: the current test runs again, in a new
// process, inside a D-Bus session of its own with gnome-keyring unlocked by
// an empty password. The session, its bus and the daemon end with the run.
//
//   TEST(X, Y)
//   {
//       if (!testsupport::InsideKeyringSession()) {
//           EXPECT_TRUE(testsupport::PassesInKeyringSession());
//           return;
//       }
//       ... the test, against the real keyring ...
//   }
#include <gtest/gtest.h>

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"

namespace testsupport {

constexpr const char* kKeyringSessionVariable = "STRIMORA_KEYRING_SESSION";

inline bool InsideKeyringSession() { return getenv(kKeyringSessionVariable) != nullptr; }

// Runs the current test again inside a private keyring session; passes when
// that run passed it. The inner run is bounded, so a keyring that waits for
// a prompt cannot hold the session open.
inline ::testing::AssertionResult PassesInKeyringSession()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) return ::testing::AssertionFailure() << "cannot find this program";
    self[n] = '\0';
    const std::string runtime = MakeTempDir("strimora-runtime-");
    // An empty line is the empty password.
    const wxString script =
        "printf '\\n' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "
        "gdbus wait --session --timeout 20 org.freedesktop.secrets && "
        "exec timeout 120 \"$0\" --gtest_filter=\"$1\"";
    const wxString command = wxString::Format(
        "XDG_RUNTIME_DIR=%s %s=1 dbus-run-session -- sh -c %s %s %s 2>&1", QuoteSingle(wxString::FromUTF8(runtime)),
        kKeyringSessionVariable, QuoteSingle(script), QuoteSingle(wxString::FromUTF8(self)),
        QuoteSingle(wxString::FromUTF8(filter)));
    wxString out, err;
    const int status = SyncExecute(command, &out, &err);
    RemoveTree(runtime);
    if (status == 0 && out.Contains("[  PASSED  ] 1 test") && !out.Contains("SKIPPED"))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "status " << status << "\n" << out << err;
}

// Locks the keyring's login collection, as a screen lock or a timeout does;
// only inside a keyring session.
inline bool LockKeyring()
{
    wxString out, err;
    return SyncExecute("gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
                       "--method org.freedesktop.Secret.Service.Lock "
                       "\"['/org/freedesktop/secrets/collection/login']\" >/dev/null",
                       &out, &err) == 0;
}

// The process id of the keyring daemon on the session bus; 0 when none.
inline int KeyringDaemonPid()
{
    wxString out, err;
    SyncExecute("gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
                "--method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.secrets",
                &out, &err);
    // "(uint32 1234,)"
    long pid = 0;
    const int space = out.Find(' ');
    if (space != wxNOT_FOUND) out.Mid(space + 1).BeforeFirst(',').ToLong(&pid);
    return static_cast<int>(pid);
}

}  // namespace testsupport
