#pragma once
// Seeded generators of what the stores must survive: texts made of the
// characters that break files (NUL, CR, LF, quotes, commas, U+FEFF, wide
// characters) and raw bytes with byte-order marks and invalid sequences.
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include <wx/string.h>

namespace hostile {

class Generator {
public:
    explicit Generator(uint32_t seed) : m_rng(seed) {}

    int Below(int n) { return static_cast<int>(m_rng() % static_cast<uint32_t>(n)); }

    // A text of up to maxLength characters. Line ends only when asked.
    wxString Text(int maxLength, bool lineEnds)
    {
        static const wchar_t kSpecial[] = {L'\0', L'"', L',', L'"', L' ', L'\t', 0xFEFF, 0xFFFD, 0x3000,
                                           0x65E5, 0x1F3AC, 0x7F, L'\\', L'$', L'`', L'\''};
        wxString text;
        const int length = Below(maxLength + 1);
        for (int i = 0; i < length; ++i) {
            const int kind = Below(10);
            if (kind < 4) {
                text += static_cast<wchar_t>('a' + Below(26));
            } else if (kind < 8) {
                text += kSpecial[Below(sizeof(kSpecial) / sizeof(kSpecial[0]))];
            } else if (kind == 8) {
                text += lineEnds ? (Below(2) ? L'\r' : L'\n') : L'x';
            } else {
                text += ScalarValue();
            }
        }
        return text;
    }

    // Any Unicode scalar value.
    wchar_t ScalarValue()
    {
        for (;;) {
            const uint32_t c = m_rng() % 0x110000;
            if (c < 0xD800 || c > 0xDFFF) return static_cast<wchar_t>(c);
        }
    }

    // Bytes of a damaged text file: sometimes a byte-order mark, then UTF-8
    // pieces, invalid sequences and plain noise.
    std::string Bytes(int maxPieces)
    {
        static const char* const kMarks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "\xFF\xFE\0\0", "\0\0\xFE\xFF"};
        static const size_t kMarkLengths[] = {3, 2, 2, 4, 4};
        static const std::string kPieces[] = {
            "\n", "\r\n", "\r", "\"", ",", "\"\",\"", std::string(1, '\0'), "\xEF\xBB\xBF",
            "\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x8E\xAC",       // valid
            "\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",  // invalid, surrogate, above U+10FFFF
            "\xE6\x97", "\x80\x80",                                  // cut short, stray
        };
        std::string bytes;
        const int mark = Below(8);
        if (mark < 5) bytes.append(kMarks[mark], kMarkLengths[mark]);
        const int pieces = Below(maxPieces + 1);
        for (int i = 0; i < pieces; ++i) {
            const int kind = Below(4);
            if (kind == 0) {
                bytes += static_cast<char>(m_rng() & 0xFF);
            } else if (kind == 1) {
                bytes += static_cast<char>('a' + Below(26));
            } else {
                bytes += kPieces[Below(sizeof(kPieces) / sizeof(kPieces[0]))];
            }
        }
        return bytes;
    }

private:
    std::mt19937 m_rng;
};

// A text shown so that a failure can be read: every character as U+XXXX.
inline std::string Shown(const wxString& text)
{
    std::string out;
    for (wxUniChar c : text) {
        char buf[16];
        std::snprintf(buf, sizeof(buf), "U+%04X ", static_cast<unsigned>(c.GetValue()));
        out += buf;
    }
    return out;
}

}  // namespace hostile
