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
    frmMain* OpenWithKeyboardIn(wxWindow* (*control)(frmMain*), int page = 0)
    {
        frmMain* w = Open(settings);
        w->m_NoteMain->ChangeSelection(page);
        w->Show();
        // No window manager runs: the window takes the keyboard itself.
        w->Raise();
        wxWindow* target = control(w);
        target->SetFocus();
        const bool focused = testsupport::RunLoopUntil(
            [w, target] { return w->IsActive() && wxWindow::FindFocus() == target; }, 10000);
        EXPECT_TRUE(focused) << "the control did not take the keyboard";
        return w;
    }

    std::map<std::string, std::string> settings = Settings(runkit::kNone);
};

// A run that disables the control with the keyboard: Rec Start itself
// (clicked), or the URL field, which the pause after "Can not download HD
// movie." locks with every page.
struct RunCase {
    const char* name;
    const char* id;
    int quality;
    wxWindow* (*control)(frmMain*);
};

std::ostream& operator<<(std::ostream& out, const RunCase& c) { return out << c.name; }

const RunCase kRuns[] = {
    {"RecStartClicked", "avfocus1", 1, [](frmMain* w) -> wxWindow* { return w->m_ButtonStart; }},
    {"UrlFieldThroughAPause", "avnohd7", kYouTubeHD, [](frmMain* w) -> wxWindow* { return w->m_TextURL; }},
};

class KeyboardComesBackAfterARun : public KeyboardComesBack, public ::testing::WithParamInterface<RunCase> {};

TEST_P(KeyboardComesBackAfterARun, ToTheControlThatHadIt)
{
    if (!testsupport::OnOwnDisplay()) {
        EXPECT_TRUE(testsupport::PassesOnOwnDisplay());
        return;
    }
    const RunCase& c = GetParam();
    frmMain* w = OpenWithKeyboardIn(c.control);
    w->m_ChoiceYouTubeQuality->SetSelection(c.quality);
    w->m_TextURL->ChangeValue(WatchUrl(c.id));
    runkit::Click(w->m_ButtonStart);
    ASSERT_TRUE(WaitForIdle(kWaitMs));
    ASSERT_EQ(w->m_StatusBar->GetStatusText(0), "Completed.");
    EXPECT_TRUE(HasTheKeyboard(c.control(w)));
}

INSTANTIATE_TEST_SUITE_P(Runs, KeyboardComesBackAfterARun, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// A keyword search disables the whole window but its progress box.
TEST_F(KeyboardComesBack, AfterASearch)
{
    if (!testsupport::OnOwnDisplay()) {
        EXPECT_TRUE(testsupport::PassesOnOwnDisplay());
        return;
    }
    // The search pages come from the fake site's search data host.
    settings["HostYouTubeData"] = std::string(site->HostPort("data.yt.localhost").utf8_str());
    frmMain* w = OpenWithKeyboardIn([](frmMain* f) -> wxWindow* { return f->m_ComboboxSearchWords; }, 2);
    w->m_ComboboxSearchWords->SetValue("red");
    runkit::Click(w->m_ButtonSearchYouTube);
    ASSERT_GT(w->m_GridResult->GetNumberRows(), 0);
    EXPECT_TRUE(HasTheKeyboard(w->m_ComboboxSearchWords));
}

}  // namespace
