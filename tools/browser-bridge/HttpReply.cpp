/*
 * Reads raw HTTP/1.1 reply text. ReplyComplete tells the receive loop whether the bytes so far
 * hold the whole body, and BodyOfReply then checks the status and takes out the body. Both split
 * headers from body at the first blank line, prefer chunked encoding over Content-Length, and
 * share one header lookup and one chunk joiner.
 */
#include "HttpReply.h"

#include <cstdlib>

namespace bridge {

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The value of a header in the header block (lower-cased name), or empty.
std::string HeaderValue(const std::string& headers, const std::string& name)
{
    std::string lower = Lower(headers);
    // The search needs a CRLF before the name, so the status line is never taken for a header and
    // the match ignores case. Offsets found in the lower-cased copy index the original too,
    // because lowering keeps the length.
    size_t at = lower.find("\r\n" + name + ":");
    if (at == std::string::npos) return std::string();
    size_t start = at + 3 + name.size();
    size_t end = headers.find("\r\n", start);
    std::string value = headers.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t first = value.find_first_not_of(" \t");
    size_t last = value.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
}

// Joins the chunks of a chunked body; false when it is malformed.
bool Dechunk(const std::string& raw, std::string* body)
{
    body->clear();
    size_t pos = 0;
    for (;;) {
        size_t eol = raw.find("\r\n", pos);
        if (eol == std::string::npos) return false;
        char* end = nullptr;
        std::string sizeText = raw.substr(pos, eol - pos);
        // Hex, stopping at the first non-hex character: "1a;name=v" gives 26.
        unsigned long size = std::strtoul(sizeText.c_str(), &end, 16);
        if (end == sizeText.c_str()) return false;
        pos = eol + 2;
        if (size == 0) return true;
        // A chunk that has not fully arrived fails, which ReplyComplete reads as not yet complete.
        // Example: "5\r\nhello\r\n0\r\n" yields "hello".
        if (size > raw.size() - pos) return false;
        body->append(raw, pos, size);
        pos += size + 2;  // the chunk's closing CRLF
    }
}

}  // namespace

bool ReplyComplete(const std::string& reply)
{
    size_t split = reply.find("\r\n\r\n");
    if (split == std::string::npos) return false;
    std::string headers = reply.substr(0, split + 2);
    size_t bodySize = reply.size() - (split + 4);
    if (Lower(HeaderValue(headers, "transfer-encoding")).find("chunked") != std::string::npos) {
        std::string body;
        return Dechunk(reply.substr(split + 4), &body);
    }
    std::string length = HeaderValue(headers, "content-length");
    // With no length and no chunking this stays false, so the receive loop reads until the peer
    // closes.
    return !length.empty() && bodySize >= std::strtoul(length.c_str(), nullptr, 10);
}

bool BodyOfReply(const std::string& reply, std::string* body)
{
    if (reply.compare(0, 5, "HTTP/") != 0) return false;
    size_t sp = reply.find(' ');
    // Example: "HTTP/1.1 200 OK" passes; the first space must be followed directly by 200.
    if (sp == std::string::npos || reply.compare(sp + 1, 3, "200") != 0) return false;
    size_t split = reply.find("\r\n\r\n");
    if (split == std::string::npos) return false;
    std::string headers = reply.substr(0, split + 2);
    std::string raw = reply.substr(split + 4);
    if (Lower(HeaderValue(headers, "transfer-encoding")).find("chunked") != std::string::npos)
        return Dechunk(raw, body);
    std::string length = HeaderValue(headers, "content-length");
    if (!length.empty()) {
        unsigned long n = std::strtoul(length.c_str(), nullptr, 10);
        if (n > raw.size()) return false;  // cut short
        raw.resize(n);
    }
    *body = raw;
    return true;
}

}  // namespace bridge
