#pragma once
// Helpers of the whole-run tests: the real main window in a private run
// folder, pointed at the fake site, with a transcoding table of the test's
// own; the status lines it passed through, the dialogs it opened and the
// processes it left.
#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "../gui/main/MainWindowKit.h"
#include "LogRecorder.h"
#include "TestSupport.h"
#include "core/ChildKeeper.h"
#include "core/SyncExecute.h"
#include "core/WorkingName.h"
#include "ui/dialogs/dlgErrors.h"
#include "ui/main/frmMain.h"

namespace runkit {

// Positions of the test's transcoding table.
enum Format { kNone = 0, kMp3 = 1, kPaced = 2, kTwoSteps = 3, kUnquoted = 4, kWav = 5 };

inline const char* TranscodingTable()
{
    return "[None]\n"
           "Title=No conversion\n"
           "\n"
           "[MP3]\n"
           "Title=MP3\n"
           "Command0=\"\"<%AppPath%>/cores_macosx/ffmpeg\" -nostdin -y -i \"<%InputFile%>\" -vn -c:a libmp3lame "
           "-q:a 6 \"<%OutputFile%>.mp3\"\"\n"
           "\n"
           "; Runs at the clip's own pace; its output grows packet by packet.\n"
           "[Paced]\n"
           "Title=Paced WAV\n"
           "Command0=\"\"<%AppPath%>/cores_macosx/ffmpeg\" -nostdin -y -re -i \"<%InputFile%>\" -vn -c:a pcm_s16le "
           "-flush_packets 1 \"<%OutputFile%>.wav\"\"\n"
           "\n"
           "[TwoSteps]\n"
           "Title=Two steps\n"
           "Command0=\"\"<%AppPath%>/cores_macosx/ffmpeg\" -nostdin -y -i \"<%InputFile%>\" -vn "
           "\"<%OutputFile%>.wav\"\"\n"
           "Command1=\"\"<%AppPath%>/cores_macosx/ffmpeg\" -nostdin -y -i \"<%OutputFile%>.wav\" -c:a libmp3lame "
           "\"<%OutputFile%>.mp3\"\"\n"
           "\n"
           "[Unquoted]\n"
           "Title=Unquoted input\n"
           "Command0=\"\"<%AppPath%>/cores_macosx/ffmpeg\" -nostdin -y -i <%InputFile%> -vn "
           "\"<%OutputFile%>.mp3\"\"\n"
           "\n"
           "; The output of Paced WAV, at full speed.\n"
           "[WAV]\n"
           "Title=WAV\n"
           "Command0=\"\"<%AppPath%>/cores_macosx/ffmpeg\" -nostdin -y -i \"<%InputFile%>\" -vn -c:a pcm_s16le "
           "\"<%OutputFile%>.wav\"\"\n";
}

// Every status line the window showed between two events, in order.
class StatusRecorder : public wxEventFilter {
public:
    explicit StatusRecorder(frmMain* window) : m_window(window) { wxEvtHandler::AddFilter(this); }
    ~StatusRecorder() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent&) override
    {
        Sample();
        return Event_Skip;
    }
    void Sample()
    {
        const wxString now = m_window->m_StatusBar->GetStatusText(0);
        if (lines.empty() || lines.back() != now) lines.push_back(now);
    }
    bool Saw(const wxString& prefix) const
    {
        for (const wxString& line : lines)
            if (line.StartsWith(prefix)) return true;
        return false;
    }
    // Index of the first line that starts with prefix, or -1.
    int IndexOf(const wxString& prefix) const
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].StartsWith(prefix)) return static_cast<int>(i);
        return -1;
    }
    // Index of the first line that matches the wildcard pattern, or -1.
    int IndexOfMatch(const wxString& pattern) const
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].Matches(pattern)) return static_cast<int>(i);
        return -1;
    }
    std::string Dump() const
    {
        std::string out;
        for (const wxString& line : lines) out += "  [" + std::string(line.utf8_str()) + "]\n";
        return out;
    }
    std::vector<wxString> lines;

private:
    frmMain* m_window;
};

// Answers every modal dialog without showing it: the error list is read and
// closed, any other dialog is recorded as unexpected and cancelled.
class DialogCatcher : public wxModalDialogHook {
public:
    DialogCatcher() { Register(); }
    ~DialogCatcher() override { Unregister(); }

    std::vector<wxString> errorLists;
    std::vector<wxString> others;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* errors = dynamic_cast<dlgErrors*>(dialog)) {
            errorLists.push_back(errors->m_TextErrors->GetValue());
            return 0;
        }
        others.push_back(dialog->GetTitle());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

using testsupport::LogRecorder;

