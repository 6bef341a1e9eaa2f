/*
 * Runs the link dialog's curl commands one at a time and waits for each to finish. Every command
 * is the shared prefix plus the caller's arguments, executed through SyncExecuteUsingJava. A
 * LinksFetcher keeps two temporary files: a cookie jar that the logins write with -c and that
 * FetchPage sends back with -b, and a page file that each run writes with -o. The page file is
 * deleted before every run into it and again after it is read, so a read never picks up an earlier
 * reply. Login requests are spaced by pauses that watch the cancel flag the fetcher was given.
 */
#include "ui/dialogs/dlgLinksFetcher.h"

#include <unistd.h>

#include <wx/arrstr.h>
#include <wx/tokenzr.h>

#include "core/CurlCommon.h"
#include "core/OnigRegex.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"
#include "core/TextHelpers.h"
#include "core/Utf8Text.h"
#include "core/WaitStatus.h"
#include "engine/CookieJar.h"
#include "engine/CurlHelpers.h"
#include "engine/SearchFailure.h"
#include "engine/SiteHosts.h"

namespace {

// Milliseconds between two login requests, handed to PauseServingEvents together with the cancel
// flag.
constexpr int kLoginPauseMs = 250;

const char* const kYouTubeLoginPath = "/login?hl=en&gl=US&persist_gl=1&opt_out_ackd=1";
const char* const kSignInFormPath = "/accounts/ServiceLogin?uilel=3&service=youtube&passive=true&hl=en_US&ltmpl=sso";
const char* const kSignInPostPath = "/accounts/ServiceLoginAuth?service=youtube";

// A value inside double quotes of the command line.
wxString Q(const wxString& value)
{
    return "\"" + EscapeForDoubleQuotes(value) + "\"";
}

// The start of every command: curl, proxy, user agent, http/https only,
// time-outs.
wxString Prefix()
{
    return CurlCommon() + CurlProtoOptions() + CurlTimeoutOptions();
}

int Run(const wxString& arguments)
{
    wxString out, err;
    // Output and error text are gathered and then dropped; callers get only the raw status that
    // SyncExecuteUsingJava returns.
    return SyncExecuteUsingJava(Prefix() + arguments, &out, &err);
}

bool ExitedWithZero(int status)
{
    return status == 0;
}

bool GainedCookie(const wxArrayString& before, const wxArrayString& after)
{
    // Any line of the new jar that the old jar lacks counts, and a changed cookie value is a new
    // line too. Example: before {a, b}, after {a, b, c} gives true; after {a} gives false.
    for (const wxString& line : after)
        if (before.Index(line) == wxNOT_FOUND) return true;
    return false;
}

// Posts the form text through a private file; the text never stands in a
// command line. Returns curl's status, or -1 when the file cannot be made.
int PostForm(const wxString& formText, const wxString& argumentsBeforeData, const wxString& argumentsAfterData)
{
    TempFile form("txt");
    // The form text is written as UTF-8. The -1 returned on failure is not 0, so ExitedWithZero
    // treats it as a failed login.
    if (!form.CreatePrivate(formText.ToStdString(wxConvUTF8))) return -1;
    // curl's -d @file reads the post body from the file. The TempFile is still in scope here, so
    // the file exists for the whole run.
    return Run(argumentsBeforeData + " -d " + Q("@" + form.GetValue()) + argumentsAfterData);
}

bool IsHttpsOnHost(const wxString& url, const wxString& host)
{
    // Needs the https scheme in any letter case. An empty configured host rejects every URL, so
    // nothing is posted.
    return url.Lower().StartsWith("https://") && !host.empty() && HostOfUrl(url) == host.Lower();
}

}  // namespace

// The flag is held by reference, so the int it names must outlive this fetcher.
LinksFetcher::LinksFetcher(const int& cancelFlag) : m_cancelFlag(cancelFlag), m_jar("txt"), m_page("html") {}

void LinksFetcher::LoginPause() { PauseServingEvents(m_cancelFlag, kLoginPauseMs); }

int LinksFetcher::RunIntoPage(const wxString& arguments)
{
    RemovePage();
    return Run(arguments + " -o " + Q(m_page.GetValue()));
}

wxString LinksFetcher::ReadPage()
{
    wxString text;
    GetUTF8Text(m_page.GetValue(), &text);
    return text;
}

void LinksFetcher::RemovePage()
{
    // The result of unlink is ignored, so removing a page file that was never written is harmless.
    unlink(m_page.GetValue().fn_str());
}

