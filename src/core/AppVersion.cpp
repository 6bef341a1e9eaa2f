/*
 * Formats a three-part version for display, where a zero third part is dropped, and with
 * underscores for the update service.
 */
#include "core/AppVersion.h"

#include "core/BuildVersion.h"

AppVersion AppVersion::Running()
{
    AppVersion version(BuildVersion::kMajor, BuildVersion::kMinor, BuildVersion::kPatch);
    version.SetBuildString(BuildVersion::kBuildLabel);
    return version;
}

wxString AppVersion::GetString() const
{
    // For 1.3.0 this gives "1.3", while GetRegString gives "1_3_0".
    if (m_build == 0) return wxString::Format("%d.%d", m_major, m_minor);
    return wxString::Format("%d.%d.%d", m_major, m_minor, m_build);
}

wxString AppVersion::GetRegString() const
{
    return wxString::Format("%d_%d_%d", m_major, m_minor, m_build);
}
