#include "core/FileTextConv.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "core/FileText.h"

size_t FileTextConv::ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen) const
{
    // Without a length the text ends at its NUL, which is converted too.
    if (srcLen == wxNO_LEN) srcLen = std::strlen(src) + 1;
    size_t replaced = 0;
    wxString text = DecodeFileText(std::string(src, srcLen), &replaced);
    if (m_filter) text = m_filter(text, &replaced);
    const size_t length = text.length();
    if (!dst) return length;
    if (dstLen < length) return wxCONV_FAILED;
    std::wmemcpy(dst, text.wc_str(), length);
    // Counted once: the toolkit asks for the size first, then converts.
    if (m_unreadable) *m_unreadable += replaced;
    return length;
}

size_t FileTextConv::FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen) const
{
    if (srcLen == wxNO_LEN) srcLen = std::wcslen(src) + 1;
    const std::string bytes = EncodeUtf8(wxString(src, srcLen));
    if (!dst) return bytes.size();
    if (dstLen < bytes.size()) return wxCONV_FAILED;
    std::memcpy(dst, bytes.data(), bytes.size());
    return bytes.size();
}
