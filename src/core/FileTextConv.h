#pragma once
#include <cstddef>

#include <wx/strconv.h>

// The converter for text files that the toolkit reads and writes itself
// (the settings file). Reading takes any bytes to valid text as
// DecodeFileText does: a byte-order mark names the form, else UTF-8, and
// what is not valid becomes U+FFFD. Writing gives UTF-8 without a mark.
class FileTextConv : public wxMBConv {
public:
    // A further step on the decoded text before the toolkit reads it; it
    // counts what it leaves unread in its second argument.
    using Filter = wxString (*)(const wxString& text, size_t* unreadable);

    // unreadable, when given, counts the characters read that were not
    // valid (and what the filter counts); copies (the toolkit keeps its
    // own) count into the same place.
    explicit FileTextConv(size_t* unreadable = nullptr, Filter filter = nullptr)
        : m_unreadable(unreadable), m_filter(filter)
    {
    }

    size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen = wxNO_LEN) const override;
    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen = wxNO_LEN) const override;
    wxMBConv* Clone() const override { return new FileTextConv(m_unreadable, m_filter); }

private:
    size_t* m_unreadable;
    Filter m_filter;
};
