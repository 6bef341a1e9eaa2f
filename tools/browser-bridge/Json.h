#pragma once
// A small JSON reader for the browser's DevTools list: the whole grammar,
// with strings decoded to UTF-8 (escapes and surrogate pairs included).
#include <string>
#include <utility>
#include <vector>

namespace bridge {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;  // a string's UTF-8 text, or a number as written
    std::vector<JsonValue> items;                               // array
    std::vector<std::pair<std::string, JsonValue>> members;     // object, in order

    // The string member `name` of an object; nullptr when absent or not a string.
    const std::string* StringMember(const std::string& name) const;
};

// Parses a whole document (surrounding white space allowed). Returns false,
// leaving *out unspecified, for anything that is not valid JSON or nests
// deeper than a fixed limit. A lone surrogate escape and an invalid UTF-8
// byte inside a string become U+FFFD.
bool ParseJson(const std::string& document, JsonValue* out);

}  // namespace bridge
