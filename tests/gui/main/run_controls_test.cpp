// The run controls of the main window without a site: Rec Start's checks and
// queues, the output-format rules of the option boxes, the engine messages,
// late reports after Stop, the batch-list edits and Play.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "MainWindowKit.h"
#include "core/Events.h"
#include "core/ProcLauncherBase.h"
#include "engine/DataEntry.h"
#include "engine/VideoDB.h"
#include "ui/main/SettingRecords.h"

namespace {

using mainkit::MainWindowTest;

// Sends the button's click through its own handler and returns only after the handler has run; the
// event object is set so handlers that look at it see the button.
void Click(wxWindow* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Builds the notification from id, text and value with MakeNotification and processes it at once
// on the window's handler, so its effects can be checked as soon as Deliver returns.
void Deliver(frmMain* w, int id, const wxString& text, int value)
{
    wxCommandEvent event = MakeNotification(id, text, value);
    w->GetEventHandler()->ProcessEvent(event);
}

// A folder in which no file can be made, for the test's life: its mode
// takes writing away; for root, whom the mode does not stop, the folder is
// made immutable as well.
class UnwritableFolder {
public:
    // If mkdir fails, for one because the path exists, nothing else is done and m_immutable stays
    // false. chmod sets the mode exactly, whatever the umask took from mkdir's. Writing that is
    // still allowed after that means the mode does not stop this process, so the immutable flag is
    // tried.
    explicit UnwritableFolder(const std::string& path) : m_path(path)
    {
        if (mkdir(path.c_str(), 0555) != 0) return;
        chmod(path.c_str(), 0555);
        if (access(path.c_str(), W_OK) == 0) SetImmutable(true);
    }
    // The flag is cleared first, because an immutable folder can be neither given back its mode
    // nor removed; rmdir then takes it only if it is empty.
    ~UnwritableFolder()
    {
        if (m_immutable) SetImmutable(false);
        chmod(m_path.c_str(), 0755);
        rmdir(m_path.c_str());
    }
    // True when this process cannot write the path, so a case that needs the folder unwritable can
    // be skipped where neither means worked.
    bool Made() const { return access(m_path.c_str(), W_OK) != 0; }

private:
    // Reads the folder's flags, changes only the immutable bit and writes them back. m_immutable
    // changes only when the write succeeds, so the destructor undoes only a flag this object set.
    // A failed open or either failed ioctl leaves everything as it was.
    void SetImmutable(bool on)
    {
        const int fd = open(m_path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            if (ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) m_immutable = on;
        }
        close(fd);
    }

    std::string m_path;
    // Whether this object set the immutable flag and so must clear it.
    bool m_immutable = false;
};

class RunControls : public MainWindowTest {
protected:
    // The settings file is written after the base set-up and before any test opens the window, so
    // the window reads these values when it opens.
    void SetUp() override
    {
        // Quiets wx logging for the rest of this scope.
        wxLogNull quiet;
        MainWindowTest::SetUp();
        folder = testsupport::MakeTempDir("strimora-out-");
        // Watch addresses of these hosts pass no site test: nothing is fetched.
        mainkit::WriteSettingsFile({{"HostYouTube", "www.yt.localhost:1"},
                                    {"SiteFragmentYouTube", ".nothing.localhost"},
                                    {"SiteFragmentNico", "nothing-nico."},
                                    {"DestFolder", folder},
                                    {"Encode", "1"},
                                    {"Version", "1_3_3"}});
    }
    // The base tears down first, so the window is gone before its output folder is removed.
    void TearDown() override
    {
        wxLogNull quiet;
        MainWindowTest::TearDown();
        testsupport::RemoveTree(folder);
    }
    // The folder path as a wxString, decoded from UTF-8.
    wxString Folder() const { return wxString::FromUTF8(folder.c_str()); }

    std::string folder;
};

// An output folder that is missing, or that exists but takes no new file,
// is told at once; nothing of the run starts.
TEST_F(RunControls, RecStartWithoutUsableOutputFolderOnlyTellsSo)
{
    const std::string missing = folder + "/missing";
    const std::string locked = folder + "/locked";
    // The folder stays unwritable for the whole test and is freed when this object goes at its
    // end.
    UnwritableFolder unwritable(locked);
    const struct {
        const char* what;
        std::string path;
        std::string message;
    } cases[] = {
        {"missing", missing, "Error: No output folder"},
        {"not writable", locked, "Error: the output folder " + locked + " cannot be written."},
    };
    frmMain* w = OpenWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.shown.clear();
        // Leftovers of an earlier run, set again on each pass. The checks below show that a
        // refused Start empties the error list and clears the cancel mark, yet leaves the old
        // command log.
        w->m_ErrorList.Add("left from the last run");
        w->m_Cancelled = 1;
        testsupport::WriteFile(runDir.File("temp/CommandLog.txt"), "old\n");
        w->m_TextOutputFolder->ChangeValue(wxString::FromUTF8(c.path.c_str()));
        // Neither the mode nor the immutable flag stops root on some file
        // systems: there the case cannot be made.
        if (c.path == locked && !unwritable.Made()) GTEST_SKIP() << "no folder can be made unwritable here";

        Click(w->m_ButtonStart);

        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].message, wxString::FromUTF8(c.message.c_str()));
        EXPECT_EQ(boxes.shown[0].caption, "Message");
        EXPECT_TRUE(w->m_ErrorList.IsEmpty());
        EXPECT_EQ(w->m_Cancelled, 0);
        EXPECT_TRUE(w->m_ButtonStart->IsEnabled());
        EXPECT_FALSE(w->m_ButtonCancel->IsEnabled());
        // The old command log is still there: the folder check comes before anything of the run is
        // touched.
        EXPECT_TRUE(testsupport::FileExists(runDir.File("temp/CommandLog.txt")));
    }
}

