#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <wx/string.h>

#include "core/ReplaceFile.h"
#include "core/WriteFailure.h"

// What a stored file holds as far as this process knows: the bytes it read
// or last wrote, kept as a length and a hash. A writer asks it first and
// skips a text that would not change the file, so an unchanged file is
// never written again (nor fails to be, in a folder the user cannot write).
class FileFingerprint {
public:
    // The file holds these bytes now.
    void Note(std::string_view bytes)
    {
        m_known = true;
        m_size = bytes.size();
        m_hash = std::hash<std::string_view>{}(bytes);
    }
    // Nothing is known of the file (it was not read, or is gone).
    void Forget() { m_known = false; }
    // True when the file is known to hold exactly these bytes.
    bool Holds(std::string_view bytes) const
    {
        return m_known && m_size == bytes.size() && m_hash == std::hash<std::string_view>{}(bytes);
    }
    // Writes the bytes to the file at path (ReplaceFileBytes) unless it
    // holds them already. False, with *failure set when given, when the
    // file could not be written.
    bool WriteUnlessHeld(const wxString& path, const std::string& bytes, FileMode mode, WriteFailure* failure);

private:
    bool m_known = false;
    size_t m_size = 0;
    size_t m_hash = 0;
};
