#pragma once
#include <wx/string.h>

struct WriteFailure;

// The settings object Config: a SettingsFileConfig with the application name
// "strimora2", so the user's file is "~/.strimora2" (mode 0600); a
// system-wide file of that name supplies keys the user's file lacks. Text is
// written as UTF-8 and read as valid text whatever the bytes (a byte-order
// mark names the form; what is not valid becomes U+FFFD); environment
// variables in values are never expanded.
namespace SettingsFile {

// Creates Config. An unreadable file counts as empty; lines the toolkit
// cannot read are kept in the file (as comments where its reader would
// fail on them).
void Open();
// What the last Open could not read: characters that became U+FFFD and
// lines or files the toolkit reported.
size_t UnreadableParts();
// Writes the user's file now when its text changed since it was read or
// last written (SettingsFileConfig: a link stays a link, mode 0600). False,
// with *failure set when given, when it could not be written.
bool Save(WriteFailure* failure = nullptr);
// Deletes Config, which writes what changed; failures are not reported.
void Close();
bool IsOpen();

// The main window's hold on Config: Open() creates it, and it is closed
// when the scope goes; a scope that never opened closes nothing.
class Scope {
public:
    Scope() = default;
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    void Open();
    bool IsOwner() const { return m_owner; }

private:
    bool m_owner = false;
};

// The user's file.
wxString LocalPath();

// The stored text of key; empty when the key is missing.
wxString ReadText(const wxString& key);
bool Has(const wxString& key);
// The stored text, or fallback when the key is missing or empty.
wxString ReadOr(const wxString& key, const wxString& fallback);
void Write(const wxString& key, const wxString& value);

// The number the text starts with: its leading decimal digits, 0 when it
// has none ("3abc" is 3, "-1" and "" are 0).
long LeadingNumber(const wxString& text);

}  // namespace SettingsFile
