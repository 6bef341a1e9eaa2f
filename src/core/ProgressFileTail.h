#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include <wx/string.h>

// Follows a growing progress file (a tool's error output as the relay keeps
// it) and reads only what was added since the last read, so a read costs the
// same in the fourth hour of a transfer as in the first. Lines end at LF, CR
// or CR LF; the unfinished last line is kept until the rest of it arrives. A
// file that was truncated or replaced is read again from its beginning.
class ProgressFileTail {
public:
    explicit ProgressFileTail(const wxString& path) : m_path(path) {}

    // Reads the new bytes: the lines they complete go to newLines (without
    // their ends, as UTF-8 bytes). False when the file cannot be opened.
    // After a restart, newLines holds the lines of the new file only.
    bool ReadNew(std::vector<std::string>* newLines);

    // The unfinished last line read so far.
    const std::string& Pending() const { return m_pending; }
    // True when the last ReadNew found the file truncated or replaced.
    bool Restarted() const { return m_restarted; }
    // Forgets everything read: the next read starts at the beginning.
    void Reset();

private:
    wxString m_path;
    off_t m_offset = 0;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::string m_pending;
    // The last byte read was a CR: an LF right after it ends no new line.
    bool m_afterCr = false;
    bool m_restarted = false;
};
