#pragma once
// Helpers for window tests of the dialogs: pressing buttons, driving a modal
// loop, counting log messages and saving a screenshot for the docs.
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/log.h>

#include "TestSupport.h"

namespace dialogtest {

// Sends the button's click event as a user's click would.
inline void Click(wxWindow* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Shows the dialog modally and runs `inside` from within its modal loop;
// returns the ShowModal result. `inside` must end the loop.
inline int ShowModalAndDo(wxDialog* dialog, std::function<void()> inside)
{
    wxTheApp->CallAfter([inside] { inside(); });
    return dialog->ShowModal();
}

// Counts every log message while it is the active target.
class LogCounter : public wxLog {
public:
    LogCounter() : m_old(wxLog::SetActiveTarget(this)) {}
    ~LogCounter() override { wxLog::SetActiveTarget(m_old); }
    int Count() const { return m_count; }

protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++m_count; }

private:
    wxLog* m_old;
    int m_count = 0;
};

// True when the grid column is wide enough to show the text whole: as its
// label (in the label font, drawn 2 pixels inside the column) or as a cell
// (in the cell font, drawn 1 pixel inside).
inline bool ColumnShowsWhole(wxGrid* grid, int col, const wxString& text, bool asLabel)
{
    wxClientDC dc(grid);
    dc.SetFont(asLabel ? grid->GetLabelFont() : grid->GetDefaultCellFont());
    const int inset = asLabel ? 2 : 1;
    return dc.GetTextExtent(text).GetWidth() + 2 * inset <= grid->GetColSize(col);
}

// The folder screenshots go to: $STRIMORA_SCREENSHOT_DIR, else
// "screenshots" beside the run folder.
inline std::string ScreenshotDir()
{
    const char* dir = getenv("STRIMORA_SCREENSHOT_DIR");
    return dir && *dir ? dir : testsupport::RunDir() + "/../screenshots";
}

// Saves what the screen shows of the window as <dir>/<name>.png. The window
// must be shown; it is given time to paint first. Returns the file's path,
// or an empty string when it could not be written.
inline std::string SaveScreenshot(wxWindow* window, const std::string& name)
{
    window->Raise();
    window->Update();
    testsupport::RunLoopFor(400);
    const wxRect r = window->GetScreenRect();
    const std::string dir = ScreenshotDir();
    const std::string path = dir + "/" + name + ".png";
    const std::string cmd = "mkdir -p '" + dir + "' && import -window root -crop " +
                            std::to_string(r.width) + "x" + std::to_string(r.height) + "+" +
                            std::to_string(r.x) + "+" + std::to_string(r.y) + " +repage '" + path +
                            "' 2>/dev/null";
    if (system(cmd.c_str()) != 0 || !testsupport::FileExists(path)) return std::string();
    return path;
}

}  // namespace dialogtest
