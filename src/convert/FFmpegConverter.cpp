#include "convert/FFmpegConverter.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/regex.h>

#include "convert/FFmpegProcess.h"
#include "convert/FFmpegWriteError.h"
#include "core/Events.h"
#include "core/FileIdentity.h"
#include "core/OnigRegex.h"
#include "core/Paths.h"
#include "core/RelayScript.h"
#include "core/RemoveFile.h"
#include "core/ShellQuote.h"
#include "core/SyncCancelScope.h"
#include "core/SyncExecute.h"
#include "core/TempNames.h"
#include "core/TextHelpers.h"
#include "core/WorkingName.h"

namespace {

// A size option " -s WxH " (any number of blanks after -s).
const wxString kSizeOptionPattern = " -s +([0-9]+)x([0-9]+) ";
const wxString kSizeOptionWholePattern = " -s +[0-9]+x[0-9]+ ";
// An image-sequence output, which keeps its own frame size.
const wxString kImageSequencePattern = " -f +image2 ";
// The frame size in a stream line: ", 320x240," from our probe or
// ", 320x240 [SAR 1:1 DAR 4:3]," as ffprobe itself prints it.
const wxString kFrameSizePattern = ", ([0-9]+)x([0-9]+)[, ]";

// A size or a time field of a command or of the tool's output, bounded so
// the arithmetic on it cannot overflow: 0 when it is no number.
long ToLong(const wxString& text)
{
    constexpr long kLimit = 1000000000L;
    long value = 0;
    if (!text.ToLong(&value)) return 0;
    return std::max(-kLimit, std::min(value, kLimit));
}

// A recomputed side: to the nearest multiple of 16 (halfway goes up), and
// never 0, which no encoder takes.
long RoundTo16(long side)
{
    long rounded = ((side + 8) / 16) * 16;
    return rounded > 0 ? rounded : 16;
}

// Seconds elapsed from the first "time=" value: plain seconds ("time=12.40")
// or hours, minutes and seconds ("time=00:00:12.40", as ffmpeg 5 prints).
long ElapsedSeconds(const wxString& text)
{
    static wxRegEx re("time=(([0-9]+):([0-9]{2}):([0-9]{2})|[0-9]+)", wxRE_EXTENDED);
    if (!re.IsValid() || !re.Matches(text)) return 0;
    if (!re.GetMatch(text, 2).empty())
        return ToLong(re.GetMatch(text, 2)) * 3600 + ToLong(re.GetMatch(text, 3)) * 60 + ToLong(re.GetMatch(text, 4));
    return ToLong(re.GetMatch(text, 1));
}

// What a finished step left at its output path.
enum class OutputState { Fine, Missing, Empty };

// Why a finished step is not a success, or "" when it is one.
wxString DescribeFailure(int waitStatus, bool writeError, OutputState output)
{
    if (waitStatus == -1) return _("could not be started");
    if (WIFSIGNALED(waitStatus)) return wxString::Format(_("ended by signal %d"), WTERMSIG(waitStatus));
    if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) != 0)
        return wxString::Format(_("exited with status %d"), WEXITSTATUS(waitStatus));
    // ffmpeg may exit with 0 after a write failed (a full disk).
    if (writeError) return _("could not write its output whole");
    if (output == OutputState::Missing) return _("wrote no output file");
    if (output == OutputState::Empty) return _("wrote an empty output file");
    return wxString();
}

wxString StderrPath() { return TempDir() + TempNames::Stderr; }

}  // namespace

FFmpegConverter::FFmpegConverter(wxEvtHandler* parent) : ProcLauncherBase(parent), m_progressFile(StderrPath()) {}

FFmpegConverter::~FFmpegConverter()
{
    Cancel();
    m_process.reset();
}