TEST_F(RunControls, EmptyQueuesTellSoAndGiveTheControlsBack)
{
    const struct {
        int page;
        const char* message;
        const char* caption;
    } cases[] = {
        {1, "No Contents for batch download.", "Strimora"},
        {2, "No Contents for download.", "Message"},
    };
    frmMain* w = OpenWindow();
    for (const auto& c : cases) {
        boxes.shown.clear();
        testsupport::WriteFile(runDir.File("temp/CommandLog.txt"), "old\n");
        // This text holds only line ends, so no line is left and the queue is empty on both pages.
        w->m_TextBatchList->ChangeValue("\r\n\n");
        w->m_NoteMain->ChangeSelection(c.page);
        // One trailing "/" goes, once.
        w->m_TextOutputFolder->ChangeValue(Folder() + "/");
        Click(w->m_ButtonStart);
        ASSERT_EQ(boxes.shown.size(), 1u) << c.page;
        EXPECT_EQ(boxes.shown[0].message, c.message);
        EXPECT_EQ(boxes.shown[0].caption, c.caption);
        EXPECT_EQ(w->m_TextOutputFolder->GetValue(), Folder());
        // Unlike a refused folder, an empty queue is told only after the old command log is gone.
        EXPECT_FALSE(testsupport::FileExists(runDir.File("temp/CommandLog.txt")));
        EXPECT_TRUE(w->m_ButtonStart->IsEnabled());
        EXPECT_FALSE(w->m_ButtonCancel->IsEnabled());
        // m_Mode takes the page shown at Start: 1 for the batch page, 2 for the search page.
        EXPECT_EQ(w->m_Mode, c.page);
    }
}

