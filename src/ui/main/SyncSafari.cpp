#include "ui/main/SyncSafari.h"

#include <unistd.h>

#include <cerrno>

#include <wx/filename.h>

#include "core/BrowserBridge.h"
#include "core/Capabilities.h"
#include "core/Events.h"
#include "core/FileText.h"
#include "core/Paths.h"
#include "core/ProcLauncherBase.h"
#include "core/TempNames.h"
#include "core/WatcherRegistry.h"
#include "engine/WatchUrl.h"

// The bridge hands over the title as UTF-8, so no converter runs here.
static_assert(!Capabilities::BrowserTitleNeedsConversion, "the browser title is read as UTF-8");

std::string SyncSafari::lastSafariTitle;

namespace {

// A file of the temp folder as an absolute path.
wxString AbsoluteTempFile(const char* name)
{
    wxFileName file(TempDir() + name);
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    return file.GetFullPath();
}

// Removes a result file; false when it is still there afterwards.
bool Empty(const wxString& path)
{
    return unlink(path.fn_str()) == 0 || errno == ENOENT;
}

wxString FirstLine(const wxString& text) { return text.BeforeFirst('\n').BeforeFirst('\r'); }

// The URL the bridge wrote; empty when there is none or it is not UTF-8
// (an address is never a replacement character).
wxString ReadUrl(const wxString& path)
{
    wxString text;
    size_t replaced = 0;
    if (!ReadFileText(path, &text, &replaced) || replaced > 0) return wxString();
    return FirstLine(text);
}

}  // namespace

void SyncSafari::Start(WatcherRegistry* registry, const SyncTargets& targets, const wxString& devtools,
                       std::shared_ptr<bool> inFlight, int timeoutMs)
{
    auto* run = new SyncSafari(registry, targets, std::move(inFlight), timeoutMs);
    registry->Add(run);
    run->Run(devtools);
}

SyncSafari::SyncSafari(WatcherRegistry* registry, const SyncTargets& targets, std::shared_ptr<bool> inFlight,
                       int timeoutMs)
    : m_urlFile(AbsoluteTempFile(TempNames::SyncUrl)),
      m_titleFile(AbsoluteTempFile(TempNames::SyncTitle)),
      m_url1(targets.url1),
      m_url2(targets.url2),
      m_title1(targets.title1),
      m_title2(targets.title2),
      m_registry(registry),
      m_inFlight(std::move(inFlight)),
      m_timeout(std::chrono::milliseconds(timeoutMs)),
      m_started(std::chrono::steady_clock::now())
{
    if (m_inFlight) *m_inFlight = true;
}

SyncSafari::~SyncSafari()
{
    // Once finished, the flag may already belong to the next run.
    if (!m_finished && m_inFlight) *m_inFlight = false;
}

void SyncSafari::Run(const wxString& devtools)
{
    // What an earlier run left must never be taken for this run's answer.
    if (!Empty(m_urlFile) || !Empty(m_titleFile)) {
        Finish();
        return;
    }
    Execute(BrowserBridge::QueryCommand(devtools, m_urlFile, m_titleFile), kPollMs);
}

void SyncSafari::Notify()
{
    if (m_finished) return;
    if (PollChildEnded()) WhenTerminated();
    else WhenRunning();
}

void SyncSafari::WhenRunning()
{
    if (std::chrono::steady_clock::now() - m_started < m_timeout) return;
    Terminate();
    Finish();
}

void SyncSafari::WhenTerminated()
{
    wxString url = ReadUrl(m_urlFile);
    if (!IsWatchPageUrl(url)) {
        Finish();
        return;
    }
    SetUrlFields(url);
    std::string raw;
    if (!ReadFileBytes(m_titleFile, &raw) || raw == lastSafariTitle) {
        Finish();
        return;
    }
    lastSafariTitle = raw;
    SetTitleLabels(FirstLine(DecodeFileText(raw)));
    postEventWithString(ID_YOUTUBE_CHECK_HD, url);
    Finish();
}

void SyncSafari::SetUrlFields(const wxString& url)
{
    for (wxTextCtrl* field : {m_url1.get(), m_url2.get()})
        if (field && field->GetValue() != url) field->ChangeValue(url);
}

void SyncSafari::SetTitleLabels(const wxString& title)
{
    // A title may hold "&": no mnemonics.
    for (wxStaticText* label : {m_title1.get(), m_title2.get()})
        if (label) label->SetLabelText(title);
}

void SyncSafari::Finish()
{
    m_finished = true;
    Stop();
    if (m_inFlight) *m_inFlight = false;
    m_registry->Release(this);
}
