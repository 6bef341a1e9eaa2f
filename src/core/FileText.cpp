/*
 * Turns outside bytes into wxString text that holds only Unicode scalar values, and turns text
 * back into UTF-8. File bytes pass through FindMark, which picks the form from a byte-order mark,
 * then through DecodeWide for UTF-16 and UTF-32 or through DecodeUtf8Into for UTF-8. Every path
 * puts U+FFFD in place of what is not valid and adds to the optional replaced counter. AppendUtf8
 * writes each character in one to four bytes. ReadFileText joins ReadFileBytes and DecodeFileText,
 * and SplitLines breaks text at any of the three line ends.
 */
#include "core/FileText.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

// The decoders store whole code points in single wchar_t elements, and AppendUtf8 reads one code
// point per wc_str element.
static_assert(sizeof(wchar_t) == 4, "text is held as UTF-32");

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

enum class Form { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// The byte count is explicit because several marks contain NUL bytes.
struct Mark {
    const char* bytes;
    size_t length;
    Form form;
};

// UTF-32LE before UTF-16LE: its mark begins with the other's.
const Mark kMarks[] = {
    {"\xEF\xBB\xBF", 3, Form::Utf8},         {"\xFF\xFE\x00\x00", 4, Form::Utf32LE},
    {"\x00\x00\xFE\xFF", 4, Form::Utf32BE},  {"\xFF\xFE", 2, Form::Utf16LE},
    {"\xFE\xFF", 2, Form::Utf16BE},
};

// Null when no mark matches, including input shorter than the mark tried.
const Mark* FindMark(const std::string& bytes)
{
    for (const Mark& mark : kMarks)
        if (bytes.size() >= mark.length && bytes.compare(0, mark.length, mark.bytes, mark.length) == 0) return &mark;
    return nullptr;
}

// The length of the UTF-8 sequence a lead byte opens and the range its
// second byte must lie in; 0 for a byte that opens none.
size_t SequenceLength(unsigned char lead, unsigned char* low, unsigned char* high)
{
    *low = 0x80;
    *high = 0xBF;
    // C0 and C1 are left out: they could only give overlong forms of values below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead == 0xE0) *low = 0xA0;       // no overlong forms
    else if (lead == 0xED) *high = 0x9F;  // no surrogates
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    // F0 needs a second byte of 90 or more, so four-byte forms start at U+10000.
    if (lead == 0xF0) *low = 0x90;
    else if (lead == 0xF4) *high = 0x8F;  // nothing above U+10FFFF
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    // Continuation bytes 80..BF, C0, C1 and F5..FF open nothing.
    return 0;
}

// The two bytes form a 16-bit unit in the given order; bytes 3D D8, little-endian, give 0xD83D.
unsigned long Unit16(const unsigned char* p, bool little) { return little ? p[0] | (p[1] << 8) : (p[0] << 8) | p[1]; }

unsigned long Unit32(const unsigned char* p, bool little)
{
    // The top byte is widened before it is shifted by 24, because an int promoted from 0x80 or
    // more would overflow there.
    return little ? p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned long>(p[3]) << 24)
                  : (static_cast<unsigned long>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Decodes UTF-16 or UTF-32 of one byte order after its mark.
wxString DecodeWide(const unsigned char* p, size_t size, size_t unit, bool little, size_t* replaced)
{
    std::wstring out;
    out.reserve(size / unit + 1);
    size_t bad = 0;
    // Every decoded value passes here, so out-of-range UTF-32 values and lone surrogates become
    // U+FFFD and are counted.
    auto add = [&](unsigned long c) {
        if (!IsScalarValue(c)) {
            c = kReplacement;
            ++bad;
        }
        out += static_cast<wchar_t>(c);
    };
    size_t i = 0;
    for (; i + unit <= size; i += unit) {
        if (unit == 4) {
            add(Unit32(p + i, little));
            continue;
        }
        unsigned long c = Unit16(p + i, little);
        // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 4 <= size) {
            const unsigned long low = Unit16(p + i + 2, little);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                // Skips the low unit; the loop's own step skips the high one.
                i += 2;
            }
        }
        add(c);  // a surrogate left alone here is a lone one
    }
    // 0xD800 is not a scalar value, so one to three trailing bytes add one counted U+FFFD.
    if (i < size) add(0xD800);  // a cut-off last unit
    // Added rather than assigned, so a caller can sum over several decodes.
    if (replaced) *replaced += bad;
    return wxString(out.data(), out.size());
}

}  // namespace

