// The four setting forms from the keyboard: Escape ends a form as its close
// box does, Return in a text field presses the form's default button; and
// Escape ends the links dialog after its Update Links has run. The
// keys go through the X server (XTest) as a user's do. Each case runs again
// on an X display of its own: on the display the parallel tests share,
// another test's window may hold the keyboard.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "DialogTestKit.h"
#include "OwnDisplay.h"
#include "TestSupport.h"
#include "ui/dialogs/dlgDigestPhotoSetting.h"
#include "ui/dialogs/dlgLinks.h"
#include "ui/dialogs/dlgProxy.h"
#include "ui/dialogs/dlgVistaSetting.h"
#include "ui/dialogs/dlgYoutubeSetting.h"

namespace {

const long kStyleA = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX;
constexpr int kWaitMs = 10000;
// What ShowModal gives when the key did not end the form in time.
constexpr int kNotEnded = -4242;

struct FormCase {
    const char* name;
    std::function<wxDialog*()> make;
    std::function<wxTextCtrl*(wxDialog*)> field;
    int closeBox;  // what the form's close box ends it with
    int onReturn;  // what its default button ends it with
};

template <class Form>
Form* NewForm(int id, const char* caption)
{
    return new Form(nullptr, id, _(caption), wxDefaultPosition, wxSize(400, 300), kStyleA);
}

const FormCase kForms[] = {
    {"NicoLogin", [] { return NewForm<dlgVistaSetting>(10026, "dlgVistaSetting"); },
     [](wxDialog* d) { return static_cast<dlgVistaSetting*>(d)->m_TextPassword; }, wxID_CANCEL, wxID_OK},
    {"YouTubeLogin", [] { return NewForm<dlgYoutubeSetting>(10068, "dlgYoutubeSetting"); },
     [](wxDialog* d) { return static_cast<dlgYoutubeSetting*>(d)->m_TextMail; }, wxID_CANCEL, wxID_OK},
    {"DigestPhoto", [] { return NewForm<dlgDigestPhotoSetting>(10013, "dlgDigestPhotoSetting"); },
     [](wxDialog* d) { return static_cast<dlgDigestPhotoSetting*>(d)->m_TextThumbWidth; }, wxID_CANCEL, 0},
    {"Proxy",
     [] {
         auto* form = NewForm<dlgProxy>(10060, "dlgProxySetting");
         form->m_CheckboxProxy->SetValue(true);
         form->UpdateGUI();
         return form;
     },
     [](wxDialog* d) { return static_cast<dlgProxy*>(d)->m_TextProxyPort; }, wxID_CANCEL, wxID_OK},
};

// Shows the form modally, puts the focus into the field, runs before (when
// given) and types the key; returns what ShowModal gave, kNotEnded when the
// key did not end the form.
int PressInForm(wxDialog* form, wxWindow* field, int key, std::function<void()> before = {})
{
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [form](wxTimerEvent&) {
        if (form->IsModal()) form->EndModal(kNotEnded);
    });
    return dialogtest::ShowModalAndDo(form, [form, field, key, before, &guard] {
        guard.StartOnce(kWaitMs);
        // No window manager runs: the form takes the keyboard itself.
        form->Raise();
        field->SetFocus();
        testsupport::RunLoopUntil([form, field] { return form->IsActive() && wxWindow::FindFocus() == field; },
                                  kWaitMs);
        if (before) before();
        wxUIActionSimulator user;
        user.Char(key);
    });
}

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class FormKeys : public ::testing::TestWithParam<FormCase> {};

}  // namespace

TEST_P(FormKeys, EscapeIsTheCloseBoxAndReturnTheDefaultButton)
{
    if (!testsupport::OnOwnDisplay()) {
        EXPECT_TRUE(testsupport::PassesOnOwnDisplay());
        return;
    }
    const FormCase& c = GetParam();
    wxDialog* form = c.make();
    auto* defaultButton = dynamic_cast<wxButton*>(form->GetDefaultItem());
    ASSERT_NE(defaultButton, nullptr) << "no default button";

    // What the close box does, for comparison.
    EXPECT_EQ(dialogtest::ShowModalAndDo(form, [form] { form->Close(); }), c.closeBox);
    EXPECT_EQ(PressInForm(form, c.field(form), WXK_ESCAPE), c.closeBox);
    EXPECT_EQ(PressInForm(form, c.field(form), WXK_RETURN), c.onReturn);
    form->Destroy();
}

INSTANTIATE_TEST_SUITE_P(SettingForms, FormKeys, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// Update Links disables the dialog's controls while it fetches, the focused
// button among them; afterwards Escape still ends the dialog as Cancel does.
TEST(LinksDialogKeys, EscapeEndsTheDialogAfterUpdateLinks)
{
    if (!testsupport::OnOwnDisplay()) {
        EXPECT_TRUE(testsupport::PassesOnOwnDisplay());
        return;
    }
    testsupport::ScopedRunDir run;
    // The shipped rules take any page; nothing listens on port 1, so the
    // fetch fails at once and the dialog comes back with an empty grid.
    testsupport::WriteFile(run.File("data/rules.txt"), testsupport::ReadFile(testsupport::RunDir() + "/rules.txt"));
    auto* links = new dlgLinks(nullptr, dlgLinks::ID_DLGLINKS, "dlgLinks", wxDefaultPosition, wxSize(500, 600),
                               kStyleA | wxTAB_TRAVERSAL);
    links->m_TextPageURL->ChangeValue("http://127.0.0.1:1/links.html");
    bool updated = false;
    const int ended = PressInForm(links, links->m_ButtonUpdate, WXK_ESCAPE, [links, &updated] {
        dialogtest::Click(links->m_ButtonUpdate);
        updated = links->m_ButtonUpdate->IsThisEnabled();
    });
    EXPECT_TRUE(updated);
    EXPECT_EQ(ended, wxID_CANCEL);
    links->Destroy();
}
