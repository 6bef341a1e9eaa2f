#pragma once
// Shared pieces of the conversion tests: a recording event target, real
// media made by ffmpeg, and the chain's way of turning a table command
// into a step.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <wx/event.h>

#include "TestSupport.h"
#include "convert/ConvertParam.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"

namespace convtest {

// Records every notification queued on it, in order.
class EventRecorder : public wxEvtHandler {
public:
    struct Event {
        int id;
        wxString text;
        int value;
    };
    EventRecorder()
    {
        Bind(wxEVT_COMMAND_MENU_SELECTED, [this](wxCommandEvent& e) { events.push_back({e.GetId(), e.GetString(), e.GetInt()}); });
    }
    bool Has(int id) const
    {
        for (const auto& e : events)
            if (e.id == id) return true;
        return false;
    }
    int CountOf(int id) const
    {
        int n = 0;
        for (const auto& e : events) n += e.id == id;
        return n;
    }
    std::vector<Event> events;
};

inline int Run(const std::string& command)
{
    wxString out, err;
    return SyncExecute(wxString::FromUTF8(command), &out, &err);
}

// A clip of testsrc and a sine tone, made by the real ffmpeg.
inline bool MakeClip(const std::string& path, int seconds, const std::string& size)
{
    std::string s = std::to_string(seconds);
    return Run("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=" + size + ":rate=25:duration=" + s +
               " -f lavfi -i sine=frequency=440:duration=" + s +
               " -c:v libx264 -preset ultrafast -c:a aac -shortest '" + path + "'") == 0;
}

// One still picture of the given size.
inline bool MakePicture(const std::string& path, const std::string& size)
{
    return Run("ffmpeg -nostdin -v error -y -f lavfi -i color=c=blue:size=" + size + " -frames:v 1 '" + path + "'") == 0;
}

// ffprobe's answer for the first stream of a kind ("v" or "a"), e.g.
// "h264,320,240"; empty when the file has no such stream.
inline std::string Probe(const std::string& path, const std::string& kind, const std::string& entries)
{
    wxString out, err;
    SyncExecute(wxString::FromUTF8("ffprobe -v error -select_streams " + kind + ":0 -show_entries stream=" + entries +
                                   " -of csv=p=0 'file:" + path + "'"),
                &out, &err);
    return wxString(out).Trim().ToStdString();
}

// The chain's step from a table command: placeholders filled (paths escaped
// for the double quotes around them), the outer quotes dropped, the quotes
// of the program removed; the output is the base with the command's last
// extension.
inline ConvertParam StepFromTable(const wxString& tableCommand, const wxString& input, const wxString& outputBase, int step)
{
    wxString command = tableCommand;
    command.Replace("<%AppPath%>", ".");
    command.Replace("<%InputFile%>", EscapeForDoubleQuotes(input));
    command.Replace("<%OutputFile%>", EscapeForDoubleQuotes(outputBase));
    command = command.Mid(1, command.length() - 2);
    wxString program = command.BeforeFirst(' ');
    program.Replace("\"", "");
    command = program + " " + command.AfterFirst(' ');
    wxString ext = command.AfterLast('.');
    ext.Replace("\"", "");
    ConvertParam param;
    param.command = command;
    param.outputFile = outputBase + "." + ext;
    param.inputFile = input;
    param.step = step;
    return param;
}

// A stand-in for ffmpeg, for what the real one cannot be made to do on
// demand: the body runs under /bin/sh with $out set to the last argument
// (the output file, as in every command of our table). A link at path (into
// the build) is replaced, never written through.
inline bool WriteFakeFfmpeg(const std::string& path, const std::string& body)
{
    unlink(path.c_str());
    testsupport::WriteFile(path, "#!/bin/sh\nfor out; do :; done\n" + body + "\n");
    return chmod(path.c_str(), 0755) == 0;
}

// What Debian's ffmpeg does when the disk fills up while it writes the
// trailer: part of the output stays, its progress line is cut by the write
// error, the close fails too, and it still exits with 0.
inline std::string DiskFullFfmpegBody()
{
    return R"(printf 'part' > "$out"
printf "Output #0, mp3, to '%s':\n" "$out" >&2
printf 'size=       0kB time=00:00:00.00 bitrate=N/A speed=   0x    \r' >&2
printf 'Error writing trailer of %s: No space left on device\n' "$out" >&2
printf 'size=       9kB time=00:00:02.03 bitrate=  35.8kbits/s speed= 200x    \n' >&2
printf 'video:0kB audio:9kB global headers:0kB muxing overhead: 3.75%%\n' >&2
printf 'Error closing file %s: No space left on device\n' "$out" >&2
exit 0)";
}

// Live processes whose command line holds the marker (zombies have none).
inline std::vector<int> ProcessesWith(const std::string& marker)
{
    std::vector<int> pids;
    DIR* dir = opendir("/proc");
    if (!dir) return pids;
    while (dirent* e = readdir(dir)) {
        int pid = atoi(e->d_name);
        if (pid <= 0 || pid == getpid()) continue;
        std::string cmdline = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
        for (auto& c : cmdline)
            if (c == '\0') c = ' ';
        if (cmdline.find(marker) != std::string::npos) pids.push_back(pid);
    }
    closedir(dir);
    return pids;
}

}  // namespace convtest
