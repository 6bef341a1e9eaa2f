#include "core/EndSignals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

int g_pipe[2] = {-1, -1};
bool g_installed = false;

// Only async-signal-safe work: the signal's number into the non-blocking
// pipe. A full pipe drops it; the loop has plenty to read already.
void OnEndSignal(int signal)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    ssize_t written = write(g_pipe[1], &byte, 1);
    (void)written;
    errno = savedErrno;
}

class Reader : public wxEventLoopSourceHandler {
public:
    static Reader& Get()
    {
        // Left alive to the end of the process: the toolkit may still hold
        // the source while it shuts down.
        static Reader* reader = new Reader;
        return *reader;
    }

    bool Start()
    {
        if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        if (!m_source && wxAppConsole::GetInstance())
            m_source = wxEventLoopBase::AddSourceForFD(g_pipe[0], this, wxEVENT_SOURCE_INPUT);
        return m_source != nullptr;
    }

    void SetCallback(EndSignals::Callback callback) { m_callback = std::move(callback); }

    void OnReadWaiting() override
    {
        unsigned char signals[64];
        ssize_t n;
        while ((n = read(g_pipe[0], signals, sizeof signals)) > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                // A callback may uninstall: look it up afresh each time.
                EndSignals::Callback callback = m_callback;
                if (callback) callback(signals[i]);
            }
        }
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    wxEventLoopSource* m_source = nullptr;
    EndSignals::Callback m_callback;
};

}  // namespace

namespace EndSignals {

bool Install(Callback callback)
{
    Reader& reader = Reader::Get();
    if (!reader.Start()) return false;
    reader.SetCallback(std::move(callback));
    if (g_installed) return true;
    struct sigaction action {};
    action.sa_handler = &OnEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) {
        struct sigaction previous;
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
    g_installed = true;
    return true;
}

void Silence() { Reader::Get().SetCallback(nullptr); }

}  // namespace EndSignals
