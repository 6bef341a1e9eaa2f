// The update dialog: version rows, message rows with their "Details"
// buttons, when "Execute auto update" is offered, which pages reach the
// browser, and the auto update run from the dialog against the fake site
// (refusals and failures keep the dialog open and start no installer).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../unit/update/UpdateTestKit.h"
#include "../dialogs/DialogTestKit.h"
#include "FakeHost.h"
#include "TestSupport.h"
#include "engine/UpdateSigningKey.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/dlgUpdate.h"
#include "ui/dialogs/frmWait.h"

using namespace testsupport;

namespace {

const long kStyleB = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;

wxArrayString Strings(const std::vector<std::string>& items)
{
    wxArrayString out;
    for (const auto& item : items) out.Add(wxString::FromUTF8(item));
    return out;
}

// Created as the update routine does, with a parent frame.
class UpdateDialogTest : public ::testing::Test {
protected:
    UpdateDialogTest()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "main");
        dialog = new dlgUpdate(frame, dlgUpdate::ID_DLGUPDATE, _("dlgUpdate"), wxDefaultPosition, wxSize(400, 300),
                               kStyleB);
    }
    ~UpdateDialogTest() override
    {
        delete dialog;
        frame->Destroy();
        SetMessageBoxHandler(nullptr);
    }

    wxButton* Details(int index) const
    {
        return dynamic_cast<wxButton*>(dialog->FindWindow(dlgUpdate::ID_BUTTON_WEB + index));
    }

    wxFrame* frame;
    dlgUpdate* dialog;
};

// Puts a recording "xdg-open" first in PATH while it lives; it ends with
// exitStatus (3: no program for the page).
class RecordingBrowser {
public:
    explicit RecordingBrowser(int exitStatus = 0)
    {
        m_dir = MakeTempDir("strimora-browser-");
        m_record = m_dir + "/opened.txt";
        WriteFile(m_dir + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + m_record + "'\nexit " +
                                           std::to_string(exitStatus) + "\n");
        chmod((m_dir + "/xdg-open").c_str(), 0755);
        m_oldPath = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", (m_dir + ":" + m_oldPath).c_str(), 1);
    }
    ~RecordingBrowser()
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        RemoveTree(m_dir);
    }
    std::string Opened() const { return ReadFile(m_record); }

private:
    std::string m_dir, m_record, m_oldPath;
};

}  // namespace

TEST_F(UpdateDialogTest, TheAutoUpdateButtonIsOfferedOnlyForANewBuildOfTheSameVersion)
{
    struct Case {
        const char* what;
        const char* latestVersion;
        const char* latestBuild;
        bool shown;
    };
    const Case cases[] = {
        {"builds differ", "1_3_3", "002", true},
        {"versions differ", "1_3_4", "002", false},
        {"newer version, same build", "1_3_4", "001", false},
        {"equal", "1_3_3", "001", false},
        {"builds differ by a blank", "1_3_3", "001 ", true},
        {"nothing announced", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialog->setMessages("1_3_3", "001", c.latestVersion, c.latestBuild, {}, {});
        EXPECT_EQ(dialog->m_ButtonAutoUpdate->IsShown(), c.shown);
        EXPECT_EQ(dialog->m_StaticLatestVersion->GetLabel(), c.latestVersion);
        EXPECT_EQ(dialog->m_StaticLatestBuild->GetLabel(), c.latestBuild);
    }
    EXPECT_EQ(dialog->m_StaticCurrentVersion->GetLabel(), "1_3_3");
    EXPECT_EQ(dialog->m_StaticCurrentBuild->GetLabel(), "001");
    EXPECT_EQ(dialog->m_ButtonAutoUpdate->GetId(), 10085);
    EXPECT_EQ(dialog->m_ButtonAutoUpdate->GetBackgroundColour(), wxColour(255, 128, 64));
}

TEST_F(UpdateDialogTest, OneRowPerMessageWithDetailsOnlyWhereThereIsAnAddress)
{
    dialog->setMessages("1_3_3", "001", "1_3_3", "001",
                        Strings({"First & best", "No address", "No entry at all"}),
                        Strings({"http://support.localhost/a", ""}));
    ASSERT_EQ(dialog->m_SizerMessages->GetItemCount(), 6u);
    auto* first = dynamic_cast<wxStaticText*>(dialog->m_SizerMessages->GetItem(size_t(0))->GetWindow());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetLabelText(), "First & best");  // shown as it stands
    ASSERT_NE(Details(0), nullptr);
    EXPECT_TRUE(Details(0)->IsShown());
    EXPECT_EQ(Details(0)->GetLabel(), "Details");
    EXPECT_FALSE(Details(1)->IsShown());
    EXPECT_FALSE(Details(2)->IsShown());
    // The dialog grew to hold the rows.
    EXPECT_EQ(dialog->GetSize(), dialog->GetSizer()->ComputeFittingWindowSize(dialog));

    dialog->setMessages("1_3_3", "001", "1_3_3", "002",
                        Strings({"Version 1.3.3 build 002 is out.", "Site rules were updated."}),
                        Strings({"http://support.localhost/news"}));
    const int rc = dialogtest::ShowModalAndDo(dialog, [this] {
        EXPECT_FALSE(dialogtest::SaveScreenshot(dialog, "dlgUpdate").empty());
        dialogtest::Click(dialog->FindWindow(wxID_OK));
    });
    EXPECT_EQ(rc, wxID_OK);

    dialog->setMessages("1_3_3", "001", "1_3_3", "001", {}, {});
    EXPECT_EQ(dialog->m_SizerMessages->GetItemCount(), 0u);
    EXPECT_EQ(Details(0), nullptr);
    EXPECT_NE(dialog->FindWindow(wxID_OK), nullptr);
}

