// The text helpers every reader leans on: UTF-8 cleaning, form encoding,
// shell quoting, safe titles and video ids. Each is run on the input read
// as UTF-8 and on the input read as raw 32-bit characters, and its promise
// is checked.
#include <cstring>

#include "FuzzSupport.h"
#include "core/OnigRegex.h"
#include "core/ShellQuote.h"
#include "core/TextHelpers.h"
#include "core/Utf8Text.h"
#include "engine/CurlDownloader.h"
#include "engine/SiteHosts.h"
#include "engine/VideoId.h"
#include "engine/WatchUrl.h"

namespace {

bool IsShellSpecial(wxUniChar c) { return c == '\\' || c == '"' || c == '$' || c == '`'; }

// Undoes EscapeForDoubleQuotes as the shell reads "...": false when a
// special character stands unescaped.
bool UnescapeDoubleQuoted(const wxString& escaped, wxString* out)
{
    out->clear();
    for (size_t i = 0; i < escaped.length(); ++i) {
        wxUniChar c = escaped[i];
        if (c == '\\') {
            if (i + 1 >= escaped.length() || !IsShellSpecial(escaped[i + 1])) return false;
            *out += escaped[++i];
        } else if (IsShellSpecial(c)) {
            return false;
        } else {
            *out += c;
        }
    }
    return true;
}

// Reads a word of single-quoted parts and \' as the shell does.
bool UnquoteSingle(const wxString& quoted, wxString* out)
{
    out->clear();
    size_t i = 0;
    while (i < quoted.length()) {
        if (quoted[i] == '\'') {
            size_t close = quoted.find('\'', i + 1);
            if (close == wxString::npos) return false;
            *out += quoted.substr(i + 1, close - i - 1);
            i = close + 1;
        } else if (quoted[i] == '\\' && i + 1 < quoted.length()) {
            *out += quoted[i + 1];
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

int HexValue(wxUniChar c)
{
    if (c >= '0' && c <= '9') return c.GetValue() - '0';
    if (c >= 'A' && c <= 'F') return c.GetValue() - 'A' + 10;
    return -1;
}

// Form decoding of URLEncode's output; false for a character it never writes.
bool FormDecode(const wxString& encoded, std::string* bytes)
{
    static const wxString kKept = "-_.!~*'()";
    bytes->clear();
    for (size_t i = 0; i < encoded.length(); ++i) {
        wxUniChar c = encoded[i];
        if (c == '+') {
            *bytes += ' ';
        } else if (c == '%') {
            if (i + 2 >= encoded.length()) return false;
            int hi = HexValue(encoded[i + 1]), lo = HexValue(encoded[i + 2]);
            if (hi < 0 || lo < 0) return false;
            *bytes += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                   kKept.Find(c) != wxNOT_FOUND) {
            *bytes += static_cast<char>(c.GetValue());
        } else {
            return false;
        }
    }
    return true;
}

void CheckText(const wxString& text, bool validUnicode)
{
    wxString back;
    FUZZ_CHECK(UnescapeDoubleQuoted(EscapeForDoubleQuotes(text), &back) && back == text);
    FUZZ_CHECK(UnquoteSingle(QuoteSingle(text), &back) && back == text);

    std::string decoded;
    FUZZ_CHECK(FormDecode(URLEncode(text), &decoded));
    if (validUnicode) {
        const wxScopedCharBuffer utf8 = text.utf8_str();
        FUZZ_CHECK(decoded == std::string(utf8.data(), utf8.length()));
    }

    const wxString title = CurlDownloader::ReplaceSafeVideoTitle(text);
    FUZZ_CHECK(title.length() == text.length());
    for (wxUniChar c : title) {
        FUZZ_CHECK(wxString(" \\/:*?\"<>|'").Find(c) == wxNOT_FOUND);
        FUZZ_CHECK(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0));
    }

    const wxString id = get_vid(text);
    FUZZ_CHECK(id.empty() || IsValidVideoId(id));
    IsWatchPageUrl(text);
    HostOfUrl(text);
    places_text(text, "<a>", "</a>");
    AddSep(text);
    RemoveSep(text);
    GetCommandNameFromPath(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartOnce();
    const std::string bytes = fuzz::Bytes(data, size);

    const std::string clean = DropInvalidUtf8(bytes);
    FUZZ_CHECK(clean.size() <= bytes.size());
    FUZZ_CHECK(DropInvalidUtf8(clean) == clean);
    const wxString text = DecodeUtf8Lossy(bytes);
    FUZZ_CHECK(clean.empty() || !text.empty());
    CheckText(text, true);

    // Every code point up to U+10FFFF, lone surrogates included. Values above
    // it cannot come from a reader once its text is made valid.
    std::wstring wide(size / 4, L'\0');
    for (size_t i = 0; i < wide.size(); ++i) {
        uint32_t v;
        memcpy(&v, data + 4 * i, 4);
        wide[i] = static_cast<wchar_t>(v % 0x110000);
    }
    CheckText(wxString(wide), false);

    const wxString path = fuzz::WriteFile("temp/_tmp.text.txt", data, size);
    wxString read;
    FUZZ_CHECK(GetUTF8Text(path, &read));
    FUZZ_CHECK(read.empty() || read.EndsWith("\n"));
    FUZZ_CHECK(read.Find('\r') == wxNOT_FOUND);
    return 0;
}
