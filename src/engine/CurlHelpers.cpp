/*
 * Builds the curl command-line pieces that the site resolvers share and runs their synchronous
 * fetches. PauseServingEvents is the one wait between requests: it keeps the main window's events
 * served and reports whether the cancel flag stayed clear, so each caller checks its result before
 * the next request.
 */
#include "engine/CurlHelpers.h"

#include <chrono>
#include <thread>

#include <wx/intl.h>
#include <wx/utils.h>

#include "core/CurlCommon.h"
#include "core/MainWindowHost.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"
#include "core/TempFile.h"
#include "core/TextHelpers.h"
#include "core/Utf8Text.h"

wxString Quoted(const wxString& value)
{
    return "\"" + EscapeForDoubleQuotes(value) + "\"";
}

wxString SyncCurl()
{
    return CurlCommon() + CurlProtoOptions() + CurlTimeoutOptions();
}

wxString TransferCurl()
{
    return CurlCommon() + CurlProtoOptions() + " --fail ";
}

std::string FormText(const std::vector<std::pair<wxString, wxString>>& fields)
{
    wxString text;
    for (const auto& field : fields) {
        // The separator goes before every field but the first: two fields give "a=1&b=2", and no
        // fields give an empty string.
        if (!text.empty()) text += "&";
        text += URLEncode(field.first) + "=" + URLEncode(field.second);
    }
    return text.ToStdString(wxConvUTF8);
}

bool PauseServingEvents(const int& cancelFlag, int ms)
{
    if (MainWindowHost* host = FindMainWindowHost()) {
        // The flag is a reference, so a cancel set by an event handler during the wait is seen;
        // the predicate lets the host end the wait early.
        host->ServeEventsUntil([&cancelFlag] { return cancelFlag != 0; }, ms);
    } else if (ms > 0) {
        // Sleeps the whole time even when a signal (a child's end) comes between.
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    return cancelFlag == 0;
}

int RunRelayedFetch(const wxString& command)
{
    wxString out, err;
    // The captured output is not used; only the wait status is returned.
    return SyncExecuteUsingJava(command, &out, &err);
}

wxString ReadPageText(const TempFile& page)
{
    wxString text;
    GetUTF8Text(page.GetValue(), &text);
    return text;
}

void ShowExclamation(const wxString& message)
{
    if (MainWindowHost* host = FindMainWindowHost()) host->ShowMessage(message, _("Message"));
}
