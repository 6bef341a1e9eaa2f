#pragma once
#include <wx/string.h>

// Decodes the character references of a text taken from a page or a feed,
// for showing it or making a file name of it: "&amp;", "&lt;", "&gt;",
// "&quot;", "&apos;" and the numeric forms "&#39;" and "&#x27;". One pass:
// "&amp;lt;" gives "&lt;". A numeric reference to no character (0, a
// surrogate, above U+10FFFF) gives U+FFFD; anything that is not a complete
// reference ("&", "&foo;", "&#;", "&#12" without ";") stays as it stands.
wxString DecodeCharacterReferences(const wxString& text);
