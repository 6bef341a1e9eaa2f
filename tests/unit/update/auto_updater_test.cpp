// The auto update against the fake site: every file of the build is fetched
// over https with its signature and checked against a key pair made here;
// a failure cancels before any installer runs; success starts the installer
// once per file with exactly its arguments and ends the process with 0.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UpdateTestKit.h"
#include "core/Paths.h"
#include "engine/AutoUpdater.h"
#include "engine/UpdateSignature.h"

using namespace testsupport;

namespace {

// Every updater here is built with this version and build, and Publish signs under them by
// default. A signature made for any other build, such as "001" or "003", is expected to fail
// verification.
const std::string kVersion = "1_3_3";
const std::string kBuild = "002";

// Converts each item from UTF-8 and keeps the order, giving the list form the AutoUpdater
// constructor takes for addresses and names.
wxArrayString Strings(const std::vector<std::string>& items)
{
    wxArrayString out;
    for (const auto& item : items) out.Add(wxString::FromUTF8(item));
    return out;
}

// Counts each callback so a test can tell how far Run got. starting stays 0 when Run refuses
// before any fetch, and beforeExit stays 0 whenever Run returns instead of ending the process.
struct CountingObserver : AutoUpdater::Observer {
    int starting = 0, ended = 0, beforeExit = 0;
    void FetchesStarting() override { ++starting; }
    void FetchesEnded() override { ++ended; }
    void BeforeExit() override { ++beforeExit; }
};

// Members are built top to bottom and destroyed in reverse. The run folder therefore exists before
// record is derived from it, and the builds folder has set its environment variable before the
// FakeSite starts.
class AutoUpdaterTest : public ::testing::Test {
protected:
    // record is the last member, so run is already built when its path is taken. From here on, any
    // installer start appends to record instead of installing, and a missing record file means no
    // installer was started.
    AutoUpdaterTest() : record(run.File("installer-record.txt")) { updatekit::InstallRecordingInstaller(record); }

    std::string Url(const std::string& name) const
    {
        return "https://" + site.HostPort("update.localhost", true).ToStdString() + "/builds/" + name;
    }

    // Publishes a file of the build, signed as given.
    void Publish(const std::string& name, const std::string& bytes, const std::string& signedName = "",
                 const std::string& signedBuild = kBuild)
    {
        // Put returns the full path in the builds folder. Sign writes path + ".sig" beside it, so
        // the site serves both /builds/<name> and /builds/<name>.sig.
        std::string path = builds.Put(name, bytes);
        // An empty signedName signs the file under its own name. A different one, such as "b.new"
        // for a.new, gives a signature that does not match the name the updater checks.
        key.Sign(path, kVersion, signedBuild, signedName.empty() ? name : signedName);
    }

    // Each name is paired with its own address, so the two lists always have equal length here.
    // Cases that need unequal lists construct AutoUpdater directly.
    AutoUpdater Updater(const std::vector<std::string>& names, const std::string& signingKey)
    {
        std::vector<std::string> urls;
        for (const auto& n : names) urls.push_back(Url(n));
        return AutoUpdater(kVersion, kBuild, Strings(urls), Strings(names), wxString(signingKey));
    }
    // Uses the key that signed the published files, so only the file bytes and the signed values
    // decide the outcome.
    AutoUpdater Updater(const std::vector<std::string>& names) { return Updater(names, key.PublicBase64()); }

    // Counts the site's logged requests containing "path": "/builds/<name>". The closing quote
    // keeps a count for "a.new" from also matching "a.new.sig".
    size_t BuildRequests(const std::string& name) const
    {
        return site.RequestsMatching({"\"path\": \"/builds/" + name + "\""}).size();
    }

    ScopedRunDir run;
    updatekit::SigningKey key;
    updatekit::BuildsFolder builds;  // before the site: it reads the folder from its environment
    FakeSite site;
    // The file the recording installer appends to. FileExists(record) is false until some
    // installer has actually run.
    std::string record;
};

}  // namespace

