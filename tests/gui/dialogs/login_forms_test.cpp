// The two login forms: values round-trip, the password is masked, the close
// box means Cancel, hidden controls take no room; and the shared pattern's
// helpers.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "DialogTestKit.h"
#include "TestSupport.h"
#include "ui/dialogs/DialogPattern.h"
#include "ui/dialogs/dlgVistaSetting.h"
#include "ui/dialogs/dlgYoutubeSetting.h"

namespace {

// The frame style every form here is built with: caption, resizable border, system menu and close
// box. Some tests add wxTAB_TRAVERSAL to it.
const long kStyleA = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX;

// Creates a form as the main window does: no parent, 400 x 300 requested.
template <class Form>
Form* NewForm(int id, const char* caption, long style)
{
    // The caption goes through _() as a translatable string. The 400 x 300 size is only a request,
    // and the fit test below checks that the form does not keep it.
    return new Form(nullptr, id, _(caption), wxDefaultPosition, wxSize(400, 300), style);
}

// One set of inputs for the four login controls: the mail text, the password text and the two save
// checkboxes.
struct Values {
    wxString mail, pass;
    bool saveMail, savePass;
};

// The sets are all empty and unchecked; plain ASCII with only the mail saved; and UTF-8 with
// ampersands, angle brackets, quotes, a dollar, a backtick and parentheses with only the password
// saved. Every character must read back unchanged.
const Values kValues[] = {
    {"", "", false, false},
    {"user@example.jp", "secret", true, false},
    {wxString::FromUTF8("ユーザー&名前 <x>@example.jp"), wxString::FromUTF8("pä&ss \"w'ö$(rd)`"), false, true},
};

// Works on either form type through the member names both share. Each value is set and then read
// back, and every field must return exactly what was set.
template <class Form>
void ExpectRoundTrip(Form* form, const Values& v)
{
    form->m_TextMail->SetValue(v.mail);
    form->m_TextPassword->SetValue(v.pass);
    form->m_CheckSaveMail->SetValue(v.saveMail);
    form->m_CheckSavePassword->SetValue(v.savePass);
    EXPECT_EQ(form->m_TextMail->GetValue(), v.mail);
    EXPECT_EQ(form->m_TextPassword->GetValue(), v.pass);
    EXPECT_EQ(form->m_CheckSaveMail->GetValue(), v.saveMail);
    EXPECT_EQ(form->m_CheckSavePassword->GetValue(), v.savePass);
}

// The width the form's sizer asks for when `shown` is shown too.
wxSize MinSizeWith(wxDialog* form, wxWindow* shown)
{
    // Showing the control makes the sizer count it, and CalcMin only reports a size without
    // relaying out the form. The control is hidden afterwards whatever its state was, so callers
    // pass only controls that start hidden.
    shown->Show(true);
    const wxSize size = form->GetSizer()->CalcMin();
    shown->Show(false);
    return size;
}

// Depth-first search of the window tree for the first static text that is hidden and whose label
// contains fragment. Returns nullptr when none matches; shown texts are skipped even if their
// label matches.
wxWindow* HiddenTextContaining(wxWindow* root, const wxString& fragment)
{
    for (wxWindow* child : root->GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (text && !text->IsShown() && text->GetLabel().Contains(fragment)) return text;
        if (wxWindow* found = HiddenTextContaining(child, fragment)) return found;
    }
    return nullptr;
}

}  // namespace

TEST(LoginForms, NicoFormStartsEmptyAndRoundTripsValues)
{
    auto* form = NewForm<dlgVistaSetting>(10026, "dlgVistaSetting", kStyleA);
    // The id given at construction comes back unchanged. The form starts with an empty mail field
    // and an unchecked, visible premium box, while the IE box exists but is hidden.
    EXPECT_EQ(form->GetId(), 10026);
    EXPECT_TRUE(form->m_TextMail->IsEmpty());
    EXPECT_FALSE(form->m_CheckPremium->GetValue());
    EXPECT_TRUE(form->m_CheckPremium->IsShown());
    EXPECT_FALSE(form->m_CheckUseIE->IsShown());
    // The control ids are fixed: FindWindow by 10007 and 10042 must return exactly these members.
    EXPECT_EQ(form->FindWindow(10007), form->m_CheckPremium);
    EXPECT_EQ(form->FindWindow(10042), form->m_CheckUseIE);

    // Running the sets in order on one form also checks that each later value fully replaces the
    // earlier one, including going back to empty.
    for (const Values& v : kValues) ExpectRoundTrip(form, v);
    for (bool flag : {true, false}) {
        form->m_CheckPremium->SetValue(flag);
        form->m_CheckUseIE->SetValue(flag);  // hidden, still carries its value
        EXPECT_EQ(form->m_CheckPremium->GetValue(), flag);
        EXPECT_EQ(form->m_CheckUseIE->GetValue(), flag);
    }
    form->Destroy();
}