TEST_F(RunControls, QueuesOfTheBatchAndSearchPages)
{
    frmMain* w = OpenWindow();
    w->m_NoteMain->ChangeSelection(1);
    // The blank line between the two addresses is dropped, while the spaces around the second are
    // kept as they are.
    w->m_TextBatchList->ChangeValue("http://a.example/one\r\n\r\n  http://a.example/two \r\n");
    Click(w->m_ButtonStart);
    ASSERT_EQ(w->m_Queue.size(), 2u);
    EXPECT_EQ(w->m_Queue[0], "http://a.example/one");
    EXPECT_EQ(w->m_Queue[1], "  http://a.example/two ");
    // The index is 1 once the first of the two items is under way.
    EXPECT_EQ(w->m_QueueIndex, 1u);
    // The first item has no video id: the run stops there, as the engine says.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "The error occurred by the Downloader.");
    // The error ends the run without moving on to the second item.
    EXPECT_EQ(w->m_QueueIndex, 1u);
    EXPECT_TRUE(w->m_ButtonStart->IsEnabled());

    // The search page queues the marked results in view order.
    for (const char* vid : {"id1", "id2", "id3"}) {
        DataEntry* entry = new DataEntry;
        entry->vid = vid;
        // Only id1 and id3 are marked for download.
        entry->dl_flag = wxString(vid) != "id2";
        w->m_VideoDB->AddEntry(entry);
    }
    // Builds the view list from the entries; the search page's queue follows that list.
    w->m_VideoDB->HashMap2List(0, 0);
    // With site 1, each address is the HostYouTube setting followed by "/watch?v=" and the video
    // id, as the two expected entries show.
    w->m_SearchSite = 1;
    w->m_NoteMain->ChangeSelection(2);
    Click(w->m_ButtonStart);
    ASSERT_EQ(w->m_Queue.size(), 2u);
    EXPECT_EQ(w->m_Queue[0], "http://www.yt.localhost:1/watch?v=id1");
    EXPECT_EQ(w->m_Queue[1], "http://www.yt.localhost:1/watch?v=id3");
    // Lets this run end before the next Start.
    wxTheApp->ProcessPendingEvents();

    // A site that is neither adds nothing.
    boxes.shown.clear();
    w->m_SearchSite = 0;
    Click(w->m_ButtonStart);
    EXPECT_TRUE(w->m_Queue.IsEmpty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].message, "No Contents for download.");
}

TEST_F(RunControls, FirstOutputFormatLocksTheOptionBoxes)
{
    frmMain* w = OpenWindow();
    ASSERT_EQ(w->m_ChoiceOutputFormat->GetSelection(), 1);
    // With format 1, EnableGUI(true) enables both boxes and leaves the cleared FLV box cleared.
    w->m_CheckSaveFLV->SetValue(false);
    w->EnableGUI(true);
    EXPECT_TRUE(w->m_CheckSaveFLV->IsEnabled());
    EXPECT_TRUE(w->m_CheckKeepAspect->IsEnabled());
    EXPECT_FALSE(w->m_CheckSaveFLV->GetValue());

    w->m_ChoiceOutputFormat->SetSelection(0);
    // SetSelection sends no event, so the choice event is built and processed by hand, with the
    // new index in its int.
    wxCommandEvent chosen(wxEVT_CHOICE, w->m_ChoiceOutputFormat->GetId());
    chosen.SetInt(0);
    w->m_ChoiceOutputFormat->GetEventHandler()->ProcessEvent(chosen);
    // Format 0 forces the FLV box on and locks both boxes; a later EnableGUI(true) keeps them
    // locked.
    EXPECT_TRUE(w->m_CheckSaveFLV->GetValue());
    EXPECT_FALSE(w->m_CheckSaveFLV->IsEnabled());
    EXPECT_FALSE(w->m_CheckKeepAspect->IsEnabled());
    w->EnableGUI(true);
    EXPECT_FALSE(w->m_CheckSaveFLV->IsEnabled());
    EXPECT_FALSE(w->m_CheckKeepAspect->IsEnabled());

    w->m_ChoiceOutputFormat->SetSelection(2);
    chosen.SetInt(2);
    w->m_ChoiceOutputFormat->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_TRUE(w->m_CheckSaveFLV->IsEnabled());
    EXPECT_TRUE(w->m_CheckKeepAspect->IsEnabled());

    // EnableGUI(false) is the running state: Start off, Cancel on, the format choice locked and
    // the movie text cleared.
    w->EnableGUI(false);
    EXPECT_FALSE(w->m_ButtonStart->IsEnabled());
    EXPECT_TRUE(w->m_ButtonCancel->IsEnabled());
    EXPECT_FALSE(w->m_ChoiceOutputFormat->IsEnabled());
    EXPECT_TRUE(w->m_TextMovieInfo->GetValue().empty());
}