// InstalledName turns each "---" into "/" and drops every ".new", so "x.new.y.new" gives "x.y". It
// maps invalid names too, and those results, such as "/etc/passwd" or "a/../../x", are exactly
// what IsValidName refuses.
TEST(AutoUpdaterNames, InstalledNameAndValidity)
{
    struct Case {
        const char* name;
        bool valid;
        const char* installed;
    };
    // The rejected names cover an empty name, a bare suffix, dot components, a real slash,
    // mappings that become absolute or climb up, empty components from doubled or trailing "---",
    // a backslash, and control characters.
    const Case cases[] = {
        {"Pellavo2.new", true, "Pellavo2"},
        {"a---b---c.new", true, "a/b/c"},
        {"x.new.y.new", true, "x.y"},
        {"cores_macosx---Transcoding.ini", true, "cores_macosx/Transcoding.ini"},
        {"", false, ""},
        {".new", false, ""},
        {".", false, "."},
        {"..", false, ".."},
        {"a/b", false, "a/b"},
        {"---etc---passwd", false, "/etc/passwd"},
        {"..---x", false, "../x"},
        {"a---..---..---x", false, "a/../../x"},
        {"a------b", false, "a//b"},
        {"a---", false, "a/"},
        {"a---.---b", false, "a/./b"},
        {"a\\b", false, "a\\b"},
        {"tab\there", false, "tab\there"},
        {"del\x7f", false, "del\x7f"},
    };
    for (const Case& c : cases) {
        wxString name = wxString::FromUTF8(c.name);
        EXPECT_EQ(AutoUpdater::IsValidName(name), c.valid) << c.name;
        EXPECT_EQ(AutoUpdater::InstalledName(name), wxString::FromUTF8(c.installed)) << c.name;
    }
}

// The scheme is compared without regard to case, but it must be https. A missing host and a line
// break inside the address are refused as well.
TEST(AutoUpdaterNames, OnlyHttpsAddresses)
{
    EXPECT_TRUE(AutoUpdater::IsValidUrl("https://update.localhost/builds/a"));
    EXPECT_TRUE(AutoUpdater::IsValidUrl("HTTPS://update.localhost/builds/a"));
    EXPECT_FALSE(AutoUpdater::IsValidUrl("http://update.localhost/builds/a"));
    EXPECT_FALSE(AutoUpdater::IsValidUrl("file:///etc/passwd"));
    EXPECT_FALSE(AutoUpdater::IsValidUrl("https://"));
    EXPECT_FALSE(AutoUpdater::IsValidUrl("https://host/a\nb"));
}

// The signature binds version, build, name and the file's SHA-256. Changing any one of these, or
// appending one byte to the file, must make the check fail.
TEST_F(AutoUpdaterTest, SignatureCheckAcceptsOnlyTheSignedFileOfThisBuild)
{
    std::string path = builds.Put("Pellavo2.new", "new program");
    key.Sign(path, kVersion, kBuild, "Pellavo2.new");
    wxString why;
    const wxString pub = key.PublicBase64();
    const wxString file = wxString::FromUTF8(path);
    EXPECT_TRUE(VerifyUpdateFile(pub, kVersion, kBuild, "Pellavo2.new", file, file + ".sig", &why)) << why;
    EXPECT_FALSE(VerifyUpdateFile(pub, kVersion, "003", "Pellavo2.new", file, file + ".sig", &why));
    EXPECT_FALSE(VerifyUpdateFile(pub, "1_3_4", kBuild, "Pellavo2.new", file, file + ".sig", &why));
    EXPECT_FALSE(VerifyUpdateFile(pub, kVersion, kBuild, "Snap.new", file, file + ".sig", &why));
    WriteFile(path, "new program!");
    EXPECT_FALSE(VerifyUpdateFile(pub, kVersion, kBuild, "Pellavo2.new", file, file + ".sig", &why));
    // Neither an empty key nor a base64 string that is not a usable public key passes. The key
    // made here does.
    EXPECT_FALSE(IsUsableSigningKey(""));
    EXPECT_FALSE(IsUsableSigningKey("bm90IGEga2V5"));
    EXPECT_TRUE(IsUsableSigningKey(pub));
}

