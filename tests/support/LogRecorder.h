#pragma once
// Keeps every log message instead of showing it in a dialog.
#include <vector>

#include <wx/log.h>
#include <wx/string.h>

namespace testsupport {

class LogRecorder : public wxLog {
public:
    std::vector<wxString> messages;

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        messages.push_back(message);
    }
};

}  // namespace testsupport
