/*
 * Fetches one path from an HTTP endpoint over a fresh TCP connection. Each resolved address is
 * tried with a non-blocking connect, then the GET request is sent and the reply is read until
 * HttpReply says it is whole or the peer closes. HttpReply then takes out the body. Two deadlines,
 * both counted from the start of HttpGet, bound the connect and the whole exchange, and each poll
 * waits only for the time left.
 */
#include "HttpGet.h"

#include "HttpReply.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace bridge {

namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr int kTotalTimeoutMs = 5000;
constexpr size_t kMaxReply = 8 * 1024 * 1024;

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped at zero, so an expired deadline makes poll return 0 at once, which callers take as a
    // time-out.
    return left > 0 ? static_cast<int>(left) : 0;
}

bool IsHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsV6Char(char c)
{
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

bool ValidPort(const std::string& port)
{
    // Five digits at most keeps strtol far from overflow; leading zeros pass, so "08080" is 8080,
    // while "0" and "70000" are refused.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    long value = std::strtol(port.c_str(), nullptr, 10);
    return value >= 1 && value <= 65535;
}

// A non-blocking connect that gives up after the time-out.
int ConnectWithTimeout(const addrinfo* ai, Clock::time_point deadline)
{
    int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (fd < 0) return -1;
    if (connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) return fd;
    if (errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    pollfd p = {fd, POLLOUT, 0};
    int rc;
    do rc = poll(&p, 1, MsLeft(deadline));
    while (rc < 0 && errno == EINTR);
    int error = 0;
    socklen_t len = sizeof(error);
    // poll returning 0 is the time-out; a writable socket may still carry a failed connect, which
    // only SO_ERROR reports.
    if (rc <= 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& data, Clock::time_point deadline)
{
    size_t done = 0;
    while (done < data.size()) {
        // MSG_NOSIGNAL makes a peer that has closed give EPIPE here instead of raising SIGPIPE in
        // the process.
        ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p = {fd, POLLOUT, 0};
            if (poll(&p, 1, MsLeft(deadline)) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

// Reads until the reply is complete or the peer closes; false on a
// time-out, an error or a reply larger than the limit.
bool ReceiveAll(int fd, std::string* reply, Clock::time_point deadline)
{
    char buf[16384];
    while (!ReplyComplete(*reply)) {
        pollfd p = {fd, POLLIN, 0};
        int rc = poll(&p, 1, MsLeft(deadline));
        if (rc < 0 && errno == EINTR) continue;
        if (rc <= 0) return false;
        ssize_t n = recv(fd, buf, sizeof(buf), 0);
        // The peer closed: this returns true even if the reply is incomplete, since BodyOfReply
        // checks that afterwards.
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return false;
        }
        reply->append(buf, static_cast<size_t>(n));
        // Checked after each append, so the buffer can pass the limit by at most one read before
        // the call fails.
        if (reply->size() > kMaxReply) return false;
    }
    return true;
}

}  // namespace

bool ParseEndpoint(const std::string& setting, Endpoint* out)
{
    std::string host, port;
    if (!setting.empty() && setting[0] == '[') {
        // Example: "[::1]:9222" gives host "::1" and port "9222"; the brackets are dropped, and
        // the host may hold only hex digits, ':' and '.'.
        size_t close = setting.find("]:");
        if (close == std::string::npos) return false;
        host = setting.substr(1, close - 1);
        port = setting.substr(close + 2);
        for (char c : host)
            if (!IsV6Char(c)) return false;
    } else {
        // The last colon is used, but ':' is not a host character, so an unbracketed IPv6 address
        // such as "::1:80" is refused rather than split.
        size_t colon = setting.rfind(':');
        if (colon == std::string::npos) return false;
        host = setting.substr(0, colon);
        port = setting.substr(colon + 1);
        for (char c : host)
            if (!IsHostChar(c)) return false;
    }
    if (host.empty() || !ValidPort(port)) return false;
    out->host = host;
    out->port = port;
    return true;
}

FetchResult HttpGet(const Endpoint& endpoint, const std::string& path, std::string* body)
{
    Clock::time_point start = Clock::now();
    Clock::time_point connectDeadline = start + std::chrono::milliseconds(kConnectTimeoutMs);
    Clock::time_point deadline = start + std::chrono::milliseconds(kTotalTimeoutMs);

    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (getaddrinfo(endpoint.host.c_str(), endpoint.port.c_str(), &hints, &list) != 0) return FetchResult::Unreachable;
    int fd = -1;
    // All addresses share the connect deadline, so a later address gets only what the earlier
    // attempts left of it.
    for (addrinfo* ai = list; ai && fd < 0; ai = ai->ai_next) fd = ConnectWithTimeout(ai, connectDeadline);
    freeaddrinfo(list);
    if (fd < 0) return FetchResult::Unreachable;

    bool v6 = endpoint.host.find(':') != std::string::npos;
    // The endpoint keeps IPv6 hosts without brackets, so they are put back for the Host header,
    // e.g. "[::1]:9222".
    std::string hostHeader = (v6 ? "[" + endpoint.host + "]" : endpoint.host) + ":" + endpoint.port;
    // Connection: close asks the server to close after the reply, which is how a reply with
    // neither Content-Length nor chunks ends in ReceiveAll.
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + hostHeader +
                          "\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
    std::string reply;
    bool ok = SendAll(fd, request, deadline) && ReceiveAll(fd, &reply, deadline);
    close(fd);
    if (!ok || !BodyOfReply(reply, body)) return FetchResult::Failed;
    return FetchResult::Ok;
}

}  // namespace bridge