TEST(LoginForms, YoutubeFormHasOnlyItsFourFields)
{
    auto* form = NewForm<dlgYoutubeSetting>(10068, "dlgYoutubeSetting", kStyleA | wxTAB_TRAVERSAL);
    EXPECT_EQ(form->FindWindow(10007), nullptr);  // no premium flag here
    // The four login fields sit at 10027 to 10030, in the order mail, save mail, password, save
    // password.
    EXPECT_EQ(form->FindWindow(10027), form->m_TextMail);
    EXPECT_EQ(form->FindWindow(10028), form->m_CheckSaveMail);
    EXPECT_EQ(form->FindWindow(10029), form->m_TextPassword);
    EXPECT_EQ(form->FindWindow(10030), form->m_CheckSavePassword);
    EXPECT_FALSE(form->m_CheckUseIE->IsShown());
    // Set before the round trips, so the check at the end proves that setting the four login
    // fields leaves this hidden box alone.
    form->m_CheckUseIE->SetValue(true);
    for (const Values& v : kValues) ExpectRoundTrip(form, v);
    EXPECT_TRUE(form->m_CheckUseIE->GetValue());
    form->Destroy();
}

TEST(LoginForms, PasswordIsMaskedButReadsBackPlain)
{
    auto* nico = NewForm<dlgVistaSetting>(10026, "dlgVistaSetting", kStyleA);
    auto* yt = NewForm<dlgYoutubeSetting>(10068, "dlgYoutubeSetting", kStyleA);
    // Both forms' password fields must carry wxTE_PASSWORD. That flag masks only the display, so
    // GetValue must still return the text as set, ampersand included.
    for (wxTextCtrl* password : {nico->m_TextPassword, yt->m_TextPassword}) {
        EXPECT_TRUE(password->HasFlag(wxTE_PASSWORD));
        password->SetValue("plain&text");
        EXPECT_EQ(password->GetValue(), "plain&text");
    }
    // The mail field of the same form is not masked, so the flag is not on every text control.
    EXPECT_FALSE(nico->m_TextMail->HasFlag(wxTE_PASSWORD));
    nico->Destroy();
    yt->Destroy();
}

TEST(LoginForms, ContinueEndsWithOkAndTheCloseBoxWithCancel)
{
    auto* form = NewForm<dlgVistaSetting>(10026, "dlgVistaSetting", kStyleA);
    form->m_TextMail->SetValue("before");
    // ShowModalAndDo runs the lambda while the modal loop is running and returns ShowModal's
    // result. The click on Continue must end the loop with wxID_OK.
    int rc = dialogtest::ShowModalAndDo(form, [form] {
        form->m_TextMail->SetValue("typed");
        dialogtest::Click(form->m_ButtonContinue);
    });
    EXPECT_EQ(rc, wxID_OK);
    // Ending the dialog keeps the control contents, so the caller can read what was typed after
    // ShowModal returns.
    EXPECT_EQ(form->m_TextMail->GetValue(), "typed");

    // The same form object is shown modally a second time, so the first run must leave it
    // reusable.
    rc = dialogtest::ShowModalAndDo(form, [form] {
        form->m_TextPassword->SetValue("typed too");
        form->Close();  // what the window manager's close box does
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    // Cancelling does not roll back what was typed; the caller gets the typed value and decides by
    // the return code.
    EXPECT_EQ(form->m_TextPassword->GetValue(), "typed too");
    form->Destroy();

    auto* yt = NewForm<dlgYoutubeSetting>(10068, "dlgYoutubeSetting", kStyleA);
    EXPECT_EQ(dialogtest::ShowModalAndDo(yt, [yt] { yt->Close(); }), wxID_CANCEL);
    yt->Destroy();
}

TEST(LoginForms, FitToVisibleContentNotToHiddenControls)
{
    auto* nico = NewForm<dlgVistaSetting>(10026, "dlgVistaSetting", kStyleA);
    auto* yt = NewForm<dlgYoutubeSetting>(10068, "dlgYoutubeSetting", kStyleA);
    for (wxDialog* form : {static_cast<wxDialog*>(nico), static_cast<wxDialog*>(yt)}) {
        // The client size right after construction is taken as the fitted size.
        const wxSize fitted = form->GetClientSize();
        EXPECT_NE(form->GetSize(), wxSize(400, 300));
        // The client area is exactly what the sizer needs with the hidden controls left out, and
        // the same size is the minimum, so the form cannot shrink below its content.
        EXPECT_EQ(fitted, form->GetSizer()->CalcMin());
        EXPECT_EQ(form->GetMinClientSize(), fitted);
        // The long hidden note would widen the form if it took room.
        wxWindow* note = HiddenTextContaining(form, "This setting refer only");
        ASSERT_NE(note, nullptr);
        // Showing the note must make the sizer ask for more width than the fitted form has. This
        // proves the fit ignored the note, not that the note happens to be narrow.
        EXPECT_GT(MinSizeWith(form, note).GetWidth(), fitted.GetWidth());
        EXPECT_FALSE(note->IsShown());
    }
    nico->Destroy();
    yt->Destroy();
}

TEST(LoginForms, Screenshots)
{
    auto* nico = NewForm<dlgVistaSetting>(10026, "dlgVistaSetting", kStyleA);
    nico->m_TextMail->SetValue("user@example.jp");
    nico->m_TextPassword->SetValue("secret");
    // Shown before the capture so the window is on screen; a non-empty returned path counts as
    // success.
    nico->Show();
    EXPECT_FALSE(dialogtest::SaveScreenshot(nico, "dlgVistaSetting").empty());
    nico->Destroy();

    auto* yt = NewForm<dlgYoutubeSetting>(10068, "dlgYoutubeSetting", kStyleA | wxTAB_TRAVERSAL);
    yt->Show();
    EXPECT_FALSE(dialogtest::SaveScreenshot(yt, "dlgYoutubeSetting").empty());
    yt->Destroy();
}

// The shared pattern: events stay in the dialog, texts are shown verbatim,
// flags and choice positions convert safely.
TEST(DialogPattern, CommandEventsDoNotReachTheParent)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "parent");
    int reached = 0;
    frame->Bind(wxEVT_MENU, [&reached](wxCommandEvent&) { ++reached; }, 12345);
    // The form's parent is the frame, and the event carries the id the frame handles. Processing
    // it in the form's own handler must not let it climb to the frame.
    auto* form = new dlgYoutubeSetting(frame, 10068, "x", wxDefaultPosition, wxDefaultSize, kStyleA);
    wxCommandEvent event(wxEVT_MENU, 12345);
    form->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(reached, 0);
    form->Destroy();
    frame->Destroy();
}

