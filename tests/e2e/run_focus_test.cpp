// The keyboard comes back: a run or a search disables the control that has
// the keyboard (Rec Start, or every page during a pause that serves the
// window), and once the controls are back that control has it again, so
// what the user types next goes where it went before. The real window
// against the fake site, each case on an X display of its own (the focus
// belongs to the whole display).
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "OwnDisplay.h"
#include "RunKit.h"

namespace {

constexpr int kWaitMs = 60000;
constexpr int kYouTubeHD = 2;

// Waits a little for the control to have the keyboard (focus events come
// from the display); says where the keyboard is when it does not.
::testing::AssertionResult HasTheKeyboard(wxWindow* control)
{
    if (testsupport::RunLoopUntil([control] { return wxWindow::FindFocus() == control; }, 5000))
        return ::testing::AssertionSuccess();
    const wxWindow* focus = wxWindow::FindFocus();
    return ::testing::AssertionFailure() << "the keyboard is in "
                                         << (focus ? focus->GetClassInfo()->GetClassName() : L"nothing");
}

class KeyboardComesBack : public runkit::RunTest {
protected:
    // The window shown and active, with the keyboard in control.
    frmMain* OpenWithKeyboardIn(std::function<wxWindow*(frmMain*)> control)
    {
        frmMain* w = Open(settings);
        w->Show();
        // No window manager runs: the window takes the keyboard itself.
        w->Raise();
        control(w)->SetFocus();
        const bool focused = testsupport::RunLoopUntil(
            [w, control] { return w->IsActive() && wxWindow::FindFocus() == control(w); }, 10000);
        EXPECT_TRUE(focused) << "the control did not take the keyboard";
        return w;
    }

    std::map<std::string, std::string> settings = Settings(runkit::kNone);
};

// The pause after "Can not download HD movie." locks the pages, the URL
// field among them.
TEST_F(KeyboardComesBack, AfterARunThroughAPause)
{
    if (!testsupport::OnOwnDisplay()) {
        EXPECT_TRUE(testsupport::PassesOnOwnDisplay());
        return;
    }
    // The search pages come from the fake site's search data host.
    settings["HostYouTubeData"] = std::string(site->HostPort("data.yt.localhost").utf8_str());
    frmMain* w = OpenWithKeyboardIn([](frmMain* f) -> wxWindow* { return f->m_TextURL; });
    w->m_ChoiceYouTubeQuality->SetSelection(kYouTubeHD);
    w->m_TextURL->ChangeValue(WatchUrl("avnohd7"));
    runkit::Click(w->m_ButtonStart);
    ASSERT_TRUE(WaitForIdle(kWaitMs));
    ASSERT_EQ(w->m_StatusBar->GetStatusText(0), "Completed.");
    EXPECT_TRUE(HasTheKeyboard(w->m_TextURL));
}

// Rec Start itself, clicked: the run disables it.
TEST_F(KeyboardComesBack, AfterARunStartedFromRecStart)
{
    if (!testsupport::OnOwnDisplay()) {
        EXPECT_TRUE(testsupport::PassesOnOwnDisplay());
        return;
    }
    // The search pages come from the fake site's search data host.
    settings["HostYouTubeData"] = std::string(site->HostPort("data.yt.localhost").utf8_str());
    frmMain* w = OpenWithKeyboardIn([](frmMain* f) -> wxWindow* { return f->m_ButtonStart; });
    w->m_TextURL->ChangeValue(WatchUrl("avfocus1"));
    runkit::Click(w->m_ButtonStart);
    ASSERT_TRUE(WaitForIdle(kWaitMs));
    ASSERT_EQ(w->m_StatusBar->GetStatusText(0), "Completed.");
    EXPECT_TRUE(HasTheKeyboard(w->m_ButtonStart));
}

// A keyword search disables the whole window but its progress box.
TEST_F(KeyboardComesBack, AfterASearch)
{
    if (!testsupport::OnOwnDisplay()) {
        EXPECT_TRUE(testsupport::PassesOnOwnDisplay());
        return;
    }
    // The search pages come from the fake site's search data host.
    settings["HostYouTubeData"] = std::string(site->HostPort("data.yt.localhost").utf8_str());
    frmMain* w = OpenWithKeyboardIn([](frmMain* f) -> wxWindow* {
        f->m_NoteMain->ChangeSelection(2);
        return f->m_ComboboxSearchWords;
    });
    w->m_ComboboxSearchWords->SetValue("red");
    runkit::Click(w->m_ButtonSearchYouTube);
    ASSERT_GT(w->m_GridResult->GetNumberRows(), 0);
    EXPECT_TRUE(HasTheKeyboard(w->m_ComboboxSearchWords));
}

}  // namespace
