// The credential store: the in-memory store, the keyring store without a
// session bus, and the real Secret Service (gnome-keyring under its own
// dbus-run-session).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "TestSupport.h"
#include "core/CredentialStore.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"

namespace {

using Status = CredentialStore::Status;

TEST(MemoryCredentialStore, KeepsOneEntryPerSite)
{
    MemoryCredentialStore store;
    wxString password = "unchanged";
    EXPECT_EQ(store.Read(CredentialSites::YouTube, &password), Status::NotFound);
    EXPECT_EQ(password, "unchanged");
    EXPECT_EQ(store.Write(CredentialSites::YouTube, "first"), Status::Ok);
    EXPECT_EQ(store.Write(CredentialSites::YouTube, "second"), Status::Ok);
    EXPECT_EQ(store.Write(CredentialSites::Niconico, "nico"), Status::Ok);
    EXPECT_EQ(store.Read(CredentialSites::YouTube, &password), Status::Ok);
    EXPECT_EQ(password, "second");
    EXPECT_EQ(store.Remove(CredentialSites::YouTube), Status::Ok);
    EXPECT_EQ(store.Remove(CredentialSites::YouTube), Status::Ok);
    EXPECT_EQ(store.Read(CredentialSites::YouTube, &password), Status::NotFound);
    EXPECT_EQ(store.Entries().size(), 1u);
}

TEST(MemoryCredentialStore, UnavailableStoreChangesNothing)
{
    MemoryCredentialStore store;
    store.Write(CredentialSites::Niconico, "kept");
    store.SetAvailable(false);
    wxString password;
    EXPECT_EQ(store.Read(CredentialSites::Niconico, &password), Status::Unavailable);
    EXPECT_EQ(store.Write(CredentialSites::Niconico, "new"), Status::Unavailable);
    EXPECT_EQ(store.Remove(CredentialSites::Niconico), Status::Unavailable);
    EXPECT_EQ(store.Entries().at(CredentialSites::Niconico), "kept");
}

TEST(CredentialStoreNotice, IsGivenOnce)
{
    MemoryCredentialStore store;
    EXPECT_TRUE(store.FirstUnavailableNotice());
    EXPECT_FALSE(store.FirstUnavailableNotice());
    EXPECT_FALSE(store.FirstUnavailableNotice());
}

// Without a session bus the keyring store answers at once and starts no bus
// or daemon of its own.
TEST(SecretCredentialStore, WithoutSessionBusIsUnavailable)
{
    std::string runtime = testsupport::MakeTempDir("strimora-runtime-");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_FALSE(SecretCredentialStore::SessionBusKnown());
    SecretCredentialStore store;
    wxString password = "unchanged";
    EXPECT_EQ(store.Read(CredentialSites::YouTube, &password), Status::Unavailable);
    EXPECT_EQ(password, "unchanged");
    EXPECT_EQ(store.Write(CredentialSites::YouTube, "secret"), Status::Unavailable);
    EXPECT_EQ(store.Remove(CredentialSites::YouTube), Status::Unavailable);
    testsupport::RemoveTree(runtime);
}

wxString ThisProgram()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? wxString::FromUTF8(buf, static_cast<size_t>(n)) : wxString();
}

constexpr const char* kInsideSession = "STRIMORA_KEYRING_SESSION";

// Runs inside the private session that KeyringIntegration.StoresReadsAndClears
// starts; skipped on its own.
TEST(KeyringIntegration, InsideSession)
{
    if (!getenv(kInsideSession)) GTEST_SKIP() << "runs only inside the private keyring session";
    ASSERT_TRUE(SecretCredentialStore::SessionBusKnown());
    SecretCredentialStore store;
    const wxString hostile = wxString::FromUTF8("p&a+s%s w=\xc3\xbc\"'$(x)");
    wxString password;
    EXPECT_EQ(store.Read(CredentialSites::YouTube, &password), Status::NotFound);
    ASSERT_EQ(store.Write(CredentialSites::YouTube, "first"), Status::Ok);
    ASSERT_EQ(store.Write(CredentialSites::YouTube, hostile), Status::Ok);
    ASSERT_EQ(store.Write(CredentialSites::Niconico, "nico-pass"), Status::Ok);
    EXPECT_EQ(store.Read(CredentialSites::YouTube, &password), Status::Ok);
    EXPECT_EQ(password, hostile);
    EXPECT_EQ(store.Read(CredentialSites::Niconico, &password), Status::Ok);
    EXPECT_EQ(password, "nico-pass");
    EXPECT_EQ(store.Remove(CredentialSites::YouTube), Status::Ok);
    EXPECT_EQ(store.Read(CredentialSites::YouTube, &password), Status::NotFound);
    EXPECT_EQ(store.Remove(CredentialSites::YouTube), Status::Ok);
    EXPECT_EQ(store.Read(CredentialSites::Niconico, &password), Status::Ok);
    EXPECT_EQ(password, "nico-pass");
}

// gnome-keyring, unlocked with an empty password, on a session bus of its
// own that ends with the test; the bus and the daemon end with it.
TEST(KeyringIntegration, StoresReadsAndClears)
{
    if (getenv(kInsideSession)) GTEST_SKIP() << "the outer half";
    std::string runtime = testsupport::MakeTempDir("strimora-runtime-");
    chmod(runtime.c_str(), 0700);
    wxString self = ThisProgram();
    // An empty line is the empty password; the inner run is bounded so that
    // a keyring that asks for a prompt cannot hold the session open.
    wxString script =
        "printf '\\n' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "
        "gdbus wait --session --timeout 20 org.freedesktop.secrets && "
        "exec timeout 60 \"$0\" --gtest_filter=KeyringIntegration.InsideSession";
    wxString command = wxString::Format("XDG_RUNTIME_DIR=%s %s=1 dbus-run-session -- sh -c %s %s",
                                        QuoteSingle(wxString::FromUTF8(runtime)), kInsideSession,
                                        QuoteSingle(script), QuoteSingle(self));
    wxString out, err;
    int status = SyncExecute(command, &out, &err);
    EXPECT_EQ(status, 0) << out << err;
    EXPECT_NE(out.Find("[  PASSED  ] 1 test"), wxNOT_FOUND) << out << err;
    EXPECT_EQ(out.Find("SKIPPED"), wxNOT_FOUND) << out;
    testsupport::RemoveTree(runtime);
}

}  // namespace
