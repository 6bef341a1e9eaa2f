#pragma once
// The browser's front document, as its DevTools list gives it.
#include <string>

namespace bridge {

struct Document {
    std::string url;    // UTF-8
    std::string title;  // UTF-8, one line
};

// The first entry of type "page" in a /json/list reply. False when the reply
// is not a JSON array, holds no page, or the page's URL is empty or holds a
// control character. The list gives titles HTML-escaped: the entities
// &amp; &lt; &gt; &quot; &#39; are turned back into their characters, and
// control characters become blanks, so the title is one line.
bool FrontDocumentFromList(const std::string& listJson, Document* out);

}  // namespace bridge
