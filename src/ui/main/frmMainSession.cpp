// What the session keeps on disk and how it ends: the search result, the
// keyword history and the settings file are written when a search ends,
// when a setting form closes and when the window closes; a signal of the
// desktop session or the terminal closes the window as its close box does.
#include <cstdio>

#include <wx/app.h>
#include <wx/intl.h>

#include "core/ChildKeeper.h"
#include "core/EndSignals.h"
#include "core/SyncCancelScope.h"
#include "engine/CurlDownloader.h"
#include "engine/KeywordDB.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/ModalWindows.h"
#include "ui/main/AppStartup.h"
#include "ui/main/SettingsFile.h"
#include "ui/main/frmMain.h"

std::vector<WriteFailure> frmMain::SaveSessionFiles(bool passwords)
{
    std::vector<WriteFailure> failures;
    WriteFailure failure;
    if (!SaveSearchResult(&failure)) failures.push_back(failure);
    if (m_KeywordDB && !m_KeywordDB->Save(&failure)) failures.push_back(failure);
    if (SettingsFile::IsOpen()) {
        WriteSettingKeys();
        if (passwords) SavePasswords();
        if (!SettingsFile::Save(&failure)) failures.push_back(failure);
    }
    return failures;
}

void frmMain::TellUnwrittenFiles(const std::vector<WriteFailure>& failures, bool canAsk)
{
    if (failures.empty()) return;
    // A session that ends by a signal or without its window has no one to
    // answer a box, and a box would hold the end up.
    if (!canAsk || m_endedBySignal) {
        for (const WriteFailure& failure : failures) {
            const wxString line = failure.Describe();
            if (m_toldOnStderr.insert(line).second) std::fprintf(stderr, "%s\n", line.utf8_str().data());
        }
        return;
    }
    wxString text;
    for (const WriteFailure& failure : failures) text += (text.empty() ? "" : "\n") + failure.Describe();
    ShowMessageBox(text, _("Message"), wxOK | wxICON_WARNING | wxCENTRE, this);
}

void frmMain::SaveAfterSearch() { TellUnwrittenFiles(SaveSessionFiles(false)); }

void frmMain::SaveAfterSettingForm(bool passwords) { TellUnwrittenFiles(SaveSessionFiles(passwords)); }

void frmMain::EndSession()
{
    // Children end before the files are written, so none writes again.
    CancelRunningWork();
    const std::vector<WriteFailure> failures = SaveSessionFiles(true);
    // Once per close: a close asked for while the failures are told (a
    // signal, say) finds them written.
    m_sessionSaved = true;
    TellUnwrittenFiles(failures);
}

void frmMain::InstallEndSignals()
{
    EndSignals::Install([this](int) { OnEndSignal(); });
}

void frmMain::OnEndSignal()
{
    m_endedBySignal = true;
    if (IsBeingDeleted()) return;
    // A download run ends as any close ends it; the close goes on as the
    // close box's does once a search and the modal windows have given way.
    KeepEndingBySignal();
    Close(false);
    // The window goes at the toolkit's next idle step, which an idle window
    // would reach only at its next event (the browser-sync tick).
    wxWakeUpIdle();
}

void frmMain::KeepEndingBySignal()
{
    if (!m_endedBySignal) return;
    // A search under way ends as its Cancel ends it; a modal window as its
    // close box ends it, and none shows from now on.
    if (m_SearchDownloader) m_SearchDownloader->Cancel();
    SyncCancelScope::EndServedRuns();
    ModalWindows::EndAll();
}

void frmMain::EndOnLostDisplay()
{
    // Inside the display connection's I/O error handler: the connection is
    // gone, so nothing here may reach a control. What a search brought is
    // on disk already. Children end first, so none writes again.
    ChildKeeper::KillKeptGroups();
    CancelRunningWork();
    RemoveTempFilesAll();
    // The process ends with _exit: the lock's own release never runs.
    AppStartup::RemoveInstanceLockFile();
}
