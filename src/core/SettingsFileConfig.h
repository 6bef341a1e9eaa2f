#pragma once
#include <memory>

#include <wx/fileconf.h>

#include "core/FileFingerprint.h"
#include "core/WriteFailure.h"

// The settings object: a wxFileConfig whose user file is written as every
// stored file is (ReplaceFileBytes): whole, through a fresh side file
// renamed into place, synced, with mode 0600; a file that is a symbolic link
// (a dotfile manager's layout) stays a link and the file it names gets the
// settings. The toolkit's own writer, which renames its temporary file over
// the path and so turns a link into a plain file, never runs.
//
// The file is written only when its text differs from what it held when it
// was read or last written; a missing file counts as an empty one.
class SettingsFileConfig : public wxFileConfig {
public:
    // The user's file at localPath, and the system-wide file at globalPath
    // (none when empty) for the keys the user's lacks; conv reads and
    // writes the text.
    SettingsFileConfig(const wxString& localPath, const wxString& globalPath, const wxMBConv& conv);
    // Writes what changed; a failure then is not told.
    ~SettingsFileConfig() override;

    // Writes the user's file when its text changed. False when it could not
    // be written; LastFailure() then says why.
    bool Flush(bool currentOnly = false) override;
    // Forgets every setting and removes the user's file. A link stays: the
    // file it names goes.
    bool DeleteAll() override;

    const WriteFailure& LastFailure() const { return m_failure; }

private:
    std::string Text();

    std::unique_ptr<wxMBConv> m_conv;
    wxString m_path;
    FileFingerprint m_onDisk;
    WriteFailure m_failure;
};