void FFmpegConverter::Execute(ConvertParam* param)
{
    if (!param) return;
    // One step at a time: a step still running is abandoned like a Stop.
    if (m_running) Cancel();
    m_process.reset();

    wxString command = param->command;
    m_toolName = GetCommandNameFromPath(command);
    postEvent(ID_FFMPEG_CONVERT_START, m_toolName, 0);

    m_step = param->step;
    m_outputFile = param->outputFile;
    m_workingFile = param->workingFile.empty() ? m_outputFile : param->workingFile;
    // A working file left by a step cut short is no part of this one.
    if (m_step >= 0 && m_workingFile != m_outputFile) RemoveFileIfPresent(m_workingFile);
    m_earlierOutput = m_step >= 0 ? FileIdentity(m_workingFile) : std::string();
    m_inputFile = param->inputFile;
    m_duration = 0;
    ForgetProgress();
    m_lastSucceeded = false;
    m_lastWaitStatus = -1;
    m_lastError.clear();

    if (param->keepAspect && OnigRegGetMatch(kImageSequencePattern, command, 0).empty()) {
        // The probe serves the window's events: a Stop meanwhile ends it,
        // and the step does not start.
        m_probeCancelled = 0;
        SyncCancelScope scope(m_probeCancelled);
        command = KeepAspect16(command, m_inputFile);
        if (m_probeCancelled) return;
    }
    AppendCommandLog(command);

    wxString toStart = command;
    if (m_toolName == "ffmpeg") {
        // The last step's lines are no lines of this one, even before the
        // relay starts the file afresh.
        RemoveFileIfPresent(StderrPath());
        if (!WriteRelayScript(RelayForm::Conversion, command)) {
            // Nothing can run; the chain still hears the end of the step.
            m_lastError = wxString::Format(_("%s: the relay script cannot be written."), m_outputFile);
            PostStepEnd();
            return;
        }
        toStart = RelayScriptCommand();
    }
    m_running = true;
    m_process.reset(new FFmpegProcess(this, toStart, &FFmpegConverter::OnCommandTerminate));
}

void FFmpegConverter::OnCommandTerminate()
{
    m_running = false;
    m_lastWaitStatus = m_process ? m_process->GetWaitStatus() : -1;
    if (m_toolName == "ffmpeg") {
        // What the tool wrote since the last tick; it has ended, so its
        // unfinished last line is its last word.
        ReadNewProgress();
        NoteErrorLine(DecodeUtf8Lossy(m_progressFile.Pending()));
    }
    wxString reason = StepFailure();
    if (reason.empty()) reason = NameOutput();
    m_lastSucceeded = reason.empty();
    if (!m_lastSucceeded) {
        m_lastError = StepErrorText(reason);
        RemoveWrittenOutput();
    }
    PostStepEnd();
}

wxString FFmpegConverter::StepFailure() const
{
    OutputState output = OutputState::Fine;
    // A chain step names its real output; the digest photo's is only a stem.
    if (m_step >= 0) {
        if (!wxFileExists(m_workingFile) || !WroteOutput())
            output = OutputState::Missing;
        else if (wxFileName::GetSize(m_workingFile) == 0)
            output = OutputState::Empty;
    }
    // The error file is the relay's, which only ffmpeg runs through.
    const bool writeError = m_toolName == "ffmpeg" && !m_writeErrorLine.empty();
    return DescribeFailure(m_lastWaitStatus, writeError, output);
}

wxString FFmpegConverter::NameOutput()
{
    if (m_step < 0 || m_workingFile == m_outputFile) return wxString();
    wxString why;
    if (FinishWorkingFile(m_workingFile, m_outputFile, &why)) return wxString();
    return wxString::Format(_("could not rename %s (%s)"), m_workingFile, why);
}

void FFmpegConverter::PostStepEnd()
{
    postEvent(ID_FFMPEG_CONVERT_COMPLETE, m_outputFile, m_step);
    postEvent(ID_FFMPEG_CONVERT_EXIT, wxString(), 0);
}

wxString FFmpegConverter::StepErrorText(const wxString& reason) const
{
    wxString text = wxString::Format(_("%s %s: %s"), m_toolName, reason, m_outputFile);
    if (m_toolName != "ffmpeg") return text;
    // The tool's own words say why: the write that failed, else its last
    // line (an unknown encoder, a bad file, ...).
    const wxString why = m_writeErrorLine.empty() ? m_lastWords : m_writeErrorLine;
    if (!why.empty()) text += " (" + why + ")";
    return text;
}

void FFmpegConverter::Cancel()
{
    m_probeCancelled = 1;
    if (!m_running) return;
    m_running = false;
    if (m_process) {
        m_process->Stop();
        m_process->Terminate();
        m_lastWaitStatus = m_process->GetWaitStatus();
    }
    m_lastSucceeded = false;
    m_lastError = wxString::Format(_("%s canceled: %s"), m_toolName, m_outputFile);
    RemoveWrittenOutput();
}

void FFmpegConverter::RemoveWrittenOutput()
{
    // The digest photo's output field is only a stem, not a file of its own.
    // An earlier file the tool never wrote to is not the step's output.
    if (m_step >= 0 && !m_workingFile.empty() && wxFileExists(m_workingFile) && WroteOutput())
        RemoveFileIfPresent(m_workingFile);
}

bool FFmpegConverter::WroteOutput() const
{
    return m_earlierOutput.empty() || FileIdentity(m_workingFile) != m_earlierOutput;
}

void FFmpegConverter::ForgetProgress()
{
    m_progressFile.Reset();
    ForgetLines();
}

void FFmpegConverter::ForgetLines()
{
    m_lastLine.clear();
    m_previousLine.clear();
    m_durationRead = false;
    m_writeErrorLine.clear();
    m_lastWords.clear();
}

