#include "core/TextHelpers.h"

#include <ctime>

#include <wx/filename.h>

#include "core/OnigRegex.h"

wxString URLEncode(const wxString& text)
{
    static const wxString kKept = "-_.!~*'()";
    wxString out;
    for (wxUniChar c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || kKept.Find(c) != wxNOT_FOUND) {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            const wxString one(c);
            const wxCharBuffer utf8 = one.utf8_str();
            for (size_t i = 0; i < utf8.length(); ++i)
                out += wxString::Format("%%%02X", static_cast<unsigned>(static_cast<unsigned char>(utf8.data()[i])));
        }
    }
    return out;
}

wxString get_time_string()
{
    time_t now = time(nullptr);
    struct tm local;
    if (now == static_cast<time_t>(-1) || !localtime_r(&now, &local)) return "0000_00_00_00_00_00";
    return wxString::Format("%04d_%02d_%02d_%02d_%02d_%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                            local.tm_hour, local.tm_min, local.tm_sec);
}

namespace {

// The decimal number at pos, read up to the first non-digit; 0 when none.
int NumberAt(const wxString& text, size_t pos)
{
    int value = 0;
    for (size_t i = pos; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<int>(text[i].GetValue() - '0');
    return value;
}

}  // namespace

wxString TimeString2UnixTime(const wxString& date)
{
    struct tm local = {};
    local.tm_year = 2000 + NumberAt(date, 0) - 1900;
    local.tm_mon = NumberAt(date, 3) - 1;
    local.tm_mday = NumberAt(date, 6);
    local.tm_isdst = -1;  // daylight saving left to the system
    return wxString::Format("%lld", static_cast<long long>(mktime(&local)));
}

wxString JaSecond2Second(const wxString& length)
{
    wxArrayString groups;
    int pos = 0;
    long minutes = 0, seconds = 0;
    if (OnigRegMatches("([0-9]+).*?([0-9]+)", length, &groups, &pos) == 0) {
        groups[1].ToLong(&minutes);
        groups[2].ToLong(&seconds);
    }
    return wxString::Format("%ld", minutes * 60 + seconds);
}

wxString AddSep(const wxString& path)
{
    return path.EndsWith("/") ? path : path + "/";
}

wxString RemoveSep(const wxString& path)
{
    return path.EndsWith("/") ? path.Left(path.length() - 1) : path;
}

wxString GetCommandNameFromPath(const wxString& command)
{
    wxString first = command.BeforeFirst(' ');
    return wxFileName(first).GetName();
}

namespace {

// Length of the valid UTF-8 sequence at i, or 0 when it is not valid.
size_t ValidSequenceLength(const std::string& s, size_t i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    size_t len;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) { len = 3; lo = 0xA0; }
    else if (c >= 0xE1 && c <= 0xEC) len = 3;
    else if (c == 0xED) { len = 3; hi = 0x9F; }  // no surrogates
    else if (c >= 0xEE && c <= 0xEF) len = 3;
    else if (c == 0xF0) { len = 4; lo = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else if (c == 0xF4) { len = 4; hi = 0x8F; }
    else return 0;
    if (i + len > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (size_t k = 2; k < len; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return len;
}

}  // namespace

std::string DropInvalidUtf8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        size_t len = ValidSequenceLength(bytes, i);
        if (len == 0) {
            ++i;
            continue;
        }
        out.append(bytes, i, len);
        i += len;
    }
    return out;
}

wxString DecodeUtf8Lossy(const std::string& bytes)
{
    std::string clean = DropInvalidUtf8(bytes);
    return wxString::FromUTF8(clean.data(), clean.size());
}
