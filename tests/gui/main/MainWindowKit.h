#pragma once
// Helpers of the main-window tests: the window in a private run folder with
// a temporary HOME, answered message boxes, an in-memory keyring and the
// settings file read and written directly.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <unistd.h>

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "TestSupport.h"
#include "core/CredentialStore.h"
#include "core/Events.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/main/SettingsFile.h"
#include "ui/main/frmMain.h"

namespace mainkit {

// Records every message box and answers it with `answer`.
struct MessageBoxes {
    struct Box {
        wxString message;
        wxString caption;
        long style;
    };
    explicit MessageBoxes(int answer = wxOK)
    {
        SetMessageBoxHandler([this, answer](const wxString& m, const wxString& c, long s) {
            shown.push_back({m, c, s});
            return answer;
        });
    }
    ~MessageBoxes() { SetMessageBoxHandler(nullptr); }
    std::vector<Box> shown;
};

// Puts an in-memory keyring in place for the test's life.
class MemoryKeyring {
public:
    MemoryKeyring()
    {
        auto store = std::make_unique<MemoryCredentialStore>();
        m_store = store.get();
        SetCredentialStore(std::move(store));
    }
    ~MemoryKeyring() { SetCredentialStore(std::make_unique<MemoryCredentialStore>()); }
    MemoryCredentialStore* operator->() { return m_store; }
    MemoryCredentialStore& store() { return *m_store; }

private:
    MemoryCredentialStore* m_store;
};

inline wxString SettingsPath() { return SettingsFile::LocalPath(); }

// Removes a file if it is there, without a log message.
inline void RemoveIfThere(const wxString& path) { unlink(path.fn_str()); }

// An error or warning logged while the window runs would become a modal log
// box; here it fails the test instead.
class FailOnLoggedError : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning) ADD_FAILURE() << "logged: " << msg;
    }
};

class ScopedLogCheck {
public:
    ScopedLogCheck() : m_previous(wxLog::SetActiveTarget(&m_check)) {}
    ~ScopedLogCheck() { wxLog::SetActiveTarget(m_previous); }
    ScopedLogCheck(const ScopedLogCheck&) = delete;
    ScopedLogCheck& operator=(const ScopedLogCheck&) = delete;

private:
    FailOnLoggedError m_check;
    wxLog* m_previous;
};

// Replaces the settings file with these keys of group "param"; a value of
// nullptr leaves the key out.
inline void WriteSettingsFile(const std::map<std::string, std::string>& values)
{
    RemoveIfThere(SettingsPath());
    wxFileConfig file(wxEmptyString, wxEmptyString, SettingsPath(), wxEmptyString, wxCONFIG_USE_LOCAL_FILE,
                      wxConvUTF8);
    file.SetExpandEnvVars(false);
    for (const auto& [key, value] : values) file.Write(wxString::FromUTF8("param/" + key), wxString::FromUTF8(value));
    file.Flush();
}

// The settings file as it is on disk now.
class StoredSettings {
public:
    StoredSettings()
        : m_file(wxEmptyString, wxEmptyString, SettingsPath(), wxEmptyString, wxCONFIG_USE_LOCAL_FILE, wxConvUTF8)
    {
        m_file.SetExpandEnvVars(false);
    }
    bool Has(const std::string& key) { return m_file.HasEntry(wxString::FromUTF8("param/" + key)); }
    wxString Get(const std::string& key)
    {
        wxString value;
        m_file.Read(wxString::FromUTF8("param/" + key), &value);
        return value;
    }

private:
    wxFileConfig m_file;
};

// A fresh start of the window's world: private run folder, no settings file,
// an in-memory keyring, recorded message boxes.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveIfThere(SettingsPath());
        RemoveIfThere(wxGetHomeDir() + "/.pellavo2");
    }
    void TearDown() override
    {
        CloseWindow();
        RemoveIfThere(SettingsPath());
    }

    frmMain* OpenWindow()
    {
        CloseWindow();
        window = new frmMain(nullptr, ID_FRMMAIN, wxEmptyString, wxDefaultPosition, wxSize(700, 500),
                             wxDEFAULT_FRAME_STYLE);
        return window;
    }
    // Waits until the main window is gone (a close destroys it at idle
    // time) and then forgets it.
    bool WaitUntilWindowGone(int timeoutMs = 10000)
    {
        const bool gone = testsupport::RunLoopUntil(
            [] {
                wxTheApp->ProcessIdle();
                return wxWindow::FindWindowById(ID_FRMMAIN) == nullptr;
            },
            timeoutMs);
        if (gone) window = nullptr;
        return gone;
    }
    // Runs the shut-down sequence now.
    void CloseWindow()
    {
        if (!window) return;
        delete window;
        window = nullptr;
        if (wxTheApp) wxTheApp->ProcessPendingEvents();
    }

    ScopedLogCheck logCheck;
    testsupport::ScopedRunDir runDir;
    MemoryKeyring keyring;
    MessageBoxes boxes;
    frmMain* window = nullptr;
};

}  // namespace mainkit
