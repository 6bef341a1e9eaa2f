// The settings file "~/.strimora2" as the program reads it: the bytes
// decoded, the lines made readable, then the toolkit's reader. Every group
// and entry is read, a key is written and the file written by the
// program's own writer as at exit, and the written file is read once more. The reader must take all of it without
// a failed assertion and without a warning, and take what it wrote whole.
#include <vector>

#include <wx/fileconf.h>
#include <wx/log.h>

#include "FuzzSupport.h"
#include "core/FileTextConv.h"
#include "core/SettingsFileConfig.h"
#include "ui/main/SettingsLines.h"

namespace {

// Counts what the toolkit logs as a warning or an error while it lives.
class Complaints : public wxLog {
public:
    Complaints() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~Complaints() override { wxLog::SetActiveTarget(m_previous); }
    Complaints(const Complaints&) = delete;
    Complaints& operator=(const Complaints&) = delete;

    size_t count = 0;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override
    {
        if (level > wxLOG_Warning) return;
        ++count;
        m_previous->LogRecord(level, message, info);
    }

private:
    wxLog* m_previous;
};

// The full names of every entry under the current path, found first and
// read after, so reading changes nothing while the groups are walked. A
// name with a "/" in it stays in the file but no key names it (a key's "/"
// separates groups), so it is not read.
void CollectEntries(wxFileConfig& config, const wxString& path, std::vector<wxString>* keys, int depth)
{
    if (depth > 32) return;
    config.SetPath(path.empty() ? wxString("/") : path);
    wxString name;
    long index = 0;
    for (bool more = config.GetFirstEntry(name, index); more; more = config.GetNextEntry(name, index))
        if (!name.Contains("/")) keys->push_back(path + "/" + name);
    std::vector<wxString> groups;
    for (bool more = config.GetFirstGroup(name, index); more; more = config.GetNextGroup(name, index))
        groups.push_back(path + "/" + name);
    for (const wxString& group : groups) CollectEntries(config, group, keys, depth + 1);
}

// Opens the file as the program does, reads every entry and gives what was
// read; writes a key when asked (the file is written when it closes).
std::vector<wxString> ReadSettings(const wxString& path, size_t* unreadable, bool write)
{
    SettingsFileConfig config(path, wxEmptyString, FileTextConv(unreadable, ReadableSettingsText));
    config.SetExpandEnvVars(false);
    std::vector<wxString> keys;
    CollectEntries(config, wxString(), &keys, 0);
    config.SetPath("/");
    std::vector<wxString> read;
    for (const wxString& key : keys) {
        wxString value;
        config.Read(key, &value);
        FUZZ_CHECK(fuzz::IsValidText(value));
        read.push_back(key + "=" + value);
    }
    wxString stored;
    config.Read("param/DestFolder", &stored);
    if (write) config.Write("param/Version", "1_3_3");
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartOnce();
    const wxString path = fuzz::WriteFile("home/.strimora2", data, size);
    Complaints complaints;
    size_t unreadable = 0;
    ReadSettings(path, &unreadable, true);
    FUZZ_CHECK(complaints.count == 0);
    // What was written back is read whole, and reads the same again.
    size_t again = 0;
    const std::vector<wxString> written = ReadSettings(path, &again, false);
    FUZZ_CHECK(complaints.count == 0);
    FUZZ_CHECK(again == 0);
    FUZZ_CHECK(ReadSettings(path, &again, false) == written);
    return 0;
}
