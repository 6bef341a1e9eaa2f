#pragma once
#include <wx/string.h>

// The running system's version: shown as "1.3.3" (or "1.3" when the third
// number is 0), sent to the update service as "1_3_3".
class AppVersion {
public:
    AppVersion(int major, int minor, int build) : m_major(major), m_minor(minor), m_build(build) {}

    // This build's version and build label, from the project version.
    static AppVersion Running();

    wxString GetString() const;
    wxString GetRegString() const;
    void SetBuildString(const wxString& label) { m_buildString = label; }
    const wxString& GetBuildString() const { return m_buildString; }

private:
    int m_major;
    int m_minor;
    int m_build;
    wxString m_buildString;
};
