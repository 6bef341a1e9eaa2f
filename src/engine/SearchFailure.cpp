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

enum class FetchFailure { ErrorAnswer, ErrorAnswerUnknown, NoAnswer, NotRun, Other };

FetchFailure Classify(int curlCode, int httpStatus)
{
    if (curlCode == kCurlHttpReturnedError)
        return httpStatus > 0 ? FetchFailure::ErrorAnswer : FetchFailure::ErrorAnswerUnknown;
    if (CurlGotNoAnswer(curlCode)) return FetchFailure::NoAnswer;
    if (curlCode < 0) return FetchFailure::NotRun;
    return FetchFailure::Other;
}

}  // namespace

wxString SearchFailureText(const wxString& keyword, int curlCode, int httpStatus)
{
    switch (Classify(curlCode, httpStatus)) {
    case FetchFailure::ErrorAnswer:
        return wxString::Format(_("Search for \"%s\" failed: the site answered with an error (HTTP %d)."), keyword,
                                httpStatus);
    case FetchFailure::ErrorAnswerUnknown:
        return wxString::Format(_("Search for \"%s\" failed: the site answered with an error (curl error %d)."),
                                keyword, curlCode);
    case FetchFailure::NoAnswer:
        return wxString::Format(_("Search for \"%s\" failed: connection failed (curl error %d)."), keyword,
                                curlCode);
    case FetchFailure::NotRun: return wxString::Format(_("Search for \"%s\" failed: curl could not be run."), keyword);
    case FetchFailure::Other: break;
    }
    return wxString::Format(_("Search for \"%s\" failed: the page could not be fetched (curl error %d)."), keyword,
                            curlCode);
}

wxString PageFetchFailureText(int curlCode, int httpStatus)
{
    switch (Classify(curlCode, httpStatus)) {
    case FetchFailure::ErrorAnswer:
        return wxString::Format(_("The page could not be fetched: the site answered with an error (HTTP %d)."),
                                httpStatus);
    case FetchFailure::ErrorAnswerUnknown:
        return wxString::Format(_("The page could not be fetched: the site answered with an error (curl error %d)."),
                                curlCode);
    case FetchFailure::NoAnswer:
        return wxString::Format(_("The page could not be fetched: connection failed (curl error %d)."), curlCode);
    case FetchFailure::NotRun: return _("The page could not be fetched: curl could not be run.");
    case FetchFailure::Other: break;
    }
    return wxString::Format(_("The page could not be fetched (curl error %d)."), curlCode);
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
