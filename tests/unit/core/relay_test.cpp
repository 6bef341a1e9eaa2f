// Hostile values reach a tool byte for byte through the relay script and
// the relay, and the relay reports the tool's status and error output.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/RelayScript.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"

using namespace testsupport;

namespace {

// Splits at each NUL, and the bytes after the last NUL form the final part: "a\0b" gives {"a",
// "b"}, and empty input gives one empty part.
std::vector<std::string> SplitNul(const std::string& bytes)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t nul = bytes.find('\0', start);
        // When no NUL is left, nul is npos, and substr then takes the rest of the string.
        parts.push_back(bytes.substr(start, nul - start));
        if (nul == std::string::npos) break;
        start = nul + 1;
    }
    return parts;
}

struct HostileCase {
    const char* name;
    const char* value;
};

// Each value carries characters the shell treats specially; the test passes every value twice,
// once per quoting form.
const HostileCase kHostile[] = {
    {"quotes", "say \"hi\" and 'bye'"},
    {"command substitution", "$(touch x)"},
    {"backquotes", "`touch x`"},
    {"dollar variable", "$HOME and ${PATH}"},
    {"newline", "line1\nline2"},
    {"leading dash", "-rf"},
    {"backslashes", "a\\b\\\\c\\"},
    {"utf8", "\xE3\x81\x82\xE6\xBC\xA2 caf\xC3\xA9"},
};

// Names the case in test output instead of its bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class RelayHostileValues : public ::testing::TestWithParam<HostileCase> {};

}  // namespace

TEST_P(RelayHostileValues, ReachTheToolUnchanged)
{
    ScopedRunDir run;
    std::string dump = run.File("temp/argv.bin");
    // The fake tool is told through ARGV_DUMP which file receives its arguments, and the test
    // reads them back from that file split at NULs.
    setenv("ARGV_DUMP", dump.c_str(), 1);
    std::string tool = SourceDir() + "/tests/fakes/tools/argv_dump.py";
    wxString value = wxString::FromUTF8(GetParam().value);
    // Both quoting contexts the system uses.
    wxString command = wxString::Format("\"%s\" \"%s\" %s", tool, EscapeForDoubleQuotes(value), QuoteSingle(value));

    // The relay script is UTF-8 on disk, so even a C locale passes it through.
    setlocale(LC_ALL, "C");
    // out and err start out non-empty and are expected unchanged afterwards: in this form
    // SyncExecuteUsingJava writes to neither.
    wxString out = "keep", err = "these";
    int status = SyncExecuteUsingJava(command, &out, &err);
    setlocale(LC_ALL, "");

    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "keep");
    EXPECT_EQ(err, "these");
    // Exactly two arguments, each byte-identical to the value, show that neither quoting form lost
    // or added anything.
    auto args = SplitNul(ReadFile(dump));
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], GetParam().value);
    EXPECT_EQ(args[1], GetParam().value);
    // No file named x shows that neither $(touch x) nor the backquoted form was run.
    EXPECT_FALSE(FileExists(run.File("x")));
    unsetenv("ARGV_DUMP");
}

