/*
 * Parses JSON text into a JsonValue tree with a recursive-descent Parser that walks the input with
 * one shared position, m_pos. Value looks at the next character and hands off to Object, Array,
 * String, the literals or Number. Each of these consumes its own text and leaves m_pos just past
 * it, while a depth argument tracks nesting. Strings are decoded as they are read: escapes through
 * UnicodeEscape and other bytes through RawCharacter, both writing UTF-8 through AppendUtf8.
 * StringMember then gives callers typed access to an object's members.
 */
#include "Json.h"

#include <cstdint>

namespace bridge {

namespace {

constexpr int kMaxDepth = 200;
constexpr uint32_t kReplacement = 0xFFFD;

void AppendUtf8(uint32_t cp, std::string* out)
{
    // Example: U+00E9 takes the two-byte branch and becomes 0xC3 0xA9. Callers pass at most
    // 0x10FFFF, so four bytes is the largest form.
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

class Parser {
public:
    explicit Parser(const std::string& s) : m_s(s) {}

    bool Document(JsonValue* out)
    {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        // Anything after the value other than white space makes the whole document fail.
        return m_pos == m_s.size();
    }

private:
    bool AtEnd() const { return m_pos >= m_s.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_s[m_pos]; }

    void SkipSpace()
    {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++m_pos;
    }

    bool Literal(const char* word)
    {
        for (const char* p = word; *p; ++p, ++m_pos)
            if (AtEnd() || m_s[m_pos] != *p) return false;
        return true;
    }

    bool Value(JsonValue* out, int depth)
    {
        // Depth counts containers from 0 at the top, so values nested more than 200 levels deep
        // are refused and the recursion stays bounded.
        if (depth > kMaxDepth) return false;
        switch (Peek()) {
        case '{': return Object(out, depth);
        case '[': return Array(out, depth);
        case '"': out->kind = JsonValue::Kind::String; return String(&out->text);
        case 't': out->kind = JsonValue::Kind::Bool; out->boolean = true; return Literal("true");
        case 'f': out->kind = JsonValue::Kind::Bool; out->boolean = false; return Literal("false");
        case 'n': out->kind = JsonValue::Kind::Null; return Literal("null");
        // Every other character, including the '\0' that Peek gives at the end, goes to Number,
        // which fails on anything that does not start a number.
        default: out->kind = JsonValue::Kind::Number; return Number(&out->text);
        }
    }

    bool Object(JsonValue* out, int depth)
    {
        out->kind = JsonValue::Kind::Object;
        ++m_pos;  // '{'
        SkipSpace();
        if (Peek() == '}') {
            ++m_pos;
            return true;
        }
        for (;;) {
            SkipSpace();
            std::string name;
            // Members are kept in order, and duplicate names are all kept; StringMember looks only
            // at the first.
            if (Peek() != '"' || !String(&name)) return false;
            SkipSpace();
            if (Peek() != ':') return false;
            ++m_pos;
            SkipSpace();
            JsonValue member;
            if (!Value(&member, depth + 1)) return false;
            out->members.emplace_back(std::move(name), std::move(member));
            SkipSpace();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() != '}') return false;
            ++m_pos;
            return true;
        }
    }

    bool Array(JsonValue* out, int depth)
    {
        out->kind = JsonValue::Kind::Array;
        ++m_pos;  // '['
        SkipSpace();
        if (Peek() == ']') {
            ++m_pos;
            return true;
        }
        for (;;) {
            SkipSpace();
            JsonValue item;
            if (!Value(&item, depth + 1)) return false;
            out->items.push_back(std::move(item));
            SkipSpace();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() != ']') return false;
            ++m_pos;
            return true;
        }
    }

    bool Digits()
    {
        size_t start = m_pos;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++m_pos;
        return m_pos > start;
    }

    bool Number(std::string* out)
    {
        size_t start = m_pos;
        if (Peek() == '-') ++m_pos;
        // A leading 0 takes no more digits here, so "01" stops after the 0, and the caller then
        // fails on the stray 1.
        if (Peek() == '0') {
            ++m_pos;
        } else if (!Digits()) {
            return false;
        }
        if (Peek() == '.') {
            ++m_pos;
            if (!Digits()) return false;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_pos;
            if (Peek() == '+' || Peek() == '-') ++m_pos;
            if (!Digits()) return false;
        }
        *out = m_s.substr(start, m_pos - start);
        return true;
    }