// The file is published and correctly signed, yet every case must be refused with a message before
// FetchesStarting. So no build request reaches the site and no installer runs.
TEST_F(AutoUpdaterTest, RefusedBeforeAnyFetch)
{
    Publish("Pellavo2.new", "program");
    struct Case {
        const char* what;
        std::vector<std::string> urls;
        std::vector<std::string> names;
        std::string key;
        AutoUpdater::Result result;
    };
    const std::string good = Url("Pellavo2.new");
    // Same host, plain http. This is refused as a bad list before fetching, not reported as a
    // failed download.
    const std::string http = "http://" + site.HostPort("update.localhost").ToStdString() + "/builds/Pellavo2.new";
    const Case cases[] = {
        {"no signing key", {good}, {"Pellavo2.new"}, "", AutoUpdater::Result::NoSigningKey},
        {"unusable signing key", {good}, {"Pellavo2.new"}, "bm90IGEga2V5", AutoUpdater::Result::NoSigningKey},
        {"empty lists", {}, {}, key.PublicBase64(), AutoUpdater::Result::BadList},
        {"address without name", {good, good}, {"Pellavo2.new"}, key.PublicBase64(), AutoUpdater::Result::BadList},
        {"name without address", {good}, {"Pellavo2.new", "Snap"}, key.PublicBase64(), AutoUpdater::Result::BadList},
        {"bad second name", {good, good}, {"Pellavo2.new", "..---x"}, key.PublicBase64(),
         AutoUpdater::Result::BadList},
        {"plain http", {http}, {"Pellavo2.new"}, key.PublicBase64(), AutoUpdater::Result::BadList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Constructed directly rather than through Updater, so the address and name lists may
        // differ in length.
        AutoUpdater updater(kVersion, kBuild, Strings(c.urls), Strings(c.names), wxString(c.key));
        CountingObserver observer;
        AutoUpdater::Outcome outcome = updater.Run(observer);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_FALSE(outcome.message.empty());
        EXPECT_EQ(observer.starting, 0);
        EXPECT_EQ(observer.beforeExit, 0);
    }
    // Checked once after all cases: none of the seven refusals sent a single request.
    EXPECT_EQ(BuildRequests("Pellavo2.new"), 0u);
    EXPECT_FALSE(FileExists(record));
}

TEST_F(AutoUpdaterTest, NoKeyGivesAClearMessage)
{
    CountingObserver observer;
    AutoUpdater::Outcome outcome = Updater({"Pellavo2.new"}, "").Run(observer);
    EXPECT_EQ(outcome.result, AutoUpdater::Result::NoSigningKey);
    EXPECT_TRUE(outcome.message.Contains("no key")) << outcome.message;
}

// Only a.new is bad and b.new is valid. Checking stops at the first failure: one start, one end,
// no BeforeExit, nothing left in temp, and b.new is never requested.
TEST_F(AutoUpdaterTest, AFileThatFailsItsCheckCancelsEverything)
{
    // A second key pair. Its signatures have the right format and values but do not verify against
    // the fixture's key.
    updatekit::SigningKey otherKey;
    struct Case {
        const char* what;
        std::function<void()> publishFirst;
        const char* detail;
    };
    const Case cases[] = {
        {"signed by another key", [&] { otherKey.Sign(builds.Put("a.new", "A"), kVersion, kBuild, "a.new"); },
         "does not match"},
        {"signed for another name", [&] { Publish("a.new", "A", "b.new"); }, "does not match"},
        {"signed for another build", [&] { Publish("a.new", "A", "", "001"); }, "does not match"},
        {"no signature", [&] { builds.Put("a.new", "A"); }, "cannot fetch the signature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Done before publishFirst. This removes the signature an earlier case left, so the "no
        // signature" case really has none, while the current case's own .sig survives.
        unlink((builds.Path() + "/a.new.sig").c_str());
        c.publishFirst();
        Publish("b.new", "B");
        CountingObserver observer;
        AutoUpdater::Outcome outcome = Updater({"a.new", "b.new"}).Run(observer);
        EXPECT_EQ(outcome.result, AutoUpdater::Result::FileFailed);
        EXPECT_EQ(outcome.message, "auto update cancelled.");
        EXPECT_TRUE(outcome.detail.Contains(c.detail)) << outcome.detail;
        EXPECT_EQ(observer.starting, 1);
        EXPECT_EQ(observer.ended, 1);
        EXPECT_EQ(observer.beforeExit, 0);
        EXPECT_FALSE(FileExists("temp/a.new"));
        EXPECT_FALSE(FileExists("temp/b.new"));
    }
    EXPECT_EQ(BuildRequests("b.new"), 0u);
    EXPECT_FALSE(FileExists(record));
}

// b.new is not published, so its request gets 404. a.new, already checked, stays in temp with its
// bytes. Neither c.new nor its signature is ever requested.
TEST_F(AutoUpdaterTest, A404OnTheSecondOfThreeKeepsTheFirstAndNeverFetchesTheThird)
{
    Publish("a.new", "A");
    Publish("c.new", "C");
    CountingObserver observer;
    AutoUpdater::Outcome outcome = Updater({"a.new", "b.new", "c.new"}).Run(observer);
    EXPECT_EQ(outcome.result, AutoUpdater::Result::FileFailed);
    EXPECT_EQ(outcome.message, "auto update cancelled.");
    EXPECT_TRUE(outcome.detail.Contains("cannot fetch")) << outcome.detail;
    EXPECT_EQ(ReadFile("temp/a.new"), "A");
    EXPECT_FALSE(FileExists("temp/b.new"));
    EXPECT_FALSE(FileExists("temp/c.new"));
    EXPECT_EQ(BuildRequests("b.new"), 1u);
    EXPECT_EQ(BuildRequests("c.new"), 0u);
    EXPECT_EQ(BuildRequests("c.new.sig"), 0u);
    EXPECT_FALSE(FileExists(record));
}

TEST_F(AutoUpdaterTest, AnInstallerThatCannotStartIsReportedAndTheProcessStays)
{
    Publish("a.new", "A");
    // The recording script loses its execute bit, so starting it fails. Run must return
    // InstallerNotStarted, name AutoUpdate and not call BeforeExit.
    chmod("AutoUpdate", 0644);
    CountingObserver observer;
    AutoUpdater::Outcome outcome = Updater({"a.new"}).Run(observer);
    EXPECT_EQ(outcome.result, AutoUpdater::Result::InstallerNotStarted) << outcome.detail;
    EXPECT_TRUE(outcome.message.Contains("AutoUpdate")) << outcome.message;
    EXPECT_EQ(observer.beforeExit, 0);
    EXPECT_FALSE(FileExists(record));
}

// A successful Run ends the process, so it runs in a forked child. The parent checks exit status
// 0, the BeforeExit marker and each installer's arguments.
TEST_F(AutoUpdaterTest, SuccessStartsOneInstallerPerFileAndEndsWithStatusZero)
{
    Publish("Pellavo2.new", "new program");
    Publish("cores_macosx---Transcoding.ini", "new table");
    std::string marker = run.File("before-exit.txt");
    // Empties stdio buffers before fork so that pending output is not written twice, once by each
    // process.
    fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        struct MarkingObserver : AutoUpdater::Observer {
            std::string path;
            void BeforeExit() override { WriteFile(path, "stopped"); }
        } observer;
        observer.path = marker;
        Updater({"Pellavo2.new", "cores_macosx---Transcoding.ini"}).Run(observer);
        // Reached only when Run returned. 42 cannot pass the parent's check for status 0.
        _exit(42);  // Run returned: the update failed
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(marker), "stopped");
    // Each block is the argument count 6, then -old with the installed name, -new with
    // ./temp/<download name>, and -exe with the installed name again. For example,
    // cores_macosx---Transcoding.ini is installed as cores_macosx/Transcoding.ini.
    const std::string expected =
        "6\n-old\nPellavo2\n-new\n./temp/Pellavo2.new\n-exe\nPellavo2\n"
        "6\n-old\ncores_macosx/Transcoding.ini\n-new\n./temp/cores_macosx---Transcoding.ini\n-exe\n"
        "cores_macosx/Transcoding.ini\n";
    // The installers run on after the process; both lines are there soon.
    EXPECT_TRUE(RunLoopUntil([&] { return ReadFile(record).size() >= expected.size(); }, 10000));
    std::string got = ReadFile(record);
    // The two runs may finish in either order.
    const std::string first = expected.substr(0, expected.find("6\n", 2));
    const std::string second = expected.substr(first.size());
    EXPECT_TRUE(got == first + second || got == second + first) << got;
    // The recording installers move nothing, so the verified downloads are still in temp with the
    // published bytes.
    EXPECT_EQ(ReadFile("temp/Pellavo2.new"), "new program");
    EXPECT_EQ(ReadFile("temp/cores_macosx---Transcoding.ini"), "new table");
    // The signature was requested exactly once.
    EXPECT_EQ(BuildRequests("Pellavo2.new.sig"), 1u);
}
