// The credential store: the in-memory store, the keyring store without a
// session bus, and the real Secret Service (gnome-keyring under its own
// dbus-run-session: stored, locked and silent).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "KeyringSession.h"
#include "TestSupport.h"
#include "core/CredentialStore.h"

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

// The real keyring: entries stored, read back whole and cleared, each site
// on its own.
TEST(KeyringIntegration, StoresReadsAndClears)
{
    if (!testsupport::InsideKeyringSession()) {
        EXPECT_TRUE(testsupport::PassesInKeyringSession());
        return;
    }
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

// A locked keyring is not available: its entry is neither taken as missing
// nor unlocked with a prompt (which would wait for an answer), and nothing
// is written into it.
TEST(KeyringIntegration, LockedKeyringIsUnavailableWithoutAPrompt)
{
    if (!testsupport::InsideKeyringSession()) {
        EXPECT_TRUE(testsupport::PassesInKeyringSession());
        return;
    }
    SecretCredentialStore store;
    ASSERT_EQ(store.Write(CredentialSites::Niconico, "saved"), Status::Ok);
    ASSERT_TRUE(testsupport::LockKeyring());
    wxString password = "unchanged";
    EXPECT_EQ(store.Read(CredentialSites::Niconico, &password), Status::Unavailable);
    EXPECT_EQ(password, "unchanged");
    EXPECT_EQ(store.Read(CredentialSites::YouTube, &password), Status::NotFound);
    EXPECT_EQ(store.Write(CredentialSites::YouTube, "new"), Status::Unavailable);
    EXPECT_EQ(store.Write(CredentialSites::Niconico, "new"), Status::Unavailable);
}

// A keyring that does not answer (its daemon stopped) is unavailable after a
// bounded wait, not the bus's 25 s per call.
TEST(KeyringIntegration, SilentKeyringIsUnavailableSoon)
{
    if (!testsupport::InsideKeyringSession()) {
        EXPECT_TRUE(testsupport::PassesInKeyringSession());
        return;
    }
    SecretCredentialStore store;
    ASSERT_EQ(store.Write(CredentialSites::Niconico, "saved"), Status::Ok);
    const int daemon = testsupport::KeyringDaemonPid();
    ASSERT_GT(daemon, 0);
    ASSERT_EQ(kill(daemon, SIGSTOP), 0);
    wxString password = "unchanged";
    const Status status = store.Read(CredentialSites::Niconico, &password);
    kill(daemon, SIGCONT);
    EXPECT_EQ(status, Status::Unavailable);
    EXPECT_EQ(password, "unchanged");
    EXPECT_EQ(store.Read(CredentialSites::Niconico, &password), Status::Ok);
    EXPECT_EQ(password, "saved");
}

}  // namespace
