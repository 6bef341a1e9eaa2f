#pragma once
// Helpers of the menu tests: the main window of MainWindowKit, menu
// commands sent as the menu bar sends them, modal windows answered through
// the toolkit's modal hook, and a recording desktop opener.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include "../main/MainWindowKit.h"
#include "TestSupport.h"

namespace menukit {

// Sends a menu command to the window, as its menu bar does.
inline void SendMenu(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// Sends a button click to the window that routes it.
inline void SendButton(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// Answers every modal window while it lives. `answer` sees the window
// before it would be shown and returns the code ShowModal gives back, or
// wxID_NONE to let it run its own modal loop. Every window seen is kept.
class ModalAnswers : public wxModalDialogHook {
public:
    struct Seen {
        int id;
        wxString className;
        wxString title;
        wxWindow* parent;
    };
    using Answer = std::function<int(wxDialog*)>;

    explicit ModalAnswers(Answer answer) : m_answer(std::move(answer)) { Register(); }
    ~ModalAnswers() override { Unregister(); }

    std::vector<Seen> seen;

protected:
    int Enter(wxDialog* dialog) override
    {
        seen.push_back({dialog->GetId(), dialog->GetClassInfo()->GetClassName(), dialog->GetTitle(),
                        dialog->GetParent()});
        return m_answer ? m_answer(dialog) : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    Answer m_answer;
};

// A stand-in "xdg-open" first in PATH that writes its arguments, one per
// line, into a file, so a test sees what the launcher handed over, then
// ends with exitStatus (3: no program for the file, as xdg-open says it).
class RecordingOpener {
public:
    explicit RecordingOpener(int exitStatus = 0)
        : m_dir(testsupport::MakeTempDir("strimora-opener-")), m_record(m_dir + "/args.txt"),
          m_oldPath(getenv("PATH") ? getenv("PATH") : "")
    {
        const std::string script = m_dir + "/xdg-open";
        testsupport::WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                           m_record + ".part'\nmv '" + m_record + ".part' '" + m_record + "'\nexit " +
                                           std::to_string(exitStatus) + "\n");
        chmod(script.c_str(), 0755);
        setenv("PATH", (m_dir + ":" + m_oldPath).c_str(), 1);
    }
    ~RecordingOpener()
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        testsupport::RemoveTree(m_dir);
    }

    // The arguments of the run, once it has written them; empty when it
    // never ran within the time.
    std::string WaitForArguments(int timeoutMs = 10000) const
    {
        testsupport::RunLoopUntil([this] { return testsupport::FileExists(m_record); }, timeoutMs);
        return testsupport::ReadFile(m_record);
    }
    bool Ran() const { return testsupport::FileExists(m_record); }

private:
    std::string m_dir;
    std::string m_record;
    std::string m_oldPath;
};

}  // namespace menukit
