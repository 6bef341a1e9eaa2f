#pragma once
#include <wx/string.h>

#include "core/AsyncTimer.h"

class FFmpegConverter;

// Watches one conversion step: posts the progress tick while the child runs
// and calls the converter back once, as soon as it has ended.
class FFmpegProcess : public AsyncTimer {
public:
    using Callback = void (FFmpegConverter::*)();

    // Starts the command and its 1000 ms timer.
    FFmpegProcess(FFmpegConverter* converter, const wxString& command, Callback callback);
    ~FFmpegProcess() override;

    void Notify() override;
    void WhenRunning();
    void WhenTerminated();

private:
    FFmpegConverter* m_converter;
    Callback m_callback;
};
