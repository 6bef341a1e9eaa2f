// Whole NicoNico-Douga runs through the real main window against the fake
// site, with real curl, the relay and real ffmpeg: batches with the account
// login (premium and not) and a refused login, which is listed while the run
// goes on. The login comes from the window's own records: the stored mail
// and premium flag, and the keyring's password.
#include <algorithm>

#include <wx/notebook.h>
#include <wx/stattext.h>

#include "RunKit.h"
#include "core/CredentialStore.h"
#include "ui/main/SettingRecords.h"

namespace {

using runkit::Click;
using runkit::DialogCatcher;
using runkit::RunTest;
using runkit::StatusRecorder;

constexpr int kRunTimeoutMs = 60000;

// The account the fake site accepts.
const char kMail[] = "nico@example.com";
const char kPassword[] = "n&i+c%o w=\xE3\x81\x82";
const char kLoginRefused[] = "NicoNico-Douga Login faled. Please check login setting.";

// Ids holding "clip" are real videos; "nokey" ones get no play key from the
// embeddable player, so without premium the login follows.
struct NicoRun {
    const char* name;
    int page;  // 0 Simple, 1 Batch
    bool premium;
    const char* password;
    std::vector<std::string> ids;        // one item per id
    std::vector<std::string> converted;  // ids whose MP3 the run leaves: the only files left
    std::vector<std::string> listed;     // ids whose watch URL the error list names once
    size_t logins;                       // login posts, each refused when the password is wrong
    size_t playerPages;                  // first player pages asked for
    bool completes = true;               // "Completed." ends the run
};

std::ostream& operator<<(std::ostream& out, const NicoRun& r) { return out << r.name; }

const NicoRun kRuns[] = {
    {"PremiumLogsInForEveryItem", 1, true, kPassword, {"nvclipp1", "nvclipp2"}, {"nvclipp1", "nvclipp2"}, {}, 2, 0},
    {"WithoutPremiumThePlayerComesFirst", 1, false, kPassword, {"nvclipn1", "nokeyclipn2"},
     {"nvclipn1", "nokeyclipn2"}, {}, 1, 2},
    {"RefusedLoginIsListedAndTheRunGoesOn", 1, false, "wrong", {"nokeyclipr1", "nvclipr2", "nokeyclipr3"},
     {"nvclipr2"}, {"nokeyclipr1", "nokeyclipr3"}, 2, 3},
    {"PremiumRefusedLoginListsEveryItem", 1, true, "wrong", {"nvclipq1", "nvclipq2"}, {},
     {"nvclipq1", "nvclipq2"}, 2, 0},
    {"RefusedLoginOnTheSimplePageEndsTheRun", 0, true, "wrong", {"nvclips1"}, {}, {"nvclips1"}, 1, 0, false},
};

class RunNico : public RunTest, public ::testing::WithParamInterface<NicoRun> {
protected:
    // The kit's settings, the NicoNico-Douga hosts on the fake site and the
    // login records: mail and premium flag stored, the password in the
    // keyring.
    frmMain* OpenWithLogin(const NicoRun& r)
    {
        auto settings = Settings(runkit::kMp3);
        settings["HostNico"] = HostPort("www.nico.localhost");
        settings["HostNicoLogin"] = HostPort("secure.nico.localhost", true);
        settings["HostNicoChannel"] = HostPort("ch.nico.localhost");
        settings["HostNicoReferer"] = HostPort("page.localhost");
        settings["SiteFragmentNico"] = "nico.";
        settings["VistaMail"] = kMail;
        settings["VistaChkPremium"] = r.premium ? "1" : "0";
        keyring->Write(CredentialSites::Niconico, wxString::FromUTF8(r.password));
        return Open(settings);
    }

    static std::string HostPort(const char* host, bool https = false)
    {
        return std::string(site->HostPort(host, https).utf8_str());
    }

    static wxString NicoWatch(const std::string& id)
    {
        return "http://" + site->HostPort("www.nico.localhost") + "/watch/" + wxString::FromUTF8(id.c_str());
    }

    static size_t Count(const std::vector<std::string>& fragments) { return site->RequestsMatching(fragments).size(); }