    bool Hex4(uint32_t* unit)
    {
        if (m_pos + 4 > m_s.size()) return false;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = m_s[m_pos++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<uint32_t>(c - 'A' + 10);
            else return false;
        }
        *unit = v;
        return true;
    }

    // After "\u": one code point, joining a surrogate pair when one follows.
    bool UnicodeEscape(std::string* out)
    {
        uint32_t unit;
        if (!Hex4(&unit)) return false;
        if (IsHighSurrogate(unit) && m_s.compare(m_pos, 2, "\\u") == 0) {
            size_t save = m_pos;
            m_pos += 2;
            uint32_t low;
            if (!Hex4(&low)) return false;
            if (IsLowSurrogate(low)) {
                AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
                return true;
            }
            m_pos = save;  // the next escape stands on its own
        }
        AppendUtf8(IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kReplacement : unit, out);
        return true;
    }

    // Length of the continuation of a UTF-8 lead byte; -1 for a byte that
    // cannot lead a sequence.
    static int ContinuationCount(unsigned char c)
    {
        if (c < 0x80) return 0;
        if (c >= 0xC2 && c <= 0xDF) return 1;
        if (c >= 0xE0 && c <= 0xEF) return 2;
        if (c >= 0xF0 && c <= 0xF4) return 3;
        return -1;
    }

    // One UTF-8 sequence copied through; an invalid one becomes U+FFFD.
    void RawCharacter(std::string* out)
    {
        unsigned char lead = static_cast<unsigned char>(m_s[m_pos]);
        int extra = ContinuationCount(lead);
        // The last continuation byte must lie inside the string. A sequence cut off by the end, or
        // a byte that cannot lead, becomes one U+FFFD, and only one byte is consumed.
        if (extra < 0 || m_pos + static_cast<size_t>(extra) >= m_s.size()) {
            ++m_pos;
            AppendUtf8(kReplacement, out);
            return;
        }
        static const unsigned char kLeadMask[] = {0x7F, 0x1F, 0x0F, 0x07};
        uint32_t cp = lead & kLeadMask[extra];
        for (int i = 1; i <= extra; ++i) {
            unsigned char d = static_cast<unsigned char>(m_s[m_pos + static_cast<size_t>(i)]);
            // Only the lead byte is consumed, so a quote or backslash that broke the sequence is
            // still read as itself.
            if ((d & 0xC0) != 0x80) {
                ++m_pos;
                AppendUtf8(kReplacement, out);
                return;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        // Two-byte overlongs are already refused by the 0xC2 lead minimum. These tests catch the
        // three- and four-byte ones, and cp > 0x10FFFF catches an F4 lead with too high a
        // continuation byte.
        bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        bool invalid = overlong || cp > 0x10FFFF || IsHighSurrogate(cp) || IsLowSurrogate(cp);
        m_pos += static_cast<size_t>(extra) + 1;
        AppendUtf8(invalid ? kReplacement : cp, out);
    }

    bool String(std::string* out)
    {
        out->clear();
        ++m_pos;  // opening quote
        while (!AtEnd()) {
            char c = m_s[m_pos];
            if (c == '"') {
                ++m_pos;
                return true;
            }
            // Checked before RawCharacter, which would otherwise copy such a byte through.
            if (static_cast<unsigned char>(c) < 0x20) return false;  // raw control characters are not JSON
            if (c != '\\') {
                RawCharacter(out);
                continue;
            }
            ++m_pos;
            if (AtEnd()) return false;
            char e = m_s[m_pos++];
            switch (e) {
            case '"': out->push_back('"'); break;
            case '\\': out->push_back('\\'); break;
            case '/': out->push_back('/'); break;
            case 'b': out->push_back('\b'); break;
            case 'f': out->push_back('\f'); break;
            case 'n': out->push_back('\n'); break;
            case 'r': out->push_back('\r'); break;
            case 't': out->push_back('\t'); break;
            case 'u':
                if (!UnicodeEscape(out)) return false;
                break;
            default: return false;
            }
        }
        // Reaching the end before the closing quote means the string is unterminated.
        return false;
    }

    const std::string& m_s;
    size_t m_pos = 0;
};

}  // namespace

const std::string* JsonValue::StringMember(const std::string& name) const
{
    if (kind != Kind::Object) return nullptr;
    for (const auto& m : members)
        if (m.first == name) return m.second.kind == Kind::String ? &m.second.text : nullptr;
    return nullptr;
}

bool ParseJson(const std::string& document, JsonValue* out)
{
    *out = JsonValue();
    return Parser(document).Document(out);
}

}  // namespace bridge
