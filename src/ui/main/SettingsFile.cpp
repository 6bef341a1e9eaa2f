#include "ui/main/SettingsFile.h"

#include <sys/stat.h>

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include "core/Config.h"
#include "core/FileTextConv.h"
#include "core/SettingsFileConfig.h"
#include "ui/main/LoggedWarnings.h"
#include "ui/main/SettingsLines.h"

namespace SettingsFile {

namespace {
constexpr const char* kAppName = "strimora2";

size_t g_unreadable = 0;

}  // namespace

void Open()
{
    if (Config) return;
    g_unreadable = 0;
    // What the toolkit reports while it reads the files (lines it ignores,
    // a file it cannot open) is counted, not shown in a log box.
    LoggedWarnings problems;
    // Any bytes read as valid text, and lines the reader cannot take kept
    // as comments: a damaged file loses only what is damaged.
    auto* config = new SettingsFileConfig(LocalPath(), wxFileConfig::GetGlobalFileName(kAppName),
                                          FileTextConv(&g_unreadable, ReadableSettingsText));
    g_unreadable += problems.Count();
    config->SetExpandEnvVars(false);
    // The file holds mail addresses: readable by its owner only, also when
    // an older copy was created with a wider mode.
    wxString path = LocalPath();
    if (wxFileExists(path)) chmod(path.fn_str(), 0600);
    Config = config;
}

bool Save(WriteFailure* failure)
{
    if (!Config) return true;
    wxLogNull quiet;
    if (Config->Flush()) return true;
    auto* settings = dynamic_cast<SettingsFileConfig*>(Config);
    if (settings && failure) *failure = settings->LastFailure();
    return false;
}

void Close()
{
    wxLogNull quiet;
    // Its deletion writes what changed.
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
size_t UnreadableParts() { return g_unreadable; }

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
