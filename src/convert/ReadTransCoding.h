#pragma once
#include <map>
#include <vector>

#include <wx/string.h>

// The transcoding table "Transcoding.ini": one section per output format,
// addressed by position. Read once at construction, never written. Text
// that is not valid (by its byte-order mark, else UTF-8) becomes U+FFFD.
class ReadTransCoding {
public:
    // One section: key to value, exact keys.
    using section = std::map<wxString, wxString>;

    explicit ReadTransCoding(const wxString& path);
    virtual ~ReadTransCoding();

    // Number of sections (output formats).
    unsigned int Count() const;
    // The value of key in section index; "" when the section lacks the key
    // or index is not below Count().
    wxString GetValueString(unsigned int index, const wxString& key) const;

    // Characters of the file that could not be read and became U+FFFD.
    size_t UnreadableCharacters() const { return m_unreadable; }

    // Builds the section list from the file (called by the constructor):
    // the file is read and decoded once.
    void ReadIniFile(const wxString& path);

    // The names of every section, each followed by a NUL, in file order,
    // into a buffer of size characters. Returns the characters written.
    static unsigned int GetPrivateProfileSectionNames(wchar_t* buffer, unsigned short size, const wchar_t* path);
    // Every line of every section with that exact name, each followed by a
    // NUL, in file order. Returns the characters written.
    static unsigned int GetPrivateProfileSection(const wchar_t* sectionName, wchar_t* buffer, unsigned short size,
                                                 const wchar_t* path);

private:
    std::vector<section> IniFileData;
    size_t m_unreadable = 0;
};