TEST(DialogPattern, StaticTextShowsAmpersands)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "parent");
    wxStaticText* text = DialogPattern::NewStaticText(frame, "Tom & Jerry &&");
    // A lone ampersand in a static text would normally mark a mnemonic and a doubled one would
    // show as one. GetLabelText must return both kinds as given, so NewStaticText keeps them
    // verbatim.
    EXPECT_EQ(text->GetLabelText(), "Tom & Jerry &&");
    frame->Destroy();
}

TEST(DialogPattern, FlagsAndPositions)
{
    EXPECT_TRUE(DialogPattern::IsFlagSet("1"));
    // Only the exact text 1 counts as set; 0, empty text, true, a leading space and 2 all read as
    // not set.
    for (const char* off : {"0", "", "true", " 1", "2"}) EXPECT_FALSE(DialogPattern::IsFlagSet(off)) << off;
    // FlagText gives back the two forms that IsFlagSet accepts and rejects.
    EXPECT_EQ(DialogPattern::FlagText(true), "1");
    EXPECT_EQ(DialogPattern::FlagText(false), "0");

    // Each case is the text given, the number of choice items and the selection expected. With 3
    // items, 3 and a number too big for an int both clamp to the last position, 2. Negative, empty
    // and non-numeric text give 0, surrounding spaces are ignored, and zero items give
    // wxNOT_FOUND.
    struct Case {
        const char* text;
        unsigned count;
        int position;
    } cases[] = {
        {"0", 3, 0}, {"2", 3, 2}, {"3", 3, 2}, {"99999999999999", 3, 2}, {"-1", 3, 0},
        {"", 3, 0}, {"abc", 3, 0}, {" 1 ", 3, 1}, {"1", 0, wxNOT_FOUND},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogPattern::ClampedPosition(c.text, c.count), c.position) << c.text << "/" << c.count;

    auto* frame = new wxFrame(nullptr, wxID_ANY, "parent");
    auto* choice = new wxChoice(frame, wxID_ANY);
    DialogPattern::SelectPosition(choice, "5");  // empty: left alone, no assertion
    // An empty choice has no selection, yet PositionText still reports 0.
    EXPECT_EQ(DialogPattern::PositionText(choice), "0");
    choice->Append("JPEG");
    choice->Append("BMP");
    // 7 with two items clamps to 1, the last item.
    DialogPattern::SelectPosition(choice, "7");
    EXPECT_EQ(choice->GetSelection(), 1);
    EXPECT_EQ(DialogPattern::PositionText(choice), "1");
    frame->Destroy();
}