// Processes this test started and left behind: unreaped or running children
// (the fake site and the keeper of this program's children aside), and
// anything whose command line names the folder.
inline std::vector<std::string> ProcessesLeft(const std::string& folder)
{
    std::vector<std::string> left;
    DIR* proc = opendir("/proc");
    if (!proc) return left;
    const std::string self = std::to_string(getpid());
    while (dirent* e = readdir(proc)) {
        const std::string pid = e->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
        std::string stat = testsupport::ReadFile("/proc/" + pid + "/stat");
        std::string cmdline = testsupport::ReadFile("/proc/" + pid + "/cmdline");
        for (char& c : cmdline)
            if (c == '\0') c = ' ';
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        const bool child = ppid == self && cmdline.find("fake_site.py") == std::string::npos &&
                           pid != std::to_string(ChildKeeper::KeeperPid());
        const bool named = !folder.empty() && cmdline.find(folder) != std::string::npos;
        if (child || named) left.push_back(pid + " " + state + " " + cmdline);
    }
    closedir(proc);
    return left;
}

inline void Click(wxWindow* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Puts the items of a run on the page it starts from: on the Simple page
// (0) the first item's address in the URL field, on the Batch page (1)
// every item's address, each followed by eol, in the batch list.
inline void EnterItems(frmMain* w, int page, const std::vector<std::string>& ids,
                       const std::function<wxString(const std::string&)>& address, const wxString& eol)
{
    w->m_NoteMain->ChangeSelection(page);
    if (page == 0) {
        w->m_TextURL->ChangeValue(address(ids.front()));
    } else {
        wxString list;
        for (const std::string& id : ids) list += address(id) + eol;
        w->m_TextBatchList->ChangeValue(list);
    }
}

// The codec names ffprobe reads in a file, one a line; empty when it reads
// none.
inline std::string StreamCodecs(const std::string& path)
{
    wxString out, err;
    SyncExecute("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + wxString::FromUTF8(path.c_str()) +
                    "'",
                &out, &err);
    return std::string(out.Trim().utf8_str());
}

// Files of a folder, by name.
inline std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

// The name under which a step writes the file it will name path.
inline std::string WorkingNameOf(const std::string& path)
{
    return std::string(WorkingName(wxString::FromUTF8(path.c_str())).utf8_str());
}

// Files of a folder that carry a working name: a step's output not finished.
inline std::vector<std::string> WorkingFilesIn(const std::string& folder)
{
    std::vector<std::string> working;
    for (const std::string& name : FilesIn(folder))
        if (name.find(kWorkingMark) != std::string::npos) working.push_back(name);
    return working;
}

// The length in seconds that ffprobe reads in a file's container; -1 when
// it reads none.
inline double MediaSeconds(const std::string& path)
{
    wxString out, err;
    SyncExecute("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + wxString::FromUTF8(path.c_str()) + "'",
                &out, &err);
    double seconds = -1;
    return out.Trim().ToCDouble(&seconds) ? seconds : -1;
}

// The real window against the fake site, one fake site for the whole suite.
class RunTest : public mainkit::MainWindowTest {
protected:
    static void SetUpTestSuite() { site = new testsupport::FakeSite; }
    static void TearDownTestSuite()
    {
        delete site;
        site = nullptr;
    }

    void SetUp() override
    {
        {
            // Removing a settings file that is not there is no error here.
            wxLogNull quiet;
            mainkit::MainWindowTest::SetUp();
        }
        m_oldLog = wxLog::SetActiveTarget(&logged);
        outDir = testsupport::MakeTempDir("strimora-out-");
        // The run folder's table is a link into the build: replace the link.
        const std::string table = runDir.File("cores_macosx/Transcoding.ini");
        unlink(table.c_str());
        testsupport::WriteFile(table, TranscodingTable());
    }
    void TearDown() override
    {
        {
            wxLogNull quiet;
            mainkit::MainWindowTest::TearDown();
        }
        wxLog::SetActiveTarget(m_oldLog);
        testsupport::RemoveTree(outDir);
    }

    std::map<std::string, std::string> Settings(int format)
    {
        auto hostPort = [](const char* host) { return std::string(site->HostPort(host).utf8_str()); };
        return {
            {"HostYouTube", hostPort("www.yt.localhost")},
            {"HostYouTubeMedia", hostPort("media.av.localhost")},
            {"HostYouTubeData", hostPort("data.av.localhost")},
            {"SiteFragmentYouTube", ".yt.localhost"},
            {"DestFolder", outDir},
            {"Encode", std::to_string(format)},
            {"YouTubeMP4", "1"},
            {"Version", "1_3_3"},
        };
    }

    // Opens the window with these settings.
    frmMain* Open(const std::map<std::string, std::string>& settings)
    {
        {
            wxLogNull quiet;  // there is no settings file to replace yet
            mainkit::WriteSettingsFile(settings);
        }
        return OpenWindow();
    }

    wxString WatchUrl(const std::string& id) const
    {
        return "http://" + site->HostPort("www.yt.localhost") + "/watch?v=" + wxString::FromUTF8(id.c_str());
    }

    std::string Out(const std::string& name) const { return outDir + "/" + name; }

    // Runs the loop until the run is over: the controls are back.
    bool WaitForIdle(int timeoutMs)
    {
        return testsupport::RunLoopUntil([this] { return window->m_ButtonStart->IsEnabled(); }, timeoutMs);
    }

    static testsupport::FakeSite* site;
    std::string outDir;
    LogRecorder logged;

private:
    wxLog* m_oldLog = nullptr;
};

inline testsupport::FakeSite* RunTest::site = nullptr;

}  // namespace runkit
