/*
 * Watches one conversion step's child: the constructor spawns the command with a 1000 ms timer,
 * and each tick or exit wakeup reaches Notify, which posts a progress tick to the converter's
 * event target or, once the child has ended, calls the converter's member callback.
 */
#include "convert/FFmpegProcess.h"

#include "convert/FFmpegConverter.h"
#include "core/Events.h"

FFmpegProcess::FFmpegProcess(FFmpegConverter* converter, const wxString& command, Callback callback)
    : m_converter(converter), m_callback(callback)
{
    Execute(command, 1000);
}

FFmpegProcess::~FFmpegProcess()
{
    // The timer stops before Terminate kills and reaps the child, so no further tick arrives
    // meanwhile.
    Stop();
    Terminate();
}

void FFmpegProcess::Notify()
{
    if (PollChildEnded())
        WhenTerminated();
    else
        WhenRunning();
}

void FFmpegProcess::WhenRunning()
{
    wxEvtHandler* target = m_converter ? m_converter->GetEventTarget() : nullptr;
    if (!target) return;
    wxCommandEvent event = MakeNotification(ID_FFMPEG_CONVERT_TIMER, wxString(), 0);
    target->AddPendingEvent(event);
}

void FFmpegProcess::WhenTerminated()
{
    // Stopped first: the end is reported exactly once.
    Stop();
    if (m_converter && m_callback) (m_converter->*m_callback)();
}