TEST_F(UpdateDialogTest, DetailsOpenOnlyWebPagesOfExistingRows)
{
    RecordingBrowser browser;
    dialog->setMessages("1_3_3", "001", "1_3_3", "001", Strings({"web", "script", "file", "second web"}),
                        Strings({"http://support.localhost/news?a=1&b=2", "javascript:alert(1)", "file:///etc/passwd",
                                 "https://support.localhost/second"}));
    for (int i : {1, 2}) {
        Details(i)->Show();
        dialogtest::Click(Details(i));
    }
    wxCommandEvent outOfRange(wxEVT_BUTTON, dlgUpdate::ID_BUTTON_WEB + 7);
    dialog->OnButtonWebClick(outOfRange);
    dialogtest::Click(Details(3));
    dialogtest::Click(Details(0));
    const std::string expected = "https://support.localhost/second\nhttp://support.localhost/news?a=1&b=2\n";
    EXPECT_TRUE(RunLoopUntil([&] { return browser.Opened().size() >= expected.size(); }, 10000));
    RunLoopFor(200);
    // Each page as one argument, in click order; nothing else was opened.
    EXPECT_EQ(browser.Opened(), expected);
}

TEST_F(UpdateDialogTest, DetailsThatNoProgramOpensAreTold)
{
    ScopedFakeHost fake;
    RecordingBrowser browser(3);
    dialog->setMessages("1_3_3", "001", "1_3_3", "001", Strings({"web"}), Strings({"http://support.localhost/news"}));
    dialogtest::Click(Details(0));
    ASSERT_TRUE(RunLoopUntil([&] { return !fake.host.messages.empty(); }, 10000));
    EXPECT_EQ(fake.host.messages[0], "No program could open the page http://support.localhost/news.");
}

TEST(WaitWindow, AFittedFrameWithItsButtonHidden)
{
    auto* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    auto* wait = new frmWait(parent, frmWait::ID_FRMWAIT, _("frmWait"), wxDefaultPosition, wxSize(400, 300), wxCAPTION);
    EXPECT_EQ(wait->GetId(), 10086);
    EXPECT_FALSE(wxCLASSINFO(frmWait)->IsDynamic());  // no factory
    EXPECT_FALSE(wait->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS);
    EXPECT_EQ(wait->m_ButtonColour->GetId(), 10087);
    EXPECT_FALSE(wait->m_ButtonColour->IsShown());
    EXPECT_EQ(wait->GetBackgroundColour(), wait->m_ButtonColour->GetBackgroundColour());
    EXPECT_NE(wait->GetSize(), wxSize(400, 300));
    wait->Show();
    EXPECT_FALSE(dialogtest::SaveScreenshot(wait, "frmWait").empty());
    parent->Destroy();  // takes the wait window with it
    RunLoopFor(50);
}

