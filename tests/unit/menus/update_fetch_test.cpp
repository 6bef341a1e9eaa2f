// Fetches from the update server: the query of the update file, the command
// line with hostile paths, and a stored file replaced only by a complete,
// successful transfer.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>

#include "TestSupport.h"
#include "core/CurlCommon.h"
#include "engine/UpdateFetch.h"

using testsupport::FakeSite;
using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::ScopedRunDir;
using testsupport::WriteFile;

namespace {

// The stored file's text before a fetch; finding it unchanged afterwards shows the fetch did not
// replace the file.
const std::string kOldRules = "# the rules we had\n";

// Names in the temp folder that a fetch leaves behind.
std::vector<std::string> TempLeftovers(const ScopedRunDir& run)
{
    // Collects the names starting with "_tmp." in the run's temp folder; a folder that cannot be
    // opened counts as no leftovers.
    std::vector<std::string> names;
    DIR* dir = opendir(run.File("temp").c_str());
    if (!dir) return names;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.rfind("_tmp.", 0) == 0) names.push_back(name);
    }
    closedir(dir);
    return names;
}

wxString RulesUrl(const FakeSite& site, const char* host)
{
    // The host picks the fake server's answer: in these tests update-badroot serves the rules,
    // update-norules answers 404 and update-cutrules cuts the transfer short.
    return "http://" + site.HostPort(host) + "/pellavo/dl/pellavo2-update/rules.txt";
}

}  // namespace

TEST(UpdateFetchQuery, AppendsVersionAndProcessorFormEncoded)
{
    struct Case {
        const char* version;
        const char* cpu;
        const char* expected;
    };
    const Case cases[] = {
        {"1_3_3", "x86_64", "http://u/p/?app=k&ver=1_3_3&cpu=x86_64"},
        {"1_3_3", "", "http://u/p/?app=k&ver=1_3_3&cpu="},
        {"1&x=2", "a b#c", "http://u/p/?app=k&ver=1%26x%3D2&cpu=a+b%23c"},
    };
    // The version and processor are form-encoded, so a space becomes + and & becomes %26; an empty
    // cpu still adds "cpu=".
    for (const Case& c : cases) EXPECT_EQ(UpdateFetch::QueryUrl("http://u/p/?app=k", c.version, c.cpu), c.expected);
}

TEST(UpdateFetchCommand, FailsOnHttpErrorsWithTimeOutsAndHttpOnly)
{
    const wxString command = UpdateFetch::Command("http://u/r.txt", "./data/rules.txt");
    // The command must begin with the shared curl options and then add fail-on-error, time-outs
    // and http/https-only protocols, with the output path and the address quoted.
    EXPECT_TRUE(command.StartsWith(CurlCommon()));
    for (const char* part : {" -f ", "--connect-timeout", "--max-time", "--proto =http,https",
                             "--proto-redir =http,https", "-o \"./data/rules.txt\" \"http://u/r.txt\""})
        EXPECT_TRUE(command.Contains(part)) << part;
}

class UpdateFetchToFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts with the old rules file in place, so a failed fetch can be told apart
        // from one that replaced it.
        m_rules = m_run.File("data/rules.txt");
        WriteFile(m_rules, kOldRules);
    }

    ScopedRunDir m_run;
    FakeSite m_site;
    std::string m_rules;
};

TEST_F(UpdateFetchToFile, CompleteFetchReplacesTheFile)
{
    EXPECT_EQ(UpdateFetch::ToFile(RulesUrl(m_site, "update-badroot.localhost"), m_rules), 0);
    // The new text is found by a phrase from the fake server's rules file, not by the whole file.
    EXPECT_NE(ReadFile(m_rules).find("link rules of the fake update server"), std::string::npos);
    // A successful fetch must not leave its temporary download in the temp folder either.
    EXPECT_TRUE(TempLeftovers(m_run).empty());
}

TEST_F(UpdateFetchToFile, FailedFetchLeavesTheOldFileAndReturnsTheRawStatus)
{
    struct Case {
        const char* what;
        wxString url;
        int status;  // the raw wait status: curl's exit code times 256
    };
    const Case cases[] = {
        {"404", RulesUrl(m_site, "update-norules.localhost"), 22 << 8},
        {"cut off", RulesUrl(m_site, "update-cutrules.localhost"), 18 << 8},
        {"closed port", "http://update.localhost:1/pellavo/dl/pellavo2-update/rules.txt", 7 << 8},
        {"not http", "file:///etc/passwd", 1 << 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The status is returned unshifted; for example, curl exit 22 on a 404 gives 22 << 8 =
        // 5632.
        EXPECT_EQ(UpdateFetch::ToFile(c.url, m_rules), c.status);
        EXPECT_EQ(ReadFile(m_rules), kOldRules);
        EXPECT_TRUE(TempLeftovers(m_run).empty());
    }
}

TEST_F(UpdateFetchToFile, HostileTargetPathIsOneArgument)
{
    // The name holds double and single quotes, $(), backticks, a backslash and a dash, so any
    // shell splitting would run touch or add an option.
    const std::string name = "ru\"les $(touch pwned) `touch pwned2` \\ '-x.txt";
    const std::string path = m_run.File("data/" + name);
    EXPECT_EQ(UpdateFetch::ToFile(RulesUrl(m_site, "update-badroot.localhost"), wxString::FromUTF8(path)), 0);
    EXPECT_TRUE(FileExists(path));
    // The absence of both pwned files shows that neither the command substitution nor the
    // backticks ran.
    EXPECT_FALSE(FileExists(m_run.File("pwned")));
    EXPECT_FALSE(FileExists(m_run.File("pwned2")));
}

TEST_F(UpdateFetchToFile, NothingToFetchWithoutAnAddress)
{
    // An empty address returns -1 and leaves the stored file untouched.
    EXPECT_EQ(UpdateFetch::ToFile("", m_rules), -1);
    EXPECT_EQ(ReadFile(m_rules), kOldRules);
}
