#pragma once
// A plain HTTP/1.1 GET for the browser's local DevTools endpoint: one
// request, connect and total time-outs, the body of a 200 reply.
#include <string>

namespace bridge {

struct Endpoint {
    std::string host;  // a name, an IPv4 address or an IPv6 address without brackets
    std::string port;  // decimal, 1..65535
};

// Splits a "host:port" or "[v6]:port" setting. Returns false for anything
// else (empty parts, a port out of range, characters a host cannot hold).
bool ParseEndpoint(const std::string& setting, Endpoint* out);

enum class FetchResult {
    Ok,           // a 200 reply; *body holds its body
    Unreachable,  // nothing listens, or the host is unknown
    Failed,       // a reply that is not 200, not HTTP, too large, or a time-out
};

FetchResult HttpGet(const Endpoint& endpoint, const std::string& path, std::string* body);

}  // namespace bridge
