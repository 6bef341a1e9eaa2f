/*
 * Picks the browser's front document out of a DevTools list reply. The JSON is parsed, and the
 * entries are scanned in order for the first one of type "page". That entry's URL is checked for
 * control characters, and its title is unescaped from HTML entities and then flattened to one
 * line.
 */
#include "FrontDocument.h"

#include <string>

#include "Json.h"

namespace bridge {

namespace {

// C0 controls and DEL only; bytes of 0x80 and up pass, so multi-byte UTF-8 is left whole.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool HasControl(const std::string& text)
{
    for (unsigned char c : text)
        if (IsControl(c)) return true;
    return false;
}

// The browser lists titles HTML-escaped (& < > " ' as entities); this
// undoes exactly that, in one pass, so "&amp;lt;" stays "&lt;".
std::string UnescapeListedTitle(const std::string& title)
{
    static const struct {
        const char* entity;
        char plain;
    } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&#x27;", '\''}};
    std::string out;
    out.reserve(title.size());
    for (size_t i = 0; i < title.size();) {
        bool replaced = false;
        if (title[i] == '&') {
            for (const auto& e : kEntities) {
                size_t n = std::char_traits<char>::length(e.entity);
                // compare clamps to the end of the title, so an entity cut off by the end of the
                // string does not match, and its '&' is copied as is.
                if (title.compare(i, n, e.entity) == 0) {
                    out.push_back(e.plain);
                    i += n;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out.push_back(title[i++]);
    }
    return out;
}

std::string OneLine(std::string text)
{
    for (char& c : text)
        if (IsControl(static_cast<unsigned char>(c))) c = ' ';
    return text;
}

}  // namespace

bool FrontDocumentFromList(const std::string& listJson, Document* out)
{
    JsonValue list;
    if (!ParseJson(listJson, &list) || list.kind != JsonValue::Kind::Array) return false;
    for (const JsonValue& entry : list.items) {
        const std::string* type = entry.StringMember("type");
        if (!type || *type != "page") continue;
        const std::string* url = entry.StringMember("url");
        // Only the first page counts: a bad URL there fails the call without trying later pages,
        // and *out is left untouched.
        if (!url || url->empty() || HasControl(*url)) return false;
        const std::string* title = entry.StringMember("title");
        out->url = *url;
        out->title = title ? OneLine(UnescapeListedTitle(*title)) : std::string();
        return true;
    }
    return false;
}

}  // namespace bridge
