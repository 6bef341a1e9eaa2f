#pragma once
#include <cstddef>
#include <string>

#include <wx/arrstr.h>
#include <wx/string.h>

// Bytes from outside to valid text and valid text back to bytes. Every
// reader of a file or a page goes through here, so no character the toolkit
// cannot convert (a code point above U+10FFFF, a lone surrogate) ever
// reaches a control, a file name or a command line.

// What becomes of a byte sequence that is not UTF-8.
enum class BadUtf8 {
    Replace,  // one U+FFFD for each maximal invalid part
    Drop,     // nothing (as iconv -c does)
};

// Decodes size bytes of UTF-8 into out, which has room for size characters;
// returns the number of characters written. Overlong forms, surrogates,
// code points above U+10FFFF and cut-off sequences are invalid.
size_t DecodeUtf8Into(const char* data, size_t size, wchar_t* out, BadUtf8 bad, size_t* replaced = nullptr);
wxString DecodeUtf8(const char* data, size_t size, BadUtf8 bad, size_t* replaced = nullptr);

// The text of a file's bytes. A byte-order mark names UTF-8, UTF-16 or
// UTF-32 (either byte order) and is left out; without one the bytes are
// UTF-8. Whatever is not a Unicode scalar value becomes U+FFFD: invalid
// UTF-8, lone surrogates, code points above U+10FFFF, a cut-off last unit.
// replaced, when given, counts those replacements.
wxString DecodeFileText(const std::string& bytes, size_t* replaced = nullptr);

// The length of the byte-order mark the bytes begin with (0 when none).
size_t ByteOrderMarkLength(const std::string& bytes);

// True for a Unicode scalar value (not a surrogate, not above U+10FFFF).
inline bool IsScalarValue(unsigned long c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

// The text with every character that is not a scalar value made U+FFFD.
wxString ValidText(const wxString& text);

// Appends the text as UTF-8, NULs included; a character that is not a
// scalar value is written as U+FFFD.
void AppendUtf8(std::string& out, const wxString& text);
std::string EncodeUtf8(const wxString& text);

// The whole file; false when it cannot be opened or read.
bool ReadFileBytes(const wxString& path, std::string* bytes);

// A file's text as DecodeFileText gives it; false when it cannot be read.
bool ReadFileText(const wxString& path, wxString* text, size_t* replaced = nullptr);

// The lines of a text: "\n", "\r\n" and "\r" end a line; a last line
// without an end counts when it is not empty. "" has no lines, "\n" one
// empty line.
wxArrayString SplitLines(const wxString& text);