namespace {

// The auto update from the dialog: a private run folder with a recording
// installer, the fake site serving build files, a key pair made here.
class DialogAutoUpdateTest : public UpdateDialogTest {
protected:
    DialogAutoUpdateTest() : record(run.File("installer-record.txt"))
    {
        updatekit::InstallRecordingInstaller(record);
        SetUpdateSigningKeyOverride(key.PublicBase64());
        SetMessageBoxHandler([this](const wxString& message, const wxString& caption, long style) {
            boxes.push_back(message);
            captions.push_back(caption);
            waitShownAtBox.push_back(WaitWindowShown());
            return (style & wxYES_NO) ? answer : wxOK;
        });
    }
    ~DialogAutoUpdateTest() override { SetUpdateSigningKeyOverride(wxString()); }

    void Offer(const std::vector<std::string>& names)
    {
        std::vector<std::string> urls;
        for (const auto& n : names)
            urls.push_back("https://" + site.HostPort("update.localhost", true).ToStdString() + "/builds/" + n);
        dialog->setLatestBuildInfo(Strings(urls), Strings(names));
        dialog->setMessages("1_3_3", "001", "1_3_3", "002", {}, {});
        ASSERT_TRUE(dialog->m_ButtonAutoUpdate->IsShown());
    }

    void Publish(const std::string& name, const std::string& bytes)
    {
        key.Sign(builds.Put(name, bytes), "1_3_3", "002", name);
    }

    // The wait window: a top-level child of the dialog, not searched by FindWindow.
    frmWait* WaitWindow() const
    {
        for (wxWindow* child : dialog->GetChildren())
            if (auto* wait = dynamic_cast<frmWait*>(child)) return wait;
        return nullptr;
    }
    bool WaitWindowShown() const { return WaitWindow() && WaitWindow()->IsShown(); }

    size_t BuildRequests() const { return site.RequestsMatching({"/builds/"}).size(); }

    ScopedRunDir run;
    updatekit::SigningKey key;
    updatekit::BuildsFolder builds;
    FakeSite site;
    std::string record;
    int answer = wxYES;
    std::vector<wxString> boxes, captions;
    std::vector<bool> waitShownAtBox;
};

}  // namespace

TEST_F(DialogAutoUpdateTest, ASecondFileThatFailsCancelsWithTheDialogLeftOpen)
{
    Publish("a.new", "A");
    Publish("c.new", "C");
    Offer({"a.new", "b.new", "c.new"});
    dialogtest::Click(dialog->m_ButtonAutoUpdate);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Execute auto update?");
    EXPECT_EQ(captions[0], "Execute auto update");
    EXPECT_EQ(boxes[1], "auto update cancelled.");
    EXPECT_EQ(captions[1], "Message");
    EXPECT_FALSE(waitShownAtBox[1]);  // hidden before the message
    ASSERT_NE(WaitWindow(), nullptr);
    EXPECT_EQ(WaitWindow()->GetId(), frmWait::ID_FRMWAIT);
    EXPECT_EQ(ReadFile("temp/a.new"), "A");
    EXPECT_FALSE(FileExists("temp/b.new"));
    EXPECT_TRUE(site.RequestsMatching({"/builds/c.new"}).empty());
    EXPECT_FALSE(FileExists(record));
}

TEST_F(DialogAutoUpdateTest, RefusalsBeforeAnyDownload)
{
    Publish("a.new", "A");
    struct Case {
        const char* what;
        std::vector<std::string> names;
        bool withKey;
        int answer;
        std::vector<std::string> expectedBoxes;
    };
    const Case cases[] = {
        {"answered No", {"a.new"}, true, wxNO, {"Execute auto update?"}},
        {"bad name", {"..---a.new"}, true, wxYES, {"Execute auto update?", "auto update cancelled."}},
        {"no signing key", {"a.new"}, false, wxYES, {"no key"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        answer = c.answer;
        // "AAAA" decodes to no usable key: a build without one.
        SetUpdateSigningKeyOverride(c.withKey ? wxString(key.PublicBase64()) : wxString("AAAA"));
        Offer(c.names);
        dialogtest::Click(dialog->m_ButtonAutoUpdate);
        ASSERT_EQ(boxes.size(), c.expectedBoxes.size());
        for (size_t i = 0; i < boxes.size(); ++i)
            EXPECT_TRUE(boxes[i].Contains(c.expectedBoxes[i])) << boxes[i];
        EXPECT_EQ(WaitWindow(), nullptr);  // never waited
    }
    EXPECT_EQ(BuildRequests(), 0u);
    EXPECT_FALSE(FileExists(record));
}
