#include "convert/ReadTransCoding.h"

#include <fstream>
#include <iterator>
#include <string>

#include <wx/convauto.h>

namespace {

// Size of the buffers the table is read through; what does not fit is dropped.
constexpr unsigned short kBufferSize = 4096;

// The file's meaningful lines: decoded (UTF-8 unless a byte-order mark says
// otherwise), split at LF, CR LF or CR, trimmed at the right end only, with
// empty lines and ";" comments left out. An unreadable file has none.
std::vector<wxString> ReadProfileLines(const wchar_t* path)
{
    std::vector<wxString> lines;
    if (!path) return lines;
    std::ifstream in(wxString(path).fn_str(), std::ios::binary);
    if (!in) return lines;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return lines;
    wxString text(bytes.data(), wxConvAuto(), bytes.size());

    wxString line;
    auto finish = [&lines](wxString& current) {
        current.Trim(true);
        if (!current.empty() && current[0] != ';') lines.push_back(current);
        current.clear();
    };
    for (size_t i = 0; i < text.length(); ++i) {
        wxUniChar c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n') ++i;
            finish(line);
        } else {
            line += c;
        }
    }
    finish(line);
    return lines;
}

bool IsHeader(const wxString& line)
{
    return line.length() >= 2 && line[0] == '[' && line.Last() == ']';
}

wxString HeaderName(const wxString& line) { return line.Mid(1, line.length() - 2); }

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
    std::vector<wxString> names;
    for (const wxString& line : ReadProfileLines(path))
        if (IsHeader(line)) names.push_back(HeaderName(line));
    return CopyWithTerminators(names, buffer, size);
}

unsigned int ReadTransCoding::GetPrivateProfileSection(const wchar_t* sectionName, wchar_t* buffer,
                                                       unsigned short size, const wchar_t* path)
{
    if (!sectionName) return 0;
    const wxString wanted(sectionName);
    std::vector<wxString> body;
    bool inRun = false;
    for (const wxString& line : ReadProfileLines(path)) {
        if (IsHeader(line)) {
            inRun = HeaderName(line) == wanted;
        } else if (inRun) {
            body.push_back(line);
        }
    }
    return CopyWithTerminators(body, buffer, size);
}

void ReadTransCoding::ReadIniFile(const wxString& path)
{
    IniFileData.clear();
    const std::wstring widePath = path.ToStdWstring();
    std::vector<wchar_t> names(kBufferSize);
    unsigned int nameCount = GetPrivateProfileSectionNames(names.data(), kBufferSize, widePath.c_str());

    std::vector<wchar_t> lines(kBufferSize);
    for (const wxString& name : SplitTerminated(names.data(), nameCount)) {
        section map;
        const std::wstring wideName = name.ToStdWstring();
        unsigned int lineCount = GetPrivateProfileSection(wideName.c_str(), lines.data(), kBufferSize, widePath.c_str());
        for (const wxString& line : SplitTerminated(lines.data(), lineCount)) {
            int eq = line.Find('=');
            if (eq == wxNOT_FOUND)
                map[line] = wxString();
            else
                map[line.Left(eq)] = line.Mid(eq + 1);
        }
        IniFileData.push_back(std::move(map));
    }
}
