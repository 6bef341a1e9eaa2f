#include "convert/ReadTransCoding.h"

#include <string>

#include "core/FileText.h"

namespace {

// Size of the buffers the table is read through; what does not fit is dropped.
constexpr unsigned short kBufferSize = 4096;

// The file's meaningful lines: decoded (UTF-8 unless a byte-order mark says
// otherwise; what is not valid text becomes U+FFFD), split at LF, CR LF or
// CR, trimmed at the right end only, with empty lines and ";" comments left
// out. An unreadable file has none. unreadable counts the characters that
// became U+FFFD.
std::vector<wxString> ReadProfileLines(const wchar_t* path, size_t* unreadable)
{
    std::vector<wxString> lines;
    wxString text;
    if (!path || !ReadFileText(wxString(path), &text, unreadable)) return lines;
    for (wxString& line : SplitLines(text)) {
        line.Trim(true);
        if (!line.empty() && line[0] != ';') lines.push_back(std::move(line));
    }
    return lines;
}

bool IsHeader(const wxString& line)
{
    return line.length() >= 2 && line[0] == '[' && line.Last() == ']';
}

wxString HeaderName(const wxString& line) { return line.Mid(1, line.length() - 2); }

// The file read once: every header name in file order, and for each name
// the lines of all its runs in file order.
struct Profile {
    std::vector<wxString> names;
    std::map<wxString, std::vector<wxString>> bodies;
    size_t unreadable = 0;
};

Profile ReadProfile(const wchar_t* path)
{
    Profile profile;
    std::vector<wxString>* body = nullptr;
    for (wxString& line : ReadProfileLines(path, &profile.unreadable)) {
        if (IsHeader(line)) {
            profile.names.push_back(HeaderName(line));
            body = &profile.bodies[profile.names.back()];
        } else if (body) {
            body->push_back(std::move(line));
        }
    }
    return profile;
}

const std::vector<wxString>& BodyOf(const Profile& profile, const wxString& name)
{
    static const std::vector<wxString> kNone;
    auto it = profile.bodies.find(name);
    return it == profile.bodies.end() ? kNone : it->second;
}

// Copies each text with a NUL after it while the running total stays at or
// below size; the first text that does not fit ends the copy.
unsigned int CopyWithTerminators(const std::vector<wxString>& texts, wchar_t* buffer, unsigned short size)
{
    if (!buffer) return 0;
    unsigned int used = 0;
    for (const wxString& text : texts) {
        size_t need = text.length() + 1;
        if (used + need > size) break;
        for (wxUniChar c : text) buffer[used++] = static_cast<wchar_t>(c.GetValue());
        buffer[used++] = L'\0';
    }
    return used;
}

// Splits count characters of NUL-terminated texts back into texts.
std::vector<wxString> SplitTerminated(const wchar_t* buffer, unsigned int count)
{
    std::vector<wxString> texts;
    unsigned int start = 0;
    for (unsigned int i = 0; i < count; ++i) {
        if (buffer[i] != L'\0') continue;
        texts.emplace_back(buffer + start, i - start);
        start = i + 1;
    }
    return texts;
}

}  // namespace

ReadTransCoding::ReadTransCoding(const wxString& path) { ReadIniFile(path); }

ReadTransCoding::~ReadTransCoding() = default;

unsigned int ReadTransCoding::Count() const { return static_cast<unsigned int>(IniFileData.size()); }

wxString ReadTransCoding::GetValueString(unsigned int index, const wxString& key) const
{
    if (index >= IniFileData.size()) return wxString();
    const section& map = IniFileData[index];
    auto it = map.find(key);
    return it == map.end() ? wxString() : it->second;
}

unsigned int ReadTransCoding::GetPrivateProfileSectionNames(wchar_t* buffer, unsigned short size, const wchar_t* path)
{
    return CopyWithTerminators(ReadProfile(path).names, buffer, size);
}

unsigned int ReadTransCoding::GetPrivateProfileSection(const wchar_t* sectionName, wchar_t* buffer,
                                                       unsigned short size, const wchar_t* path)
{
    if (!sectionName) return 0;
    return CopyWithTerminators(BodyOf(ReadProfile(path), wxString(sectionName)), buffer, size);
}

void ReadTransCoding::ReadIniFile(const wxString& path)
{
    IniFileData.clear();
    // Read and decoded once; the names and lines then pass through buffers
    // of the fixed size, so the same is dropped as by the profile calls.
    const Profile profile = ReadProfile(path.ToStdWstring().c_str());
    m_unreadable = profile.unreadable;
    std::vector<wchar_t> names(kBufferSize);
    unsigned int nameCount = CopyWithTerminators(profile.names, names.data(), kBufferSize);

    std::vector<wchar_t> lines(kBufferSize);
    std::map<wxString, size_t> built;  // a repeated name gives the same section again
    for (const wxString& name : SplitTerminated(names.data(), nameCount)) {
        auto known = built.find(name);
        if (known != built.end()) {
            IniFileData.push_back(IniFileData[known->second]);
            continue;
        }
        section map;
        unsigned int lineCount = CopyWithTerminators(BodyOf(profile, name), lines.data(), kBufferSize);
        for (const wxString& line : SplitTerminated(lines.data(), lineCount)) {
            int eq = line.Find('=');
            if (eq == wxNOT_FOUND)
                map[line] = wxString();
            else
                map[line.Left(eq)] = line.Mid(eq + 1);
        }
        built[name] = IniFileData.size();
        IniFileData.push_back(std::move(map));
    }
}
