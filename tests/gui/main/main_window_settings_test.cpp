// The main window's settings: defaults of a first start, the missing-versus-
// empty rules, stored numbers, what shut-down writes, the saved passwords and
// two starts in a row.
#include <sys/stat.h>
#include <unistd.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "KeyringSession.h"
#include "MainWindowKit.h"
#include "core/CurlCommon.h"
#include "engine/SiteHosts.h"
#include "ui/main/SettingRecords.h"

namespace {

using mainkit::MainWindowTest;
using mainkit::StoredSettings;
using mainkit::WriteSettingsFile;

// Adds no members to MainWindowTest. It only gathers the settings tests under one suite name.
class MainWindowSettings : public MainWindowTest {};

TEST_F(MainWindowSettings, FirstStartTakesEveryDefault)
{
    // Creates the Desktop folder, so the default output folder resolves to it.
    mkdir((wxGetHomeDir() + "/Desktop").fn_str(), 0755);
    frmMain* w = OpenWindow();

    EXPECT_EQ(w->m_NoteMain->GetSelection(), 0);
    EXPECT_EQ(w->m_TextURL->GetValue(), "");
    EXPECT_EQ(w->m_TextURL2->GetValue(), "");
    EXPECT_EQ(w->m_TextOutputFolder->GetValue(), wxGetHomeDir() + "/Desktop");
    // A first start selects the third output format and the second YouTube quality.
    EXPECT_EQ(w->m_ChoiceOutputFormat->GetSelection(), 2);
    EXPECT_EQ(w->m_ChoiceFileNameFormat->GetSelection(), 0);
    EXPECT_EQ(w->m_ChoiceYouTubeQuality->GetSelection(), 1);
    // Each checkbox that is wrongly checked is named by its label.
    for (wxCheckBox* box : {w->m_CheckSync, w->m_CheckSync2, w->m_CheckKeepAspect, w->m_CheckSaveFLV,
                            w->m_CheckDigestPhoto})
        EXPECT_FALSE(box->GetValue()) << box->GetLabel();
    EXPECT_EQ(w->m_KeywordCount, 0);

    // The digest defaults are held as strings, "160" and not 160, and are compared as such.
    const DigestParam& d = *w->m_DigestParam;
    EXPECT_EQ(d.ThumbWidth, "160");
    EXPECT_EQ(d.ThumbHeight, "120");
    EXPECT_EQ(d.ThumbRows, "4");
    EXPECT_EQ(d.ThumbCols, "4");
    EXPECT_EQ(d.ThumbFormat, "0");
    EXPECT_EQ(d.ThumbInfo, "1");
    EXPECT_EQ(d.Times, "1");
    EXPECT_EQ(d.Postfix, "");
    EXPECT_EQ(w->m_NicoLoginParam->ChkMail, "1");
    EXPECT_EQ(w->m_NicoLoginParam->ChkPass, "1");
    EXPECT_EQ(w->m_NicoLoginParam->ChkPremium, "0");
    EXPECT_EQ(w->m_YoutubeLoginParam->ChkMail, "1");
    EXPECT_EQ(w->m_YoutubeLoginParam->ChkPass, "1");
    EXPECT_EQ(w->m_NetworkParam->UseProxy, "");
    EXPECT_EQ(w->m_NetworkParam->UseYouTubeHDCheck, "1");
    // PROXY stays empty when no proxy is stored.
    EXPECT_EQ(PROXY, "");
    // A first start shows no message box.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowSettings, OutputFolderFallsBackToHomeWithoutDesktop)
{
    // rmdir fails quietly if Desktop is absent. Either fallback counts as a pass.
    rmdir((wxGetHomeDir() + "/Desktop").fn_str());
    frmMain* w = OpenWindow();
    wxString folder = w->m_TextOutputFolder->GetValue();
    EXPECT_TRUE(folder == wxGetHomeDir() || folder == wxGetHomeDir() + "/Downloads") << folder;
}

// One stored value for a choice, and the position it gives.
struct StoredChoice {
    // The key as written to the settings file. ChoiceOf maps it to a control.
    const char* key;
    const char* stored;  // nullptr: the key is missing
    // The expected selection index. A value of -1 means no selection (wxNOT_FOUND).
    int expected;
};

class StoredChoices : public MainWindowSettings, public ::testing::WithParamInterface<StoredChoice> {};

// Any key not matched by the lines below, "AutoSelect" included, falls through to the batch count
// choice.
wxChoice* ChoiceOf(frmMain* w, const std::string& key)
{
    if (key == "Encode") return w->m_ChoiceOutputFormat;
    if (key == "YouTubeMP4") return w->m_ChoiceYouTubeQuality;
    if (key == "NameRule") return w->m_ChoiceFileNameFormat;
    if (key == "SearchMode2") return w->m_ChoiceSpaceChar;
    if (key == "CombSort") return w->m_ChoiceSort;
    return w->m_ChoiceBatchDownloadCounts;
}

TEST_P(StoredChoices, SelectsThePositionTheRulesGive)
{
    const StoredChoice& c = GetParam();
    // For a missing key, no settings entry is written before the window opens.
    if (c.stored) WriteSettingsFile({{c.key, c.stored}});
    frmMain* w = OpenWindow();
    EXPECT_EQ(ChoiceOf(w, c.key)->GetSelection(), c.expected);
}

// Missing and empty differ: Encode gives 2 when missing but 0 when empty. Values out of range keep
// what the choice had on creation, so NameRule "9" stays at 0 and AutoSelect "111" stays at -1.
INSTANTIATE_TEST_SUITE_P(MainWindowRules, StoredChoices,
                         ::testing::Values(StoredChoice{"Encode", nullptr, 2},      // missing: the third format
                                           StoredChoice{"Encode", "", 0},           // empty: the first
                                           StoredChoice{"Encode", "3", 3},          //
                                           StoredChoice{"YouTubeMP4", nullptr, 1},  // missing: "YouTubeMP4"
                                           StoredChoice{"YouTubeMP4", "", 0},       //
                                           StoredChoice{"YouTubeMP4", "3", 3},      //
                                           StoredChoice{"NameRule", "3abc", 3},     // leading digits count
                                           StoredChoice{"NameRule", "abc", 0},      // no digits: 0
                                           StoredChoice{"NameRule", "9", 0},        // out of range: unchanged
                                           StoredChoice{"NameRule", "-1", 0},       //
                                           StoredChoice{"CombSort", "7", 7},        //
                                           StoredChoice{"AutoSelect", "110", 110},  // "select all"
                                           StoredChoice{"AutoSelect", "111", -1},   // past the end: none, as created
                                           StoredChoice{"SearchMode2", "2", 2}));

TEST_F(MainWindowSettings, StoredPageOutOfRangeLeavesTheFirstPage)
{
    // Only pages 0 to 2 exist, so 7 is ignored.
    WriteSettingsFile({{"DownloadMode", "7"}});
    EXPECT_EQ(OpenWindow()->m_NoteMain->GetSelection(), 0);
}

TEST_F(MainWindowSettings, SyncBoxesAreCheckedExactlyForOne)
{
    // Only an exact "1" checks the boxes, so "yes" and "" count as unchecked. CloseWindow between
    // starts makes each OpenWindow read the file just written.
    for (const char* stored : {"0", "", "yes", "1"}) {
        WriteSettingsFile({{"StartYouTube", stored}});
        frmMain* w = OpenWindow();
        bool expected = std::string(stored) == "1";
        EXPECT_EQ(w->m_CheckSync->GetValue(), expected) << stored;
        EXPECT_EQ(w->m_CheckSync2->GetValue(), expected) << stored;
        CloseWindow();
    }
}

TEST_F(MainWindowSettings, OptionBoxesFollowTheStoredOutputFormat)
{
    struct Case {
        const char* encode;
        const char* keepFlv;
        bool enabled;
        bool saveFlv;
    } cases[] = {{"1", "0", true, false}, {"2", "1", true, true}, {"0", "0", false, true}};
    for (const auto& c : cases) {
        WriteSettingsFile({{"Encode", c.encode}, {"KeepFLV", c.keepFlv}});
        frmMain* w = OpenWindow();
        EXPECT_EQ(w->m_CheckSaveFLV->IsEnabled(), c.enabled) << c.encode;
        EXPECT_EQ(w->m_CheckKeepAspect->IsEnabled(), c.enabled) << c.encode;
        EXPECT_EQ(w->m_CheckSaveFLV->GetValue(), c.saveFlv) << c.encode;
        CloseWindow();
    }
}

TEST_F(MainWindowSettings, ProxyIsSetOnlyWhileTheProxyIsOn)
{
    WriteSettingsFile({{"ProxyAddr", "127.0.0.1"}, {"ProxyPort", "3128"}, {"UseProxy", "1"}});
    OpenWindow();
    // With UseProxy set to "1", PROXY becomes the address and the port joined by ':'.
    EXPECT_EQ(PROXY, "127.0.0.1:3128");
    CloseWindow();
    WriteSettingsFile({{"ProxyAddr", "127.0.0.1"}, {"ProxyPort", "3128"}, {"UseProxy", "0"}});
    frmMain* w = OpenWindow();
    // With the proxy off, PROXY is cleared, but the stored address is still kept in
    // m_NetworkParam.
    EXPECT_EQ(PROXY, "");
    EXPECT_EQ(w->m_NetworkParam->ProxyAddr, "127.0.0.1");
    CloseWindow();
    // A hand-edited address with a password is kept but never used.
    WriteSettingsFile({{"ProxyAddr", "user:secret@127.0.0.1"}, {"ProxyPort", "3128"}, {"UseProxy", "1"}});
    w = OpenWindow();
    EXPECT_EQ(PROXY, "");
    EXPECT_EQ(w->m_NetworkParam->ProxyAddr, "user:secret@127.0.0.1");
}

TEST_F(MainWindowSettings, ShutDownWritesTheRecordsByTheirRules)
{
    // Traces: ThumbInfo "yes" is written back as "0", while Times "1" stays. Width "abc", the
    // Postfix with its variable-like text and ProxyPort are kept verbatim. A Nico mail with
    // ChkMail "0" is written empty, and "2x" becomes "2".
    WriteSettingsFile({{"DigestThumbInfo", "yes"}, {"DigestTimes", "1"}, {"DigestThumbWidth", "abc"},
                       {"DigestPostfix", "$HOME and ${X}"}, {"VistaMail", "nico@example.com"},
                       {"VistaChkMail", "0"}, {"YoutubeMail", "yt@example.com"}, {"YoutubeChkMail", "1"},
                       {"KeywordTableCounts", "2x"}, {"ProxyPort", "not a port"}});
    frmMain* w = OpenWindow();
    // A mail not to be saved is still used for this session.
    EXPECT_EQ(w->m_NicoLoginParam->Mail, "nico@example.com");
    EXPECT_EQ(w->m_KeywordCount, 2);
    EXPECT_EQ(w->m_DigestParam->Postfix, "$HOME and ${X}");
    CloseWindow();

    // Reads the file that CloseWindow wrote.
    StoredSettings stored;
    EXPECT_EQ(stored.Get("DigestThumbInfo"), "0");
    EXPECT_EQ(stored.Get("DigestTimes"), "1");
    EXPECT_EQ(stored.Get("DigestThumbWidth"), "abc");
    EXPECT_EQ(stored.Get("DigestPostfix"), "$HOME and ${X}");
    // The key is kept with an empty value rather than dropped, and the same holds for both
    // password keys below.
    EXPECT_TRUE(stored.Has("VistaMail"));
    EXPECT_EQ(stored.Get("VistaMail"), "");
    EXPECT_EQ(stored.Get("VistaChkMail"), "0");
    EXPECT_EQ(stored.Get("YoutubeMail"), "yt@example.com");
    EXPECT_EQ(stored.Get("KeywordTableCounts"), "2");
    EXPECT_EQ(stored.Get("ProxyPort"), "not a port");
    EXPECT_TRUE(stored.Has("VistaPass"));
    EXPECT_EQ(stored.Get("VistaPass"), "");
    EXPECT_TRUE(stored.Has("YoutubePass"));
    EXPECT_EQ(stored.Get("YoutubePass"), "");

    // The next start: the mail is gone and its flag stays "0".
    frmMain* again = OpenWindow();
    EXPECT_EQ(again->m_NicoLoginParam->Mail, "");
    EXPECT_EQ(again->m_NicoLoginParam->ChkMail, "0");
}

// An entry locked in the toolkit's own syntax keeps its value: the window
// uses it, says the file was not read whole, and writes it back unlocked.
TEST_F(MainWindowSettings, LockedOutputFolderIsKeptAndToldOf)
{
    const std::string folder = runDir.File("videos");
    // Written raw so that the key can carry the "!" prefix.
    testsupport::WriteFile(std::string(mainkit::SettingsPath().fn_str()),
                           "[param]\nVersion=1_3_3\n!DestFolder=" + folder + "\n");
    frmMain* w = OpenWindow();
    EXPECT_EQ(w->m_TextOutputFolder->GetValue(), wxString::FromUTF8(folder));
    // The window uses the locked value but still reports that the file was only partly read.
    EXPECT_TRUE(w->m_StatusBar->GetStatusText(0).StartsWith("Parts of .strimora2 could not be read"))
        << w->m_StatusBar->GetStatusText(0);
    CloseWindow();

    EXPECT_EQ(StoredSettings().Get("DestFolder"), wxString::FromUTF8(folder));
    const std::string written = testsupport::ReadFile(std::string(mainkit::SettingsPath().fn_str()));
    // The key is written back without its "!" prefix.
    EXPECT_NE(written.find("\nDestFolder=" + folder + "\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("!DestFolder"), std::string::npos) << written;
}

// A block with its own "[param]" added to a file that starts with one: the
// window takes the block's hosts, names the file in the status bar, and
// writes the file back with "[param]" once and the hosts kept.
TEST_F(MainWindowSettings, AParamBlockGivenAgainGivesItsHosts)
{
    const std::string path(mainkit::SettingsPath().fn_str());
    // The second "[param]" block repeats HostYouTube with another value and adds HostNico.
    testsupport::WriteFile(path,
                           "[param]\nVersion=1_3_3\nHostYouTube=www.youtube.com\n\n"
                           "[param]\nHostYouTube=www.yt.localhost:8080\nHostNico=www.nico.localhost:8080\n");
    frmMain* w = OpenWindow();
    // The later block wins for YouTube, and its Nico host is taken as well.
    EXPECT_EQ(SiteHosts::Get().YouTube, "www.yt.localhost:8080");
    EXPECT_EQ(SiteHosts::Get().Nico, "www.nico.localhost:8080");
    EXPECT_TRUE(w->m_StatusBar->GetStatusText(0).StartsWith("Parts of .strimora2 could not be read"))
        << w->m_StatusBar->GetStatusText(0);

    CloseWindow();
    const std::string written = testsupport::ReadFile(path);
    // A header at offset 0 and none after a newline means "[param]" appears exactly once.
    EXPECT_EQ(written.find("[param]"), 0u) << written;
    EXPECT_EQ(written.find("\n[param]"), std::string::npos) << written;
    EXPECT_NE(written.find("\nHostYouTube=www.yt.localhost:8080\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nHostNico=www.nico.localhost:8080\n"), std::string::npos) << written;
}

TEST_F(MainWindowSettings, SettingsFileIsPrivate)
{
    WriteSettingsFile({{"SourceURL", "x"}});
    // The file is made readable by group and others before the window writes it.
    chmod(mainkit::SettingsPath().fn_str(), 0644);
    // ChangeValue sets the text without sending a text event.
    OpenWindow()->m_TextURL->ChangeValue("http://www.yt.localhost/watch?v=abc");
    CloseWindow();
    struct stat st;
    ASSERT_EQ(stat(mainkit::SettingsPath().fn_str(), &st), 0);
    // Masking with 0777 drops the file-type bits, so the shut-down write must leave the file at
    // 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(MainWindowSettings, TwoStartsInARowRestoreEverything)
{
    frmMain* w = OpenWindow();
    w->m_NoteMain->ChangeSelection(1);
    w->m_TextURL->ChangeValue("http://www.yt.localhost/watch?v=abc");
    w->m_TextOutputFolder->ChangeValue("/tmp/out folder");
    w->m_ChoiceOutputFormat->SetSelection(3);
    w->m_ChoiceFileNameFormat->SetSelection(4);
    w->m_CheckSync->SetValue(true);
    w->m_CheckKeepAspect->SetValue(true);
    w->m_CheckDigestPhoto->SetValue(true);
    w->m_ChoiceSpaceChar->SetSelection(1);
    w->m_ChoiceSort->SetSelection(9);
    w->m_ChoiceBatchDownloadCounts->SetSelection(42);
    w->m_ChoiceYouTubeQuality->SetSelection(3);
    // Members are set directly, without going through any dialog.
    w->m_KeywordCount = 3;
    w->m_DigestParam->ThumbWidth = "320";
    w->m_DigestParam->Postfix = "_digest";
    w->m_NicoLoginParam->Mail = "nico@example.com";
    w->m_NicoLoginParam->Pass = "n1c0 p&ss";
    w->m_NicoLoginParam->ChkPremium = "1";
    w->m_YoutubeLoginParam->Mail = "yt@example.com";
    w->m_YoutubeLoginParam->Pass = "yt-secret";
    w->m_NetworkParam->ProxyAddr = "proxy.localhost";
    w->m_NetworkParam->ProxyPort = "8080";
    w->m_NetworkParam->UseProxy = "1";
    w->m_NetworkParam->UseYouTubeHDCheck = "0";
    CloseWindow();

    std::string file = testsupport::ReadFile(std::string(mainkit::SettingsPath().fn_str()));
    // Neither password may appear in the settings file, while both must be held in the keyring.
    EXPECT_EQ(file.find("n1c0"), std::string::npos);
    EXPECT_EQ(file.find("yt-secret"), std::string::npos);
    EXPECT_EQ(keyring->Entries().at(CredentialSites::Niconico), "n1c0 p&ss");
    EXPECT_EQ(keyring->Entries().at(CredentialSites::YouTube), "yt-secret");

    frmMain* r = OpenWindow();
    EXPECT_EQ(r->m_NoteMain->GetSelection(), 1);
    EXPECT_EQ(r->m_TextURL->GetValue(), "http://www.yt.localhost/watch?v=abc");
    // Only m_TextURL was set, yet both URL fields come back with its value.
    EXPECT_EQ(r->m_TextURL2->GetValue(), "http://www.yt.localhost/watch?v=abc");
    EXPECT_EQ(r->m_TextOutputFolder->GetValue(), "/tmp/out folder");
    EXPECT_EQ(r->m_ChoiceOutputFormat->GetSelection(), 3);
    EXPECT_EQ(r->m_ChoiceFileNameFormat->GetSelection(), 4);
    EXPECT_TRUE(r->m_CheckSync->GetValue());
    EXPECT_TRUE(r->m_CheckSync2->GetValue());
    EXPECT_TRUE(r->m_CheckKeepAspect->GetValue());
    EXPECT_TRUE(r->m_CheckDigestPhoto->GetValue());
    EXPECT_EQ(r->m_ChoiceSpaceChar->GetSelection(), 1);
    EXPECT_EQ(r->m_ChoiceSort->GetSelection(), 9);
    EXPECT_EQ(r->m_ChoiceBatchDownloadCounts->GetSelection(), 42);
    EXPECT_EQ(r->m_ChoiceYouTubeQuality->GetSelection(), 3);
    EXPECT_EQ(r->m_KeywordCount, 3);
    EXPECT_EQ(r->m_DigestParam->ThumbWidth, "320");
    EXPECT_EQ(r->m_DigestParam->Postfix, "_digest");
    EXPECT_EQ(r->m_NicoLoginParam->Mail, "nico@example.com");
    EXPECT_EQ(r->m_NicoLoginParam->Pass, "n1c0 p&ss");
    EXPECT_EQ(r->m_NicoLoginParam->ChkPremium, "1");
    EXPECT_EQ(r->m_YoutubeLoginParam->Mail, "yt@example.com");
    EXPECT_EQ(r->m_YoutubeLoginParam->Pass, "yt-secret");
    EXPECT_EQ(r->m_NetworkParam->UseYouTubeHDCheck, "0");
    // UseProxy "1" makes the next start join the address and port into PROXY.
    EXPECT_EQ(PROXY, "proxy.localhost:8080");
}

TEST_F(MainWindowSettings, PasswordNotToBeSavedIsRemovedFromTheKeyring)
{
    keyring->Write(CredentialSites::YouTube, "old");
    frmMain* w = OpenWindow();
    EXPECT_EQ(w->m_YoutubeLoginParam->Pass, "old");
    // Turning off password saving takes effect at shut-down. The keyring entry is removed, and the
    // next start finds no password.
    w->m_YoutubeLoginParam->ChkPass = "0";
    CloseWindow();
    EXPECT_EQ(keyring->Entries().count(CredentialSites::YouTube), 0u);
    EXPECT_EQ(OpenWindow()->m_YoutubeLoginParam->Pass, "");
}

// A password held in the settings file by an earlier version.
struct LegacyCase {
    // Whether the keyring used by the test accepts reads and writes.
    bool keyringAnswers;
};

class LegacyPassword : public MainWindowSettings, public ::testing::WithParamInterface<LegacyCase> {};

TEST_P(LegacyPassword, IsUsedMovedAndEmptiedAtOnce)
{
    keyring->SetAvailable(GetParam().keyringAnswers);
    // Passwords left in the settings file, as an earlier version wrote them.
    WriteSettingsFile({{"VistaMail", "nico@example.com"}, {"VistaPass", "legacy-nico"}, {"YoutubePass", "legacy-yt"}});
    frmMain* w = OpenWindow();
    EXPECT_EQ(w->m_NicoLoginParam->Pass, "legacy-nico");
    EXPECT_EQ(w->m_YoutubeLoginParam->Pass, "legacy-yt");

    // Emptied on disk already, before any shut-down.
    StoredSettings now;
    EXPECT_EQ(now.Get("VistaPass"), "");
    EXPECT_EQ(now.Get("YoutubePass"), "");

    // When the keyring answers, both passwords move into it and no message is shown.
    if (GetParam().keyringAnswers) {
        EXPECT_EQ(keyring->Entries().at(CredentialSites::Niconico), "legacy-nico");
        EXPECT_EQ(keyring->Entries().at(CredentialSites::YouTube), "legacy-yt");
        EXPECT_TRUE(boxes.shown.empty());
    } else {
        // Told once, although two passwords could not be stored.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].message.Contains("keyring"));
    }
    CloseWindow();
    std::string file = testsupport::ReadFile(std::string(mainkit::SettingsPath().fn_str()));
    // In both cases no legacy password remains in the file after shut-down.
    EXPECT_EQ(file.find("legacy"), std::string::npos);
}

// Runs once with a keyring that answers and once with one that does not.
INSTANTIATE_TEST_SUITE_P(MainWindowKeyring, LegacyPassword, ::testing::Values(LegacyCase{true}, LegacyCase{false}));

TEST_F(MainWindowSettings, UnreadableKeyringNeverLosesTheStoredEntry)
{
    keyring->Write(CredentialSites::Niconico, "kept");
    // The keyring refuses at start, so the password comes back empty and the failure is reported
    // once.
    keyring->SetAvailable(false);
    WriteSettingsFile({{"VistaMail", "nico@example.com"}});
    frmMain* w = OpenWindow();
    EXPECT_EQ(w->m_NicoLoginParam->Pass, "");
    EXPECT_EQ(boxes.shown.size(), 1u);
    // The keyring answers again before shut-down. The empty password must not overwrite or delete
    // the entry.
    keyring->SetAvailable(true);
    CloseWindow();
    EXPECT_EQ(keyring->Entries().at(CredentialSites::Niconico), "kept");
}

// The real keyring, locked: the saved password cannot be read, the user is
// told once, and the entry is still there after the window closes.
TEST_F(MainWindowSettings, LockedKeyringIsToldOnceAndKeepsItsEntry)
{
    // Outside a keyring session, the check is delegated to PassesInKeyringSession instead of
    // running here.
    if (!testsupport::InsideKeyringSession()) {
        EXPECT_TRUE(testsupport::PassesInKeyringSession());
        return;
    }
    // Uses the real Secret Service store in place of the test keyring.
    SetCredentialStore(std::make_unique<SecretCredentialStore>());
    ASSERT_EQ(Credentials().Write(CredentialSites::Niconico, "saved"), CredentialStore::Status::Ok);
    ASSERT_EQ(Credentials().Write(CredentialSites::YouTube, "saved too"), CredentialStore::Status::Ok);
    // Locks the keyring after both writes, so the window's reads fail.
    ASSERT_TRUE(testsupport::LockKeyring());
    WriteSettingsFile({{"VistaMail", "nico@example.com"}, {"YoutubeMail", "yt@example.com"}});

    frmMain* w = OpenWindow();
    EXPECT_EQ(w->m_NicoLoginParam->Pass, "");
    EXPECT_EQ(w->m_YoutubeLoginParam->Pass, "");
    ASSERT_EQ(boxes.shown.size(), 1u);
    // A single message, mentioning "locked", covers both unreadable passwords.
    EXPECT_TRUE(boxes.shown[0].message.Contains("locked")) << boxes.shown[0].message;
    CloseWindow();

    // Still there, in the locked part of the keyring: nothing cleared it.
    wxString out, err;
    // Searches the Secret Service over D-Bus for items with site=niconico. A result path under the
    // login collection shows the entry survived.
    SyncExecute("gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
                "--method org.freedesktop.Secret.Service.SearchItems \"{'site': 'niconico'}\"",
                &out, &err);
    EXPECT_TRUE(out.Contains("/org/freedesktop/secrets/collection/login/")) << out << err;
}

}  // namespace