INSTANTIATE_TEST_SUITE_P(Values, RelayHostileValues, ::testing::ValuesIn(kHostile),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so "command substitution" becomes "command_substitution".
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(Relay, StatusAndErrorFileAreTheTools)
{
    ScopedRunDir run;
    std::string dump = run.File("temp/argv.bin");
    setenv("ARGV_DUMP", dump.c_str(), 1);
    // ARGV_EXIT sets the fake tool's exit code to 5, which the relay must pass back in the wait
    // status.
    setenv("ARGV_EXIT", "5", 1);
    std::string tool = SourceDir() + "/tests/fakes/tools/argv_dump.py";
    // An earlier run's text must not survive in the error file.
    WriteFile(run.File("temp/_stderr_sync.txt"), "stale text from before\n");

    wxString out, err;
    int status = SyncExecuteUsingJava(wxString::Format("\"%s\" a", tool), &out, &err);
    unsetenv("ARGV_EXIT");
    unsetenv("ARGV_DUMP");

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
    // Only this run's error output remains, with the stale text gone, and the file is readable by
    // its owner alone (0600).
    EXPECT_EQ(ReadFile(run.File("temp/_stderr_sync.txt")), "argv_dump ran\n");
    struct stat st;
    ASSERT_EQ(stat(run.File("temp/_stderr_sync.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Relay, MissingToolFailsWithoutAShell)
{
    ScopedRunDir run;
    wxString out, err;
    // A tool that does not exist still yields an ordinary non-zero exit status.
    int status = SyncExecuteUsingJava("./no-such-tool arg", &out, &err);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
}

TEST(RelayScript, FormsAndTheirLines)
{
    ScopedRunDir run;
    // The Download form runs the relay with exec, so it replaces the shell; the Conversion form
    // runs it as a child and passes its status on through exit $?.
    ASSERT_TRUE(WriteRelayScript(RelayForm::Download, "tool 'a b'"));
    EXPECT_EQ(ReadFile(run.File("cores_macosx/command_conv.sh")),
              "#!/bin/sh\nexec ./cores_macosx/CommandConvStderr --stderr ./temp/_stderr.txt tool 'a b'\n");
    ASSERT_TRUE(WriteRelayScript(RelayForm::Conversion, "ffmpeg"));
    EXPECT_EQ(ReadFile(run.File("cores_macosx/command_conv.sh")),
              "#!/bin/sh\n./cores_macosx/CommandConvStderr --stderr ./temp/_stderr.txt ffmpeg\nexit $?\n");
    struct stat st;
    ASSERT_EQ(stat(run.File("cores_macosx/command_conv.sh").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
}

// It is executed: exactly 0700, whatever the umask or an older script's mode.
TEST(RelayScript, IsExactly0700)
{
    ScopedRunDir run;
    const std::string script = run.File("cores_macosx/command_conv.sh");
    WriteFile(script, "#!/bin/sh\n");
    ASSERT_EQ(chmod(script.c_str(), 0644), 0);
    // A 0277 umask would strip the owner's write and execute bits from a new file, and the old
    // script is 0644; the written script must still end up exactly 0700.
    const mode_t old = umask(0277);
    const bool written = WriteRelayScript(RelayForm::Synchronous, "true");
    umask(old);
    ASSERT_TRUE(written);
    struct stat st;
    ASSERT_EQ(stat(script.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST(RelayScript, RewriteLeavesARunningScriptItsOwnCopy)
{
    ScopedRunDir run;
    // The first script says it runs, waits for "go", then prints; rewriting
    // the file meanwhile must not change what the running shell reads next.
    ASSERT_TRUE(WriteRelayScript(RelayForm::Synchronous,
                                 "sh -c 'touch temp/started; while [ ! -e temp/go ]; do sleep 0.02; done; "
                                 "echo first > temp/which'"));
    // The child execs the script directly; _exit(127) runs only if execl fails, so the child never
    // goes on into the test's own code.
    int pid = fork();
    if (pid == 0) {
        execl("./cores_macosx/command_conv.sh", "command_conv.sh", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The rewrite waits until the first script's command is really running.
    ASSERT_TRUE(RunLoopUntil([] { return FileExists("temp/started"); }, 20000));
    ASSERT_TRUE(WriteRelayScript(RelayForm::Synchronous, "sh -c 'echo second > temp/which'"));
    WriteFile("temp/go", "");
    int status;
    waitpid(pid, &status, 0);
    // "first" shows the running shell kept reading its original script even though the file was
    // rewritten in between.
    EXPECT_EQ(ReadFile(run.File("temp/which")), "first\n");
}

TEST(CommandLog, AppendsLines)
{
    ScopedRunDir run;
    AppendCommandLog("one");
    // The non-ASCII name is written back as its UTF-8 bytes, and each call adds one line.
    AppendCommandLog(wxString::FromUTF8("t\xC3\xA9"));
    EXPECT_EQ(ReadFile(run.File("temp/CommandLog.txt")), "one\nt\xC3\xA9\n");
}
