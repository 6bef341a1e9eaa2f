// The status-line text of a failed search fetch, told from curl's exit code
// and the site's status, and the status read from curl's header dump.
#include <gtest/gtest.h>

#include "engine/SearchFailure.h"

TEST(SearchFailure, TextOfCurlCodeAndStatus)
{
    struct Case {
        int curlCode;
        int httpStatus;
        const char* text;
    };
    const Case cases[] = {
        // The site answered with an error: its status, or curl's code when
        // the status is not known.
        {22, 500, "Search for \"red\" failed: the site answered with an error (HTTP 500)."},
        {22, 404, "Search for \"red\" failed: the site answered with an error (HTTP 404)."},
        {22, 0, "Search for \"red\" failed: the site answered with an error (curl error 22)."},
        // No answer came; a status left from an earlier answer changes nothing.
        {5, 0, "Search for \"red\" failed: connection failed (curl error 5)."},
        {6, 0, "Search for \"red\" failed: connection failed (curl error 6)."},
        {7, 0, "Search for \"red\" failed: connection failed (curl error 7)."},
        {28, 200, "Search for \"red\" failed: connection failed (curl error 28)."},
        {35, 0, "Search for \"red\" failed: connection failed (curl error 35)."},
        {52, 0, "Search for \"red\" failed: connection failed (curl error 52)."},
        {55, 0, "Search for \"red\" failed: connection failed (curl error 55)."},
        {56, 0, "Search for \"red\" failed: connection failed (curl error 56)."},
        // Other failures claim no connection failure: a partial page, a
        // certificate not trusted, a refused protocol, a file not written,
        // the proxy's handshake, a child killed by a signal.
        {18, 200, "Search for \"red\" failed: the page could not be fetched (curl error 18)."},
        {60, 0, "Search for \"red\" failed: the page could not be fetched (curl error 60)."},
        {1, 0, "Search for \"red\" failed: the page could not be fetched (curl error 1)."},
        {23, 0, "Search for \"red\" failed: the page could not be fetched (curl error 23)."},
        {97, 0, "Search for \"red\" failed: the page could not be fetched (curl error 97)."},
        {137, 0, "Search for \"red\" failed: the page could not be fetched (curl error 137)."},
        {-1, 0, "Search for \"red\" failed: curl could not be run."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchFailureText("red", c.curlCode, c.httpStatus), c.text) << c.curlCode << " " << c.httpStatus;
    EXPECT_EQ(SearchFailureText(L"\u3042 b", 7, 0),
              L"Search for \"\u3042 b\" failed: connection failed (curl error 7).");
}

TEST(SearchFailure, StatusOfHeaderDump)
{
    struct Case {
        const char* headers;
        int status;
    };
    const Case cases[] = {
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 3\r\n\r\n", 500},
        {"HTTP/1.0 404 Not Found\r\n\r\n", 404},
        {"HTTP/2 503\r\ncontent-type: text/html\r\n\r\n", 503},
        // Through a proxy's tunnel: the site's answer is the last one.
        {"HTTP/1.1 200 Connection established\r\n\r\nHTTP/1.1 403 Forbidden\r\n\r\n", 403},
        // A header whose value looks like a status line is none.
        {"HTTP/1.1 502 Bad Gateway\r\nX-Note: HTTP/1.1 200 OK\r\n\r\n", 502},
        {"", 0},
        {"HTTP/1.1 abc\r\n\r\n", 0},
        {"garbage", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(HttpStatusOfHeaders(c.headers), c.status) << c.headers;
}