bool LinksFetcher::YouTubeLogin(const wxString& mail, const wxString& password)
{
    const SiteHosts& hosts = SiteHosts::Get();
    const wxString jar = Q(m_jar.GetValue());

    // This first request only fills the jar with the site's cookies; its body goes to /dev/null.
    Run("-L " + Q("http://" + hosts.YouTube + kYouTubeLoginPath) + " -c " + jar + " -o /dev/null");
    LoginPause();

    RunIntoPage(" -L " + Q("https://" + hosts.YouTubeAccounts + kSignInFormPath) + " -b " + jar + " -c " + jar);
    LoginPause();
    // The non-greedy match takes the first value after the field name. If nothing matches, galx
    // stays empty and the post still goes out with an empty field.
    wxString galx = OnigRegGetMatch("name=\"GALX\".*?value=\"(.*?)\"", ReadPage(), 1);
    RemovePage();

    wxString formText = "GALX=" + URLEncode(galx) +
                        "&ltmpl=sso&uilel=3&signIn=Sign+in&service=youtube&hl=en_US&Email=" + URLEncode(mail) +
                        "&Passwd=" + URLEncode(password);
    // A snapshot of the jar before the post, used later to see whether the post brought a new
    // cookie.
    wxArrayString before = CookieLines(m_jar.GetValue());
    // The arguments end up as URL, -b and -c, then -d @form, then -o page.
    int status = PostForm(formText, "-L " + Q("https://" + hosts.YouTubeAccounts + kSignInPostPath) + " -b " + jar +
                                        " -c " + jar,
                          " -o " + Q(m_page.GetValue()));
    LoginPause();
    // The next address is read from the post's reply page, between the &#39; entities.
    wxString follow = OnigRegGetMatch("url=&#39;(.*?)&#39;", ReadPage(), 1);
    RemovePage();

    // The page names the next address: it is followed only when it is a web address.
    if (ExitedWithZero(status) && !follow.empty() && IsHttpUrl(follow)) {
        // status now holds this run's result, so the final check covers the followed address
        // instead of the post.
        status = RunIntoPage(" -L " + Q(follow) + " -b " + jar + " -c " + jar);
        LoginPause();
        RemovePage();
    }
    // Signed in: every run went well and the site gave a cookie it had not given before.
    return ExitedWithZero(status) && GainedCookie(before, CookieLines(m_jar.GetValue()));
}

bool LinksFetcher::NicoLogin(const wxString& loginUrl, const wxString& mail, const wxString& password)
{
    if (!IsHttpsOnHost(loginUrl, SiteHosts::Get().NicoLogin)) return false;
    wxString formText = "mail=" + URLEncode(mail) + "&password=" + URLEncode(password);
    RemovePage();
    // The jar is written with -c but not sent, so the post carries no cookies.
    int status = PostForm(formText, "-L " + Q(loginUrl) + " -c " + Q(m_jar.GetValue()),
                          " -o " + Q(m_page.GetValue()));
    LoginPause();
    RemovePage();
    // Unlike the YouTube login, any cookie in the jar counts, not only a new one.
    return ExitedWithZero(status) && !CookieLines(m_jar.GetValue()).empty();
}

LinksFetcher::Page LinksFetcher::FetchPage(const wxString& url, bool withCookies)
{
    TempFile headers("txt");
    wxString cookies = withCookies ? " -b " + Q(m_jar.GetValue()) : wxString();
    Page page;
    // --fail makes curl exit non-zero on an HTTP error answer, and -D saves the reply headers.
    // ExitCodeOf turns the raw status into curl's exit code.
    page.curlCode = ExitCodeOf(RunIntoPage("-L --fail -D " + Q(headers.GetValue()) + " " + Q(url) + cookies));
    if (page.curlCode == 0) {
        page.text = ReadPage();
    } else {
        wxString dump;
        // httpStatus stays 0 when the header file cannot be read.
        if (GetUTF8Text(headers.GetValue(), &dump)) page.httpStatus = HttpStatusOfHeaders(dump);
    }
    RemovePage();
    return page;
}

wxString LinksFetcher::FetchPageHead(const wxString& url)
{
    TempFile page("html");
    // A range request for bytes 0 to 2047, sent without cookies, into a file apart from any
    // fetcher's page file. The run's status is not checked; whatever the file holds is returned.
    Run("-r 0-2047 -L " + Q(url) + " -o " + Q(page.GetValue()));
    wxString text;
    GetUTF8Text(page.GetValue(), &text);
    return text;
}
