/*
 * Decodes character references in one left-to-right pass. At each "&" the text is tried as a
 * numeric reference or against the named table; on a match the decoded character is copied and the
 * whole reference skipped, otherwise the "&" is copied and the scan moves on.
 */
#include "core/CharacterReferences.h"

namespace {

struct NamedReference {
    const char* name;
    wxUniChar character;
};

const NamedReference kNamed[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
};

constexpr unsigned long kReplacement = 0xFFFD;
constexpr unsigned long kLastCodePoint = 0x10FFFF;
// Longer digit runs name no character; reading stops there.
constexpr size_t kMaxDigits = 8;

bool IsDigitOf(wxUniChar c, int base)
{
    if (c >= '0' && c <= '9') return true;
    return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

unsigned DigitValue(wxUniChar c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

bool NamesACharacter(unsigned long code)
{
    return code != 0 && code <= kLastCodePoint && !(code >= 0xD800 && code <= 0xDFFF);
}

// The reference that starts with "&#" at `at`: its character and its
// length, or false when the text there is no complete numeric reference.
bool ReadNumeric(const wxString& text, size_t at, wxUniChar* character, size_t* length)
{
    size_t pos = at + 2;
    int base = 10;
    if (pos < text.length() && (text[pos] == 'x' || text[pos] == 'X')) {
        base = 16;
        ++pos;
    }
    const size_t digitsStart = pos;
    unsigned long code = 0;
    bool tooLong = false;
    while (pos < text.length() && IsDigitOf(text[pos], base)) {
        // Digits after the eighth are still read, so the whole run is skipped, but they are not
        // added to code, which keeps it from overflowing; "&#000000065;" has nine digits and so
        // gives U+FFFD.
        if (pos - digitsStart >= kMaxDigits) tooLong = true;
        else code = code * base + DigitValue(text[pos]);
        ++pos;
    }
    // No digits ("&#;", "&#x;"), a digit run that reaches the end of the text, or anything but ";"
    // after the digits means no reference. For "&#65;" at 0, pos stops on ";" at 4, so it gives
    // 'A' with length 5.
    if (pos == digitsStart || pos >= text.length() || text[pos] != ';') return false;
    *character = !tooLong && NamesACharacter(code) ? wxUniChar(code) : wxUniChar(kReplacement);
    *length = pos + 1 - at;
    return true;
}

// The named reference that starts with "&" at `at`.
bool ReadNamed(const wxString& text, size_t at, wxUniChar* character, size_t* length)
{
    for (const NamedReference& named : kNamed) {
        const wxString reference = wxString("&") + named.name + ";";
        // Each name is matched with its "&" and ";", so "&amp" without ";" or "&ampx" stays as it
        // stands.
        if (text.compare(at, reference.length(), reference) == 0) {
            *character = named.character;
            *length = reference.length();
            return true;
        }
    }
    return false;
}

}  // namespace

wxString DecodeCharacterReferences(const wxString& text)
{
    // Text without "&" is returned as it is, with no copy built.
    if (text.find('&') == wxString::npos) return text;
    wxString out;
    out.reserve(text.length());
    for (size_t i = 0; i < text.length();) {
        wxUniChar character;
        size_t length = 0;
        const bool reference = text[i] == '&' && (i + 1 < text.length() && text[i + 1] == '#'
                                                     ? ReadNumeric(text, i, &character, &length)
                                                     : ReadNamed(text, i, &character, &length));
        if (reference) {
            out += character;
            i += length;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}
