// Text dropped on the main window's URL fields and batch list: accepted,
// handed to the window, and in the field once, never twice. The toolkit
// inserts a dropped text into the field on its own after the drop target
// has run; the real drag of the last test shows it.
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "BrowserKit.h"
#include "FakeHost.h"
#include "MainWindowKit.h"
#include "TestSupport.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"
#include "ui/main/BrowserIntegration.h"

using namespace testsupport;
using namespace browserkit;

namespace {

const char* const kUrl = "http://www.yt.localhost/watch?v=drop1";

class DropTargets : public mainkit::MainWindowTest {
protected:
    // What the toolkit does after the drop target has returned.
    static void InsertLikeTheToolkit(wxTextCtrl* field, const wxString& text)
    {
        field->SetInsertionPoint(1);
        field->WriteText(text);
    }

    std::vector<wxTextCtrl*> UrlFields() const { return {window->m_TextURL, window->m_TextURL2, window->m_TextLiteURL}; }

    HdCheckRecorder recorder;
    ScopedFakeHost fake{&recorder};
};

}  // namespace

// A drop on any of the three URL fields puts the text into all three, once,
// and queues one HD check for it.
TEST_F(DropTargets, UrlFieldsTakeTheDroppedTextOnce)
{
    OpenWindow();
    for (wxTextCtrl* field : UrlFields()) {
        SCOPED_TRACE(field->GetId());
        recorder.urls.clear();
        for (wxTextCtrl* f : UrlFields()) f->ChangeValue("old");
        auto* target = dynamic_cast<DnDText*>(field->GetDropTarget());
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(target->OnDropText(3, 4, kUrl));
        InsertLikeTheToolkit(field, kUrl);
        ASSERT_TRUE(HandleQueuedEvents());
        for (wxTextCtrl* f : UrlFields()) EXPECT_EQ(f->GetValue().utf8_string(), kUrl);
        EXPECT_EQ(recorder.urls, std::vector<wxString>{kUrl});
    }
}

// A drop on the batch list adds the text as one line at the end, once.
TEST_F(DropTargets, BatchListTakesTheDroppedTextOnce)
{
    OpenWindow();
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "http://www.yt.localhost/watch?v=drop1\n"},
        {"first", "first\nhttp://www.yt.localhost/watch?v=drop1\n"},
        {"first\n", "first\nhttp://www.yt.localhost/watch?v=drop1\n"},
    };
    auto* target = dynamic_cast<DnDTextBatch*>(window->m_TextBatchList->GetDropTarget());
    ASSERT_NE(target, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        window->m_TextBatchList->ChangeValue(c.before);
        EXPECT_TRUE(target->OnDropText(0, 0, kUrl));
        InsertLikeTheToolkit(window->m_TextBatchList, kUrl);
        ASSERT_TRUE(HandleQueuedEvents());
        EXPECT_EQ(window->m_TextBatchList->GetValue().utf8_string(), c.after);
    }
    EXPECT_TRUE(recorder.urls.empty());
}

namespace {

// The pointer is shared by every window on a display, so a real drag runs
// in a copy of this program on an X server of its own.
bool OnPrivateDisplay() { return getenv("STRIMORA_PRIVATE_DISPLAY") != nullptr; }

void RunThisTestOnAPrivateDisplay()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string(info->test_suite_name()) + "." + info->name();
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    wxString command = "STRIMORA_PRIVATE_DISPLAY=1 xvfb-run -a -s '-screen 0 1024x768x24 -nolisten tcp' " +
                       QuoteSingle(wxString::FromUTF8(exe)) + " --gtest_filter=" + QuoteSingle(filter) + " 2>&1";
    wxString out, err;
    int status = SyncExecute(command, &out, &err);
    EXPECT_EQ(status, 0) << out << err;
}

// Drags the whole text of source onto the middle of target with the mouse.
void Drag(wxTextCtrl* source, wxWindow* target)
{
    source->SetFocus();
    source->SelectAll();
    RunLoopFor(100);
    wxPoint from = source->ClientToScreen(wxPoint(20, source->GetSize().y / 2));
    wxPoint to = target->ClientToScreen(wxPoint(target->GetSize().x / 2, target->GetSize().y / 2));
    wxUIActionSimulator mouse;
    mouse.MouseMove(from);
    RunLoopFor(50);
    mouse.MouseDown();
    RunLoopFor(50);
    for (int i = 1; i <= 20; ++i) {
        mouse.MouseMove(from + (to - from) * i / 20);
        RunLoopFor(30);
    }
    mouse.MouseUp();
}

}  // namespace

// A real drag with the mouse from another window's field.
TEST_F(DropTargets, RealDragLeavesTheTextOnce)
{
    if (!OnPrivateDisplay()) {
        RunThisTestOnAPrivateDisplay();
        return;
    }
    OpenWindow();
    auto* sourceFrame = new wxFrame(nullptr, wxID_ANY, "source", wxPoint(0, 0), wxSize(150, 60));
    auto* source = new wxTextCtrl(sourceFrame, wxID_ANY, kUrl);
    sourceFrame->Show();
    RunLoopFor(300);

    for (wxTextCtrl* f : UrlFields()) f->ChangeValue("old");
    window->m_NoteMain->ChangeSelection(0);
    Drag(source, window->m_TextURL);
    ASSERT_TRUE(RunLoopUntil([&] { return !recorder.urls.empty(); }, 10000)) << "the drop never arrived";
    RunLoopFor(200);
    for (wxTextCtrl* f : UrlFields()) EXPECT_EQ(f->GetValue().utf8_string(), kUrl);
    EXPECT_EQ(recorder.urls, std::vector<wxString>{kUrl});

    window->m_TextBatchList->ChangeValue("first");
    window->m_NoteMain->ChangeSelection(1);
    RunLoopFor(200);
    Drag(source, window->m_TextBatchList);
    RunLoopUntil([&] { return window->m_TextBatchList->GetValue() != "first"; }, 10000);
    RunLoopFor(200);
    EXPECT_EQ(window->m_TextBatchList->GetValue().utf8_string(), std::string("first\n") + kUrl + "\n");
    sourceFrame->Destroy();
}
