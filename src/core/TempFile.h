#pragma once
#include <wx/string.h>

// The name of a temporary file "./temp/_tmp.<pid>_<n>.<ext>"; the file is
// removed when the object goes away. The counter never goes back, and a name
// that already exists is passed over.
class TempFile {
public:
    explicit TempFile(const wxString& ext);
    virtual ~TempFile();

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const wxString& GetValue() const { return m_path; }

    // Creates the file for this user only (O_CREAT|O_EXCL|O_NOFOLLOW, 0600)
    // and writes the bytes. Returns false when it cannot.
    bool CreatePrivate(const std::string& bytes = std::string());

    static int m_count;

private:
    wxString m_path;
};
