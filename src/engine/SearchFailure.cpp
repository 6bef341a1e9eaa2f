#include "engine/SearchFailure.h"

#include <wx/intl.h>
#include <wx/tokenzr.h>

namespace {

// CURLE_HTTP_RETURNED_ERROR: the site answered with an HTTP error and
// --fail made it fail the fetch.
constexpr int kCurlHttpReturnedError = 22;

// curl's exit codes of a fetch that got no answer at all: the site's (or
// the proxy's) name not resolved, no connection, the time-out, no TLS
// connection, an empty reply, data that could not be sent or received.
bool CurlGotNoAnswer(int curlCode)
{
    switch (curlCode) {
    case 5:   // CURLE_COULDNT_RESOLVE_PROXY
    case 6:   // CURLE_COULDNT_RESOLVE_HOST
    case 7:   // CURLE_COULDNT_CONNECT
    case 28:  // CURLE_OPERATION_TIMEDOUT
    case 35:  // CURLE_SSL_CONNECT_ERROR
    case 52:  // CURLE_GOT_NOTHING
    case 55:  // CURLE_SEND_ERROR
    case 56:  // CURLE_RECV_ERROR
        return true;
    default: return false;
    }
}

// What went wrong, for the end of a sentence; empty when curl's code tells
// nothing more than that the page did not come.
wxString FailureReason(int curlCode, int httpStatus)
{
    if (curlCode == kCurlHttpReturnedError && httpStatus > 0)
        return wxString::Format(_("the site answered with an error (HTTP %d)"), httpStatus);
    if (curlCode == kCurlHttpReturnedError)
        return wxString::Format(_("the site answered with an error (curl error %d)"), curlCode);
    if (CurlGotNoAnswer(curlCode)) return wxString::Format(_("connection failed (curl error %d)"), curlCode);
    if (curlCode < 0) return _("curl could not be run");
    return wxString();
}

}  // namespace

wxString SearchFailureText(const wxString& keyword, int curlCode, int httpStatus)
{
    const wxString reason = FailureReason(curlCode, httpStatus);
    if (reason.empty())
        return wxString::Format(_("Search for \"%s\" failed: the page could not be fetched (curl error %d)."),
                                keyword, curlCode);
    return wxString::Format(_("Search for \"%s\" failed: %s."), keyword, reason);
}

wxString PageFetchFailureText(int curlCode, int httpStatus)
{
    const wxString reason = FailureReason(curlCode, httpStatus);
    if (reason.empty()) return wxString::Format(_("The page could not be fetched (curl error %d)."), curlCode);
    return wxString::Format(_("The page could not be fetched: %s."), reason);
}

int HttpStatusOfHeaders(const wxString& headers)
{
    int status = 0;
    wxStringTokenizer lines(headers, "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        // "HTTP/1.1 500 Internal Server Error", "HTTP/2 503"
        const wxString line = lines.GetNextToken();
        long code = 0;
        if (line.StartsWith("HTTP/") && line.AfterFirst(' ').BeforeFirst(' ').ToLong(&code) && code >= 100 &&
            code <= 999)
            status = static_cast<int>(code);
    }
    return status;
}
