#include "core/ProcLauncherBase.h"

#include <wx/process.h>
#include <wx/stream.h>
#include <wx/utils.h>

#include "core/MainWindowHost.h"
#include "core/TextHelpers.h"

namespace {

bool g_syncExecuteWXRunning = false;

std::string ReadAllBytes(wxInputStream* stream)
{
    std::string bytes;
    if (!stream) return bytes;
    char buf[65536];
    while (!stream->Eof()) {
        stream->Read(buf, sizeof(buf));
        size_t n = stream->LastRead();
        if (n == 0) break;
        bytes.append(buf, n);
    }
    return bytes;
}

// Splits decoded text into lines and appends each followed by "\n".
void AppendLines(const std::string& bytes, wxString* sink)
{
    wxString text = DecodeUtf8Lossy(bytes);
    text.Replace("\r\n", "\n");
    text.Replace("\r", "\n");
    if (text.empty()) return;
    if (!text.EndsWith("\n")) text += "\n";
    *sink += text;
}

}  // namespace

wxCommandEvent MakeNotification(int id, const wxString& text, int value)
{
    wxCommandEvent event(wxEVT_COMMAND_MENU_SELECTED, id);
    event.SetString(text);
    event.SetInt(value);
    return event;
}

void ProcLauncherBase::postEvent(int id, const wxString& text, MessageType type)
{
    postEvent(id, text, static_cast<int>(type));
}

void ProcLauncherBase::postEvent(int id, MessageType type)
{
    postEvent(id, wxString(), static_cast<int>(type));
}

void ProcLauncherBase::postEvent(int id, const wxString& text, int value)
{
    if (!m_parent) return;
    wxCommandEvent event = MakeNotification(id, text, value);
    m_parent->AddPendingEvent(event);
}

bool ProcLauncherBase::IsSyncExecuteWXRunning() { return g_syncExecuteWXRunning; }

int ProcLauncherBase::SyncExecuteWX(const wxString& command, wxString* out, wxString* err)
{
    out->clear();
    err->clear();
    if (g_syncExecuteWXRunning) return -1;
    wxCharBuffer bytes = command.mb_str(wxConvLibc);
    if (!bytes.data() || (bytes.length() == 0 && !command.empty())) return -1;

    g_syncExecuteWXRunning = true;
    // An argument vector: the toolkit's string form splits words its own way.
    const char* argv[] = {"/bin/sh", "-c", bytes.data(), nullptr};
    wxProcess process;
    process.Redirect();
    long rc = wxExecute(argv, wxEXEC_SYNC | wxEXEC_NODISABLE, &process);
    std::string outBytes = ReadAllBytes(process.GetInputStream());
    std::string errBytes = ReadAllBytes(process.GetErrorStream());
    g_syncExecuteWXRunning = false;

    if (rc == 0) {
        AppendLines(outBytes, out);
        AppendLines(errBytes, err);
    }
    return static_cast<int>(rc);
}

void postEventWithString(int id, const wxString& text)
{
    wxEvtHandler* target = FindMainWindowTarget();
    if (!target) return;
    wxCommandEvent event = MakeNotification(id, text, 0);
    target->AddPendingEvent(event);
}