TEST_F(RunControls, EmptyTranscodingTableCountsAsTheFirstFormat)
{
    const std::string table = runDir.File("cores_macosx/Transcoding.ini");
    // Unlinking first makes the write below create a new file instead of writing through whatever
    // was at that path.
    unlink(table.c_str());
    // The table holds only a comment line, so no format is read and the choice has no items. The
    // checks show that this is treated as format 0.
    testsupport::WriteFile(table, "; no formats\n");
    frmMain* w = OpenWindow();
    ASSERT_EQ(w->m_ChoiceOutputFormat->GetCount(), 0u);
    w->EnableGUI(true);
    EXPECT_TRUE(w->m_CheckSaveFLV->GetValue());
    EXPECT_FALSE(w->m_CheckSaveFLV->IsEnabled());
    EXPECT_FALSE(w->m_CheckKeepAspect->IsEnabled());
}

TEST_F(RunControls, EngineMessagesByTheirKind)
{
    frmMain* w = OpenWindow();
    Deliver(w, ID_CURL_DOWNLOAD_MESSAGE, "A & B title", ProcLauncherBase::MSG_TITLE);
    // GetLabelText drops mnemonic marks; the equality shows that the "&" was taken as text.
    EXPECT_EQ(w->m_StaticTitle->GetLabelText(), "A & B title");
    EXPECT_EQ(w->m_StaticTitle2->GetLabelText(), "A & B title");
    Deliver(w, ID_CURL_DOWNLOAD_MESSAGE, "About it", ProcLauncherBase::MSG_DESCRIPTION);
    EXPECT_EQ(w->m_TextMovieInfo->GetValue(), "About it");
    Deliver(w, ID_CURL_DOWNLOAD_MESSAGE, "Working", ProcLauncherBase::MSG_STATUS);
    EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "Working");
    // A status message also becomes the window's title.
    EXPECT_EQ(w->GetTitle(), "Working");
    // Kind 3 is none of the three kinds: nothing of the window changes.
    Deliver(w, ID_CURL_DOWNLOAD_MESSAGE, "ignored", 3);
    EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "Working");
    EXPECT_EQ(w->m_StaticTitle->GetLabelText(), "A & B title");
    EXPECT_EQ(w->m_TextMovieInfo->GetValue(), "About it");

    Deliver(w, ID_CURL_DOWNLOAD_START, "abc", 0);
    // The start report stores its text as the current base name.
    EXPECT_EQ(w->m_CurrentBase, "abc");
    EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "The Downloader started.");
    Deliver(w, ID_CURL_DOWNLOAD_EXIT, "", 0);
    EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "The Downloader exit.");
    Deliver(w, ID_FFMPEG_CONVERT_MESSAGE, "converter says", 0);
    EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "converter says");
    // The controls are taken first, so the converter's error is seen giving them back.
    w->EnableGUI(false);
    Deliver(w, ID_FFMPEG_CONVERT_ERROR, "", 0);
    EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "The error occurred by the Converter.");
    EXPECT_TRUE(w->m_ButtonStart->IsEnabled());
}

TEST_F(RunControls, LateReportsAfterStopStartNothing)
{
    frmMain* w = OpenWindow();
    // The digest photo step is asked for, so an empty m_ToolName below shows that the late reports
    // started no step.
    w->m_CheckDigestPhoto->SetValue(true);
    w->EnableGUI(false);
    // The cancel report does what Stop does: it sets the cancel mark and gives the controls back.
    Deliver(w, ID_CURL_DOWNLOAD_CANCEL, "", 0);  // the same as Stop
    EXPECT_EQ(w->m_Cancelled, 1);
    EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "The Downloader canceled.");
    EXPECT_TRUE(w->m_ButtonStart->IsEnabled());

    const std::string download = folder + "/late.flv";
    testsupport::WriteFile(download, "video");
    // Both late reports come after the cancel. The downloaded file's extension is still recorded,
    // but the status stays as it was, the file is kept and no command log is written.
    w->m_DownloadedFile = Folder() + "/late.flv";
    Deliver(w, ID_CURL_DOWNLOAD_COMPLETE, "late.flv", 0);
    Deliver(w, ID_FFMPEG_CONVERT_COMPLETE, "late", -1);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(w->m_DownloadedExt, "flv");
    EXPECT_TRUE(w->m_ToolName.empty()) << "no digest photo, no step";
    EXPECT_EQ(w->m_StatusBar->GetStatusText(0), "The Downloader canceled.");
    EXPECT_TRUE(testsupport::FileExists(download));
    EXPECT_FALSE(testsupport::FileExists(runDir.File("temp/CommandLog.txt")));
}

