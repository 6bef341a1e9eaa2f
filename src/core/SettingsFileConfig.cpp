#include "core/SettingsFileConfig.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <wx/log.h>
#include <wx/mstream.h>

#include "core/FileText.h"

namespace {

// The settings hold mail addresses: readable by their owner only.
constexpr unsigned kFileMode = 0600;

}  // namespace

SettingsFileConfig::SettingsFileConfig(const wxString& localPath, const wxString& globalPath, const wxMBConv& conv)
    : wxFileConfig(wxEmptyString, wxEmptyString, localPath, globalPath,
                   wxCONFIG_USE_LOCAL_FILE | (globalPath.empty() ? 0 : wxCONFIG_USE_GLOBAL_FILE), conv),
      m_conv(conv.Clone()),
      m_path(localPath)
{
    std::string bytes;
    m_onDisk.Note(ReadFileBytes(m_path, &bytes) ? bytes : std::string());
}

SettingsFileConfig::~SettingsFileConfig()
{
    // Before the toolkit's destructor, which would flush with its own writer.
    Flush();
}

std::string SettingsFileConfig::Text()
{
    wxMemoryOutputStream out;
    {
        wxLogNull quiet;
        Save(out, *m_conv);
    }
    const wxStreamBuffer* buffer = out.GetOutputStreamBuffer();
    return std::string(static_cast<const char*>(buffer->GetBufferStart()), buffer->GetIntPosition());
}

bool SettingsFileConfig::Flush(bool)
{
    // Saving to the stream also marks the settings as written, so the
    // toolkit's writer finds nothing to do.
    return m_onDisk.WriteUnlessHeld(m_path, Text(), FileMode::Exactly(kFileMode), &m_failure);
}

bool SettingsFileConfig::DeleteAll()
{
    // A link stays: the file it names goes, and the toolkit then finds no
    // file behind the link and leaves the link alone.
    struct stat st;
    char target[PATH_MAX];
    if (lstat(m_path.fn_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(m_path.fn_str(), target) &&
        unlink(target) != 0)
        return false;
    m_onDisk.Note(std::string());
    return wxFileConfig::DeleteAll();
}
