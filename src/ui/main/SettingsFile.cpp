#include "ui/main/SettingsFile.h"

#include <sys/stat.h>

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include "core/Config.h"

namespace SettingsFile {

namespace {
constexpr const char* kAppName = "strimora2";
}

void Open()
{
    if (Config) return;
    wxLogNull quiet;
    auto* config = new wxFileConfig(kAppName, wxEmptyString, wxEmptyString, wxEmptyString,
                                    wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE, wxConvUTF8);
    config->SetExpandEnvVars(false);
    // The file holds mail addresses: readable by its owner only, also when
    // an older copy was created with a wider mode.
    config->SetUmask(0077);
    wxString path = LocalPath();
    if (wxFileExists(path)) chmod(path.fn_str(), 0600);
    Config = config;
}

void Close()
{
    wxLogNull quiet;
    delete Config;
    Config = nullptr;
}

bool IsOpen() { return Config != nullptr; }

Scope::~Scope()
{
    if (m_owner) Close();
}

void Scope::Open()
{
    SettingsFile::Open();
    m_owner = true;
}

wxString LocalPath() { return wxFileConfig::GetLocalFileName(kAppName); }

wxString ReadText(const wxString& key)
{
    wxString value;
    if (Config) Config->Read(key, &value);
    return value;
}

bool Has(const wxString& key) { return Config && Config->HasEntry(key); }

wxString ReadOr(const wxString& key, const wxString& fallback)
{
    wxString value = ReadText(key);
    return value.empty() ? fallback : value;
}

void Write(const wxString& key, const wxString& value)
{
    if (Config) Config->Write(key, value);
}

long LeadingNumber(const wxString& text)
{
    long value = 0;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9') break;
        if (value > 100000000L) break;  // far beyond every list; stays out of range
        value = value * 10 + static_cast<long>(c.GetValue() - '0');
    }
    return value;
}

}  // namespace SettingsFile