    // Requests naming one of the ids, between two fragments.
    static size_t CountForIds(const std::vector<std::string>& ids, const std::string& before, const std::string& after)
    {
        size_t n = 0;
        for (const std::string& id : ids) n += Count({before + id + after});
        return n;
    }
};

TEST_P(RunNico, ConvertsWhatItMayAndListsTheRest)
{
    const NicoRun& r = GetParam();
    const bool refused = r.password != std::string(kPassword);
    frmMain* w = OpenWithLogin(r);
    ASSERT_EQ(w->m_NicoLoginParam->Mail, kMail);
    ASSERT_EQ(w->m_NicoLoginParam->Pass, wxString::FromUTF8(r.password));

    StatusRecorder status(w);
    DialogCatcher dialogs;
    runkit::EnterItems(w, r.page, r.ids, NicoWatch, "\n");
    // The suite shares one fake site: login posts are counted from here.
    const std::vector<std::string> loginPost = {"\"/secure/login\"", "\"method\": \"POST\""};
    const std::vector<std::string> cleanArgv = {"\"/__argv_scan\"", "\"body\": \"clean\""};
    const size_t loginsBefore = Count(loginPost);
    const size_t cleanBefore = Count(cleanArgv);

    Click(w->m_ButtonStart);
    ASSERT_TRUE(WaitForIdle(kRunTimeoutMs)) << status.Dump();
    status.Sample();

    EXPECT_EQ(status.Saw("Completed."), r.completes) << status.Dump();
    if (!r.completes) {
        EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "The error occurred by the Downloader.");
    }
    if (!r.converted.empty()) {
        const int downloading = status.IndexOf("Now Downloading...");
        EXPECT_GE(downloading, 0) << status.Dump();
        EXPECT_GT(status.IndexOf("The ffmpeg started."), downloading) << status.Dump();
    }
    // The site's title suffix is gone from the label.
    EXPECT_EQ(w->m_StaticTitle->GetLabelText(), "Nico " + wxString::FromUTF8(r.ids.back().c_str()));

    // Only the converted files are left: each download was removed after
    // its conversion, and a refused item fetched nothing.
    std::vector<std::string> expected;
    for (const std::string& id : r.converted) expected.push_back("Nico_" + id + ".mp3");
    std::vector<std::string> files = runkit::FilesIn(outDir);
    std::sort(files.begin(), files.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    for (const std::string& name : expected) EXPECT_EQ(runkit::StreamCodecs(Out(name)), "mp3") << name;

    // The road: the player first unless premium, the login where it must,
    // media only for the items that resolved.
    EXPECT_EQ(CountForIds(r.ids, "\"/thumb_watch/", "\""), r.playerPages);
    EXPECT_EQ(Count(loginPost) - loginsBefore, r.logins);
    EXPECT_EQ(Count(cleanArgv) - cleanBefore, r.logins);  // the password never on curl's command line
    EXPECT_EQ(CountForIds(r.ids, "\"query\": \"v=", ".1\""), r.converted.size());
    EXPECT_EQ(CountForIds(r.converted, "\"query\": \"v=", ".1\""), r.converted.size());
    EXPECT_EQ(CountForIds(r.ids, "\"/api/getflv\", \"query\": \"v=", "\""), refused ? 0 : r.logins);

    // Each refused login says so once; each failed item is listed once.
    EXPECT_EQ(boxes.shown.size(), refused ? r.logins : 0u);
    for (const auto& box : boxes.shown) {
        EXPECT_EQ(box.message, kLoginRefused);
        EXPECT_EQ(box.caption, "Message");
        EXPECT_EQ(box.style, wxOK | wxICON_EXCLAMATION);
    }
    std::vector<wxString> errors(w->m_ErrorList.begin(), w->m_ErrorList.end());
    std::vector<wxString> expectedErrors;
    for (const std::string& id : r.listed) expectedErrors.push_back(NicoWatch(id));
    EXPECT_EQ(errors, expectedErrors);
    if (r.completes && !r.listed.empty()) {
        ASSERT_EQ(dialogs.errorLists.size(), 1u);
        wxString shown;
        for (const wxString& line : expectedErrors) shown += line + "\n";
        EXPECT_EQ(dialogs.errorLists[0], shown);
    } else {
        EXPECT_TRUE(dialogs.errorLists.empty()) << dialogs.errorLists[0];
    }

    for (const char* file : {"temp/CommandLog.txt", "cores_macosx/command_conv.sh"})
        EXPECT_EQ(testsupport::ReadFile(runDir.File(file)).find(r.password), std::string::npos) << file;
    EXPECT_TRUE(dialogs.others.empty()) << dialogs.others[0];
    EXPECT_TRUE(logged.messages.empty()) << logged.messages[0];
    EXPECT_TRUE(w->m_ButtonStart->IsEnabled());
    EXPECT_FALSE(w->m_ButtonCancel->IsEnabled());
    EXPECT_TRUE(runkit::ProcessesLeft(outDir).empty());
}

INSTANTIATE_TEST_SUITE_P(Runs, RunNico, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<NicoRun>& info) { return std::string(info.param.name); });

}  // namespace