TEST_F(RunControls, BatchListEdits)
{
    frmMain* w = OpenWindow();
    // The address goes in as a line of its own, with its line end added.
    EXPECT_TRUE(w->AddDownloadEntryBatch("http://a.example/1"));
    EXPECT_EQ(w->m_TextBatchList->GetValue(), "http://a.example/1\n");
    w->m_TextBatchList->ChangeValue("typed without end");
    // Text that does not end in a line end gets one before the new address.
    w->AddDownloadEntryBatch("http://a.example/2");
    EXPECT_EQ(w->m_TextBatchList->GetValue(), "typed without end\nhttp://a.example/2\n");

    w->m_TextURL2->ChangeValue("http://a.example/3");
    // The button adds the address in the second URL field.
    Click(w->m_ButtonAddBatchDownloadList);
    EXPECT_EQ(w->m_TextBatchList->GetValue(), "typed without end\nhttp://a.example/2\nhttp://a.example/3\n");

    Click(w->m_ButtonClear);
    EXPECT_EQ(w->m_TextBatchList->GetValue(), "");
}

TEST_F(RunControls, DropFillsTheUrlFieldsAndAsksForTheHdCheck)
{
    frmMain* w = OpenWindow();
    w->m_NetworkParam->UseYouTubeHDCheck = "0";
    // The HD mark is shown first so that the queued check can be seen hiding it.
    w->m_BitmapHD->Show(true);
    // One dropped address fills all three URL fields.
    EXPECT_TRUE(w->AddDownloadEntry("http://dropped.example/watch?v=x"));
    EXPECT_EQ(w->m_TextURL->GetValue(), "http://dropped.example/watch?v=x");
    EXPECT_EQ(w->m_TextURL2->GetValue(), "http://dropped.example/watch?v=x");
    EXPECT_EQ(w->m_TextLiteURL->GetValue(), "http://dropped.example/watch?v=x");
    // The check is queued: it hides the mark, and with the check off does
    // nothing more.
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE(w->m_BitmapHD->IsShown());
}

TEST_F(RunControls, PlayHandsTheOutputToThePlayerAsOneArgument)
{
    const std::string dump = folder + "/argv";
    // The fake player writes its arguments to the file this variable names; it is set before the
    // window opens.
    setenv("ARGV_DUMP", dump.c_str(), 1);
    {
        wxLogNull quiet;
        // These settings replace the fixture's; only the player, the folder and the version are
        // given.
        mainkit::WriteSettingsFile({{"PlayerProgram", testsupport::SourceDir() + "/tests/fakes/tools/argv_dump.py"},
                                    {"DestFolder", folder},
                                    {"Version", "1_3_3"}});
    }
    frmMain* w = OpenWindow();

    // Nothing to play yet: nothing runs.
    Click(w->m_ButtonMoviePlay);
    // The loop runs long enough for a player that was started anyway to write its file.
    testsupport::RunLoopFor(300);
    EXPECT_FALSE(testsupport::FileExists(dump));

    // Spaces, quotes and "$(...)" would be split or expanded on the way through a shell. A dump
    // equal to the whole path shows that the name reached the player unchanged, as one argument.
    w->m_OutputFile = Folder() + "/a \"b\" $(c).mp3";
    Click(w->m_ButtonMoviePlay);
    // Waits up to 10 seconds for the player's file.
    ASSERT_TRUE(testsupport::RunLoopUntil([&] { return testsupport::FileExists(dump); }, 10000));
    EXPECT_EQ(testsupport::ReadFile(dump), folder + "/a \"b\" $(c).mp3");
    unsetenv("ARGV_DUMP");
}

}  // namespace
