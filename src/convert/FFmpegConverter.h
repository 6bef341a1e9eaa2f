#pragma once
#include <memory>
#include <string>

#include <wx/string.h>

#include "convert/ConvertParam.h"
#include "core/ProcLauncherBase.h"
#include "core/ProgressFileTail.h"

class FFmpegProcess;

// Runs one conversion step at a time as a watched child and reports its
// start (ID_FFMPEG_CONVERT_START), ticks (ID_FFMPEG_CONVERT_TIMER), end
// (ID_FFMPEG_CONVERT_COMPLETE with output and step) and exit
// (ID_FFMPEG_CONVERT_EXIT) to the event target.
class FFmpegConverter : public ProcLauncherBase {
public:
    explicit FFmpegConverter(wxEvtHandler* parent);
    // Cancels a running step.
    ~FFmpegConverter() override;

    // Ends the running step: kills and reaps its tool and removes what it wrote.
    void Cancel() override;
    // Starts one step. Exactly one ID_FFMPEG_CONVERT_COMPLETE follows (none
    // after Cancel).
    virtual void Execute(ConvertParam* param);

    // Called by the watcher when the child has ended.
    void OnCommandTerminate();

    // The progress text of the running step, from the relay's error file;
    // each query reads only what the tool wrote since the last one.
    wxString GetConvertProgress(double* percent, int* seconds);

    // The command with its " -s WxH " size recomputed so the input's aspect
    // ratio is kept (sides rounded to multiples of 16).
    wxString KeepAspect16(const wxString& command, const wxString& inputFile);
    // Frame size of a video file; 0 each when unknown.
    void GetFFMpegSize(const wxString& file, long* width, long* height);
    // The probe's duration, video and audio texts ("(none)" when missing).
    void GetFFMpegInfo(const wxString& file, wxString* duration, wxString* video, wxString* audio);

    // True while a step runs (from Execute until its end or Cancel).
    bool IsRunning() const { return m_running; }
    // The result of the last finished step: true only when its tool exited
    // with 0, ffmpeg told of no failed write and, for a chain step
    // (step >= 0), its working file exists, is not empty and has taken the
    // output's name. A failed step's working file goes. The orchestration
    // asks it on ID_FFMPEG_CONVERT_COMPLETE before going on.
    bool LastStepSucceeded() const { return m_lastSucceeded; }
    // Raw wait status of the last finished step's tool (-1: never started).
    int GetLastWaitStatus() const { return m_lastWaitStatus; }
    // Why the last step failed, for the error list; empty after a success.
    wxString GetLastStepError() const { return m_lastError; }

private:
    // Queues ID_FFMPEG_CONVERT_COMPLETE (output, step) and ID_FFMPEG_CONVERT_EXIT.
    void PostStepEnd();
    // Why the finished step failed, or "" when it succeeded.
    wxString StepFailure() const;
    wxString StepErrorText(const wxString& reason) const;
    // Gives a step's working file its finished name; why it could not, or
    // "" when it is named (or the tool wrote the output itself).
    wxString NameOutput();
    // False while the working file is still the earlier file the step found there.
    bool WroteOutput() const;
    // Removes the working file the step wrote (never an earlier file it left alone).
    void RemoveWrittenOutput();
    // A new step reads the error file from its beginning.
    void ForgetProgress();
    // Forgets what was kept of the lines read.
    void ForgetLines();
    // Reads what the tool added to the error file since the last read; false
    // when there is no file.
    bool ReadNewProgress();
    // One finished line of the error file.
    void TakeProgressLine(const wxString& line);
    // Keeps what the error list needs of a line: the first write error and
    // the last words.
    void NoteErrorLine(const wxString& line);

    // Set by Cancel: ends the size probe of a step that has not started.
    int m_probeCancelled = 0;
    wxString m_outputFile;
    // The file the tool writes: the output's working name, or the output.
    wxString m_workingFile;
    // The identity of a file that stood at the working path before the step
    // (see FileIdentity); empty when there was none.
    std::string m_earlierOutput;
    wxString m_inputFile;
    int m_step = 0;
    int m_duration = 0;
    // The relay's error file, read from where the last progress query
    // stopped; the last two finished lines read, and whether the length has
    // been read from it.
    ProgressFileTail m_progressFile;
    wxString m_lastLine;
    wxString m_previousLine;
    bool m_durationRead = false;
    // From the same lines: the first that tells of a failed write, and the
    // last one that is not blank (trimmed).
    wxString m_writeErrorLine;
    wxString m_lastWords;

    std::unique_ptr<FFmpegProcess> m_process;
    bool m_running = false;
    bool m_lastSucceeded = false;
    int m_lastWaitStatus = -1;
    wxString m_lastError;
    wxString m_toolName;
};
