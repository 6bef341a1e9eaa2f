// The keyword-search progress box, the error list and the about box.
#include <gtest/gtest.h>

#include <unistd.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/statbmp.h>

#include "DialogTestKit.h"
#include "TestSupport.h"
#include "core/AppVersion.h"
#include "core/Events.h"
#include "ui/dialogs/dlgAbout.h"
#include "ui/dialogs/dlgErrors.h"
#include "ui/dialogs/dlgKeywordSearching.h"

using testsupport::RunLoopFor;
using testsupport::RunLoopUntil;

namespace {

const long kStyleA = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX;

// A main window stand-in that counts the cancel notifications it receives.
struct CancelCounter {
    // A 700 x 500 frame that stands for the main window; the progress box is made its child, and
    // its cancels arrive here.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "main", wxDefaultPosition, wxSize(700, 500));
    int cancels = 0;
    CancelCounter()
    {
        // Counts only wxEVT_MENU with ID_KEYWORD_SEARCH_CANCEL, so any other command reaching the
        // frame is not counted.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++cancels; }, ID_KEYWORD_SEARCH_CANCEL);
    }
    ~CancelCounter() { frame->Destroy(); }
    // Handles queued events. An ASSERT inside a void member returns only from this member on
    // failure, not from the calling test.
    void Settle() { ASSERT_TRUE(testsupport::HandleQueuedEvents()); }
};

dlgKeywordSearching* NewProgressBox(wxWindow* parent)
{
    // A 500 x 130 request with a caption but no close box in its style.
    return new dlgKeywordSearching(parent, 10045, "", wxDefaultPosition, wxSize(500, 130),
                                   wxCAPTION | wxTAB_TRAVERSAL);
}

void PostMessage(wxWindow* box, const wxString& text)
{
    // Queued, not sent, as an event from another thread would be; it only takes effect once
    // pending events are handled.
    wxCommandEvent message(wxEVT_MENU, ID_CURL_DOWNLOAD_MESSAGE);
    message.SetString(text);
    message.SetInt(1);
    box->GetEventHandler()->AddPendingEvent(message);
}

// Builds a wxArrayString from a brace list, keeping the order, for the error-list inputs.
wxArrayString Entries(std::initializer_list<wxString> entries)
{
    wxArrayString list;
    for (const wxString& e : entries) list.Add(e);
    return list;
}

}  // namespace

TEST(ProgressBox, KeepsItsSizeAndShowsMessagesVerbatim)
{
    CancelCounter main;
    dlgKeywordSearching* box = NewProgressBox(main.frame);
    // As wide as created, and at least as high: the message keeps a whole line.
    EXPECT_EQ(box->GetSize().GetWidth(), 500);
    EXPECT_GE(box->GetSize().GetHeight(), 130);
    // The message label must be at least one character line high.
    EXPECT_GE(box->m_StaticMessage->GetSize().GetHeight(), box->m_StaticMessage->GetCharHeight());
    EXPECT_FALSE(box->IsShown());
    // The box keeps its parent as m_ParentWindow, which is where cancels go.
    EXPECT_EQ(box->m_ParentWindow, main.frame);
    EXPECT_EQ(box->m_ButtonSearchCancel->GetId(), 10048);

    box->Show();
    PostMessage(box, "Now searching: Tom & Jerry (page 2)");
    main.Settle();
    // The ampersand must show as-is once the queued event has been handled.
    EXPECT_EQ(box->m_StaticMessage->GetLabelText(), "Now searching: Tom & Jerry (page 2)");
    EXPECT_FALSE(dialogtest::SaveScreenshot(box, "dlgKeywordSearching").empty());
    PostMessage(box, "");
    main.Settle();
    // An empty message clears the label rather than keeping the last one.
    EXPECT_EQ(box->m_StaticMessage->GetLabelText(), "");
    // The messages stay in the box; the main window sees none of them.
    box->Hide();
    EXPECT_EQ(main.cancels, 0);
    box->Destroy();
}

TEST(ProgressBox, CancelQueuesOneNotificationAndHidesTheBox)
{
    CancelCounter main;
    dlgKeywordSearching* box = NewProgressBox(main.frame);

    box->Show();
    // The click hides the box at once but only queues the cancel to the parent, so the count stays
    // 0 until Settle handles pending events.
    dialogtest::Click(box->m_ButtonSearchCancel);
    EXPECT_FALSE(box->IsShown());
    EXPECT_EQ(main.cancels, 0);  // queued, not sent
    main.Settle();
    EXPECT_EQ(main.cancels, 1);

    // The same box serves the next search; the window manager's close (and
    // Escape) take the same path as Cancel, once.
    box->Show();
    EXPECT_TRUE(box->IsShown());
    // Close on a shown box queues exactly one cancel and hides it, taking the count from 1 to 2.
    box->Close();
    main.Settle();
    EXPECT_EQ(main.cancels, 2);
    EXPECT_FALSE(box->IsShown());

    // A hidden box sends nothing, however it is closed.
    dialogtest::Click(box->m_ButtonSearchCancel);
    box->Close();
    main.Settle();
    // Still 2: neither the click nor Close on the hidden box queued anything.
    EXPECT_EQ(main.cancels, 2);
    box->Destroy();
}

TEST(ProgressBox, WithoutParentCancelOnlyHides)
{
    dlgKeywordSearching* box = NewProgressBox(nullptr);
    EXPECT_EQ(box->m_ParentWindow, nullptr);
    box->Show();
    // With no parent there is nowhere to send the cancel, yet the box still hides.
    dialogtest::Click(box->m_ButtonSearchCancel);
    EXPECT_FALSE(box->IsShown());
    box->Destroy();
}

