#include "ui/main/HDCheckProcess.h"

#include <algorithm>

#include "core/CurlCommon.h"
#include "core/OnigRegex.h"
#include "core/ShellQuote.h"
#include "core/TempFile.h"
#include "core/Utf8Text.h"
#include "core/WatcherRegistry.h"

namespace {

// The serial of the newest check; a check that is not the newest is moot.
unsigned g_latestCheck = 0;

constexpr int kPollMs = 1000;

// curl's time-outs for the check: the settings, but never beyond the check's own.
wxString CheckTimeoutOptions()
{
    const long limit = HDCheckProcess::kTimeoutSeconds;
    return wxString::Format(" --connect-timeout %ld --max-time %ld ", std::min(CurlConnectTimeout, limit),
                            std::min(CurlMaxTime, limit));
}

}  // namespace

void HDCheckProcess::Start(WatcherRegistry* registry, const wxString& url, const wxString& hdPattern,
                           std::function<void()> showMark)
{
    auto* check = new HDCheckProcess(registry, hdPattern, std::move(showMark));
    registry->Add(check);
    check->Run(url);
}

void HDCheckProcess::SupersedeAll() { ++g_latestCheck; }

HDCheckProcess::HDCheckProcess(WatcherRegistry* registry, const wxString& hdPattern, std::function<void()> showMark)
    : m_registry(registry),
      m_hdPattern(hdPattern),
      m_showMark(std::move(showMark)),
      m_serial(++g_latestCheck),
      m_started(std::chrono::steady_clock::now())
{
}

HDCheckProcess::~HDCheckProcess() = default;

void HDCheckProcess::Run(const wxString& url)
{
    m_page = std::make_unique<TempFile>("html");
    // Plain curl, never the relay: a running transfer's progress file stays its own.
    const wxString command = CurlCommon() + CurlProtoOptions() + CheckTimeoutOptions() + " -r 0-8192 -L \"" +
                             EscapeForDoubleQuotes(url) + "\" -o \"" + EscapeForDoubleQuotes(m_page->GetValue()) +
                             "\"";
    Execute(command, kPollMs);
}

void HDCheckProcess::Notify()
{
    if (m_finished) return;
    if (PollChildEnded()) WhenTerminated();
    else WhenRunning();
}

void HDCheckProcess::WhenRunning()
{
    if (std::chrono::steady_clock::now() - m_started < std::chrono::seconds(kTimeoutSeconds)) return;
    Terminate();
    Finish();
}

void HDCheckProcess::WhenTerminated()
{
    wxString text;
    if (m_serial == g_latestCheck && GetUTF8Text(m_page->GetValue(), &text) &&
        OnigRegGetMatch(m_hdPattern, text, 1) == "22" && m_showMark)
        m_showMark();
    Finish();
}

void HDCheckProcess::Finish()
{
    m_finished = true;
    Stop();
    m_page.reset();  // removes the page file
    m_registry->Release(this);
}
