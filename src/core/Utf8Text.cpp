#include "core/Utf8Text.h"

#include <cstdio>
#include <fstream>

#include "core/FileText.h"

namespace {

// Puts the cleaned bytes in place of the file, through a file beside it.
void ReplaceFile(const wxString& path, const std::string& bytes)
{
    std::string target = path.fn_str().data();
    std::string temp = target + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return;
        }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) std::remove(temp.c_str());
}

}  // namespace

bool GetUTF8Text(const wxString& path, wxString* text)
{
    text->clear();
    std::string bytes;
    if (!ReadFileBytes(path, &bytes)) return false;
    size_t dropped = 0;
    wxString decoded = DecodeUtf8(bytes.data(), bytes.size(), BadUtf8::Drop, &dropped);
    if (dropped > 0) ReplaceFile(path, EncodeUtf8(decoded));

    decoded.Replace("\r\n", "\n");
    decoded.Replace("\r", "\n");
    if (!decoded.empty() && !decoded.EndsWith("\n")) decoded += "\n";
    *text = decoded;
    return true;
}
