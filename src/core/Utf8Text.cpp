/*
 * Reads a file as UTF-8 text, rewriting the file without its invalid bytes when any were dropped,
 * and makes every line end "\n".
 */
#include "core/Utf8Text.h"

#include "core/FileText.h"
#include "core/ReplaceFile.h"

bool GetUTF8Text(const wxString& path, wxString* text)
{
    text->clear();
    std::string bytes;
    if (!ReadFileBytes(path, &bytes)) return false;
    size_t dropped = 0;
    wxString decoded = DecodeUtf8(bytes.data(), bytes.size(), BadUtf8::Drop, &dropped);
    if (dropped > 0) WriteWorkingFile(path, EncodeUtf8(decoded), FileMode::ForNew(0666));

    // "\r\n" is replaced first, so a Windows line end becomes one "\n", not two.
    decoded.Replace("\r\n", "\n");
    decoded.Replace("\r", "\n");
    if (!decoded.empty() && !decoded.EndsWith("\n")) decoded += "\n";
    *text = decoded;
    return true;
}