bool FFmpegConverter::ReadNewProgress()
{
    std::vector<std::string> lines;
    if (!m_progressFile.ReadNew(&lines)) return false;
    if (m_progressFile.Restarted()) ForgetLines();
    for (const std::string& line : lines) TakeProgressLine(DecodeUtf8Lossy(line));
    return true;
}

void FFmpegConverter::TakeProgressLine(const wxString& line)
{
    // The first length the tool printed is the one that counts.
    static wxRegEx durationRe("Duration: (..):(..):(..)", wxRE_EXTENDED);
    if (!m_durationRead && durationRe.IsValid() && durationRe.Matches(line)) {
        m_duration = static_cast<int>(ToLong(durationRe.GetMatch(line, 1)) * 3600 +
                                      ToLong(durationRe.GetMatch(line, 2)) * 60 +
                                      ToLong(durationRe.GetMatch(line, 3)));
        m_durationRead = true;
    }
    m_previousLine = m_lastLine;
    m_lastLine = line;
    NoteErrorLine(line);
}

void FFmpegConverter::NoteErrorLine(const wxString& line)
{
    const wxString words = wxString(line).Trim(true).Trim(false);
    if (words.empty()) return;
    m_lastWords = words;
    if (m_writeErrorLine.empty() && IsFFmpegWriteError(line)) m_writeErrorLine = words;
}

wxString FFmpegConverter::GetConvertProgress(double* percent, int* seconds)
{
    *seconds = -1;
    *percent = -1.0;
    if (!ReadNewProgress()) return wxString();

    // The file's last line (an unfinished one counts) and the one before it.
    const wxString pending = DecodeUtf8Lossy(m_progressFile.Pending());
    const wxString last = pending.empty() ? m_lastLine : pending;
    const wxString previous = pending.empty() ? m_previousLine : m_lastLine;

    long t = ElapsedSeconds(previous + last);
    if (m_duration == 0) {
        if (t > 86400) t = 0;
        *seconds = static_cast<int>(t);
        return wxString::Format(_("%lds Processing..."), t);
    }
    double p = (static_cast<double>(t) * 100.0) / m_duration;
    if (p < 0 || p >= 100) p = 0;
    *percent = p;
    return wxString::Format(_("%2.1f %% Converted..."), p);
}

wxString FFmpegConverter::KeepAspect16(const wxString& command, const wxString& inputFile)
{
    wxString wText = OnigRegGetMatch(kSizeOptionPattern, command, 1);
    wxString hText = OnigRegGetMatch(kSizeOptionPattern, command, 2);
    long w = ToLong(wText), h = ToLong(hText);
    // Without a target size there is nothing to keep, and no need to probe.
    if (wText.empty() || w == 0 || h == 0) return command;

    long srcW = 0, srcH = 0;
    GetFFMpegSize(inputFile, &srcW, &srcH);
    if (srcW == 0 || srcH == 0) return command;

    long newW = w, newH = h;
    if (static_cast<double>(h) / w < static_cast<double>(srcH) / srcW)
        newW = RoundTo16(static_cast<long>(std::trunc(static_cast<double>(h) / srcH * srcW)));
    else
        newH = RoundTo16(static_cast<long>(std::trunc(static_cast<double>(w) / srcW * srcH)));

    wxString result = command;
    result.Replace(OnigRegGetMatch(kSizeOptionWholePattern, command, 0), wxString::Format(" -s %ldx%ld ", newW, newH));
    return result;
}

void FFmpegConverter::GetFFMpegSize(const wxString& file, long* width, long* height)
{
    wxString duration, video, audio;
    GetFFMpegInfo(file, &duration, &video, &audio);
    *width = ToLong(OnigRegGetMatch(kFrameSizePattern, video, 1));
    *height = ToLong(OnigRegGetMatch(kFrameSizePattern, video, 2));
}

void FFmpegConverter::GetFFMpegInfo(const wxString& file, wxString* duration, wxString* video, wxString* audio)
{
    wxString out, err;
    SyncExecute(FFMpegDs() + " -i \"" + EscapeForDoubleQuotes(file) + "\"", &out, &err);

    *duration = *video = *audio = "(none)";
    err.Replace("\r", "\n");
    for (const wxString& line : wxSplit(err, '\n', '\0')) {
        if (line.empty()) continue;
        if (line.Contains("Duration:"))
            *duration = line.AfterFirst(':').BeforeFirst(',');
        else if (line.Contains("Video:"))
            *video = line.AfterFirst(':').AfterFirst(':');
        else if (line.Contains("Audio:"))
            *audio = line.AfterFirst(':').AfterFirst(':');
    }
}