TEST(ErrorList, ShowsEachEntryOnItsOwnLine)
{
    // No entries give empty text. Otherwise each entry is followed by a newline, the last one
    // included, so three entries give text ending in a line end.
    struct Case {
        wxArrayString entries;
        wxString text;
    } cases[] = {
        {{}, ""},
        {Entries({"https://www.yt.localhost/watch?v=a&b", wxString::FromUTF8("ファイル.flv"), "third"}),
         "https://www.yt.localhost/watch?v=a&b\n" + wxString::FromUTF8("ファイル.flv") + "\nthird\n"},
    };
    for (const Case& c : cases) {
        auto* list = new dlgErrors(nullptr, 10043, _("dlgErrors"), wxDefaultPosition, wxSize(500, 400),
                                   kStyleA);
        // The error list keeps its requested size instead of fitting to its content.
        EXPECT_EQ(list->GetSize(), wxSize(500, 400));
        list->ShowErrors(c.entries);
        EXPECT_EQ(list->m_TextErrors->GetValue(), c.text);
        EXPECT_TRUE(list->m_TextErrors->IsMultiLine());
        list->Destroy();
    }
}

TEST(ErrorList, CloseEndsTheModalLoop)
{
    auto* list = new dlgErrors(nullptr, 10043, _("dlgErrors"), wxDefaultPosition, wxSize(500, 400), kStyleA);
    list->ShowErrors(Entries({"one", "two", "three"}));
    int rc = dialogtest::ShowModalAndDo(list, [list] {
        EXPECT_FALSE(dialogtest::SaveScreenshot(list, "dlgErrors").empty());
        dialogtest::Click(list->FindWindow(wxID_CLOSE));
    });
    // The Close button ends the modal loop with 0, not with wxID_CLOSE or wxID_CANCEL.
    EXPECT_EQ(rc, 0);
    // The close box takes the same way out.
    EXPECT_EQ(dialogtest::ShowModalAndDo(list, [list] { list->Close(); }), 0);
    list->Destroy();
}

TEST(AboutBox, ShowsVersionAndBuild)
{
    // The logos are the ones the build ships into the run folder.
    testsupport::ScopedRunDir run;
    // Version 1.3.3 with build string 001 becomes the label "1.3.3  build 001", with two spaces
    // before build.
    AppVersion version(1, 3, 3);
    version.SetBuildString("001");
    auto* about = new dlgAbout(nullptr, &version, 10012, _("Strimora2"), wxDefaultPosition,
                               wxSize(470, 270), kStyleA);
    EXPECT_EQ(about->m_StaticVersion->GetLabelText(), "1.3.3  build 001");
    // The product label is the caption passed in, followed by two spaces and Ver.
    EXPECT_EQ(about->m_StaticProduct->GetLabelText(), "Strimora2  Ver.");
    // The box keeps the pointer, not a copy, so version must outlive it.
    EXPECT_EQ(about->m_AppVersion, &version);
    EXPECT_EQ(about->GetSize(), wxSize(470, 270));
    // All three logos load at 128 x 128 from the run folder, though only the main one is shown.
    for (wxStaticBitmap* logo : {about->m_BitmapLogo, about->m_BitmapLogoiPod, about->m_BitmapLogoPSP}) {
        ASSERT_TRUE(logo->GetBitmap().IsOk());
        EXPECT_EQ(logo->GetBitmap().GetSize(), wxSize(128, 128));
    }
    EXPECT_TRUE(about->m_BitmapLogo->IsShown());
    EXPECT_FALSE(about->m_BitmapLogoiPod->IsShown());
    EXPECT_FALSE(about->m_BitmapLogoPSP->IsShown());
    // A file name that is not one of the logos gives an invalid bitmap.
    EXPECT_FALSE(about->GetBitmapResource("other.png").IsOk());

    int rc = dialogtest::ShowModalAndDo(about, [about] {
        EXPECT_FALSE(dialogtest::SaveScreenshot(about, "dlgAbout").empty());
        dialogtest::Click(about->FindWindow(wxID_OK));
    });
    EXPECT_EQ(rc, wxID_OK);
    about->Destroy();
}

TEST(AboutBox, MissingOrBrokenLogoIsQuietlyEmpty)
{
    testsupport::ScopedRunDir run;
    // The run folder's links to the shipped logos go: one missing, one broken.
    unlink(run.File("Pellavo128.png").c_str());
    unlink(run.File("PellavoiPod128.png").c_str());
    testsupport::WriteFile(run.File("PellavoiPod128.png"), "not a picture");
    // Counts log messages from here on; loading the bad logos must log none.
    dialogtest::LogCounter log;
    AppVersion version(1, 3, 3);
    version.SetBuildString("001");
    auto* about = new dlgAbout(nullptr, &version, 10012, _("Strimora2"), wxDefaultPosition,
                               wxSize(470, 270), kStyleA);
    EXPECT_FALSE(about->m_BitmapLogo->GetBitmap().IsOk());
    EXPECT_FALSE(about->m_BitmapLogoiPod->GetBitmap().IsOk());
    EXPECT_EQ(about->m_StaticVersion->GetLabelText(), "1.3.3  build 001");
    about->Destroy();
    EXPECT_EQ(log.Count(), 0);
}
