#pragma once
#include <cstddef>

#include <wx/log.h>

// Counts the warnings and errors the toolkit logs while it lives, instead of
// showing them; logging is on meanwhile, also inside a wxLogNull.
class LoggedWarnings : public wxLog {
public:
    LoggedWarnings() : m_wasEnabled(wxLog::EnableLogging(true)), m_previous(wxLog::SetActiveTarget(this)) {}
    ~LoggedWarnings() override
    {
        wxLog::SetActiveTarget(m_previous);
        wxLog::EnableLogging(m_wasEnabled);
    }
    LoggedWarnings(const LoggedWarnings&) = delete;
    LoggedWarnings& operator=(const LoggedWarnings&) = delete;

    size_t Count() const { return m_count; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning) ++m_count;
    }

private:
    bool m_wasEnabled;
    wxLog* m_previous;
    size_t m_count = 0;
};