// Each step consumes at least one byte and writes at most one character, which is why out needs
// room for only size characters.
size_t DecodeUtf8Into(const char* data, size_t size, wchar_t* out, BadUtf8 bad, size_t* replaced)
{
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    size_t written = 0;
    size_t bads = 0;
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            out[written++] = lead;
            ++i;
            continue;
        }
        unsigned char low, high;
        const size_t length = SequenceLength(lead, &low, &high);
        // The valid prefix: a bad sequence is replaced as one piece up to
        // the first byte that cannot continue it.
        size_t taken = 1;
        if (length > 0) {
            // The second byte must lie in the lead's range, later ones in 80..BF. For E0 80 41, 80
            // is below A0, so E0 alone becomes one U+FFFD, 80 another, then 'A'.
            while (taken < length && i + taken < size) {
                const unsigned char next = s[i + taken];
                const bool fits = taken == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
                if (!fits) break;
                ++taken;
            }
        }
        if (length > 0 && taken == length) {
            // Keeps the lead's payload bits (5, 4 or 3); C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            unsigned long c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
            for (size_t k = 1; k < length; ++k) c = (c << 6) | (s[i + k] & 0x3F);
            out[written++] = static_cast<wchar_t>(c);
        } else {
            ++bads;
            // Drop writes nothing, but the sequence is still counted.
            if (bad == BadUtf8::Replace) out[written++] = kReplacement;
        }
        i += taken;
    }
    if (replaced) *replaced += bads;
    return written;
}

wxString DecodeUtf8(const char* data, size_t size, BadUtf8 bad, size_t* replaced)
{
    // The extra slot keeps the buffer non-empty when size is 0.
    std::vector<wchar_t> buffer(size + 1);
    const size_t n = DecodeUtf8Into(data, size, buffer.data(), bad, replaced);
    return wxString(buffer.data(), n);
}

size_t ByteOrderMarkLength(const std::string& bytes)
{
    const Mark* mark = FindMark(bytes);
    return mark ? mark->length : 0;
}

wxString DecodeFileText(const std::string& bytes, size_t* replaced)
{
    const Mark* mark = FindMark(bytes);
    const size_t skip = mark ? mark->length : 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + skip;
    const size_t size = bytes.size() - skip;
    // No mark is decoded the same way as a UTF-8 mark.
    switch (mark ? mark->form : Form::Utf8) {
    case Form::Utf16LE: return DecodeWide(p, size, 2, true, replaced);
    case Form::Utf16BE: return DecodeWide(p, size, 2, false, replaced);
    case Form::Utf32LE: return DecodeWide(p, size, 4, true, replaced);
    case Form::Utf32BE: return DecodeWide(p, size, 4, false, replaced);
    case Form::Utf8: break;
    }
    return DecodeUtf8(reinterpret_cast<const char*>(p), size, BadUtf8::Replace, replaced);
}

wxString ValidText(const wxString& text)
{
    for (wxUniChar c : text) {
        if (IsScalarValue(c.GetValue())) continue;
        // Rare: copy only when something must change.
        wxString out;
        out.reserve(text.length());
        for (wxUniChar d : text) out += IsScalarValue(d.GetValue()) ? d : wxUniChar(kReplacement);
        return out;
    }
    return text;
}

void AppendUtf8(std::string& out, const wxString& text)
{
    const wchar_t* p = text.wc_str();
    const size_t n = text.length();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = static_cast<uint32_t>(p[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (!IsScalarValue(c)) c = kReplacement;
        // U+00E9 takes this branch: C3, then the shared last byte A9.
        if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        // Every multi-byte form ends here with its lowest six bits.
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string EncodeUtf8(const wxString& text)
{
    std::string out;
    // The text's length is the exact size for ASCII and a lower bound otherwise.
    out.reserve(text.length());
    AppendUtf8(out, text);
    return out;
}

bool ReadFileBytes(const wxString& path, std::string* bytes)
{
    // Cleared first, so a failure leaves no bytes behind.
    bytes->clear();
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool ReadFileText(const wxString& path, wxString* text, size_t* replaced)
{
    // Cleared first, so an unreadable file leaves an empty text.
    text->clear();
    std::string bytes;
    if (!ReadFileBytes(path, &bytes)) return false;
    *text = DecodeFileText(bytes, replaced);
    return true;
}

wxArrayString SplitLines(const wxString& text)
{
    wxArrayString lines;
    const wchar_t* p = text.wc_str();
    const size_t n = text.length();
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != L'\n' && p[i] != L'\r') continue;
        lines.Add(wxString(p + start, i - start));
        // A "\r" directly before "\n" ends a single line, so "a\r\nb" gives "a" and "b" with no
        // empty line between.
        if (p[i] == L'\r' && i + 1 < n && p[i + 1] == L'\n') ++i;
        start = i + 1;
    }
    // A last line without an end is added only when it is not empty, so "a\n" gives one line.
    if (start < n) lines.Add(wxString(p + start, n - start));
    return lines;
}
