#include "core/Utf8Text.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/TextHelpers.h"

namespace {

bool ReadBytes(const wxString& path, std::string* bytes)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (!in) return false;
    std::ostringstream buf;
    buf << in.rdbuf();
    *bytes = buf.str();
    return true;
}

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
    if (!ReadBytes(path, &bytes)) return false;
    std::string clean = DropInvalidUtf8(bytes);
    if (clean.size() != bytes.size()) ReplaceFile(path, clean);

    wxString decoded = wxString::FromUTF8(clean.data(), clean.size());
    decoded.Replace("\r\n", "\n");
    decoded.Replace("\r", "\n");
    if (!decoded.empty() && !decoded.EndsWith("\n")) decoded += "\n";
    *text = decoded;
    return true;
}
