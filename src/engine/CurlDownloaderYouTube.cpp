// The download engine's knowledge of YouTube: the video information from
// the data service, and the media address from the watch page, after a
// sign-in and an age confirmation where the page asks for them.
#include <memory>

#include <wx/filefn.h>
#include <wx/intl.h>

#include "core/CharacterReferences.h"
#include "core/CurlCommon.h"
#include "core/Events.h"
#include "core/MainWindowHost.h"
#include "core/OnigRegex.h"
#include "core/ProcLauncherBase.h"
#include "core/RemoveFile.h"
#include "core/SyncExecute.h"
#include "core/TempFile.h"
#include "core/WaitStatus.h"
#include "core/Utf8Text.h"
#include "engine/CookieJar.h"
#include "engine/CurlDownloader.h"
#include "engine/CurlHelpers.h"
#include "engine/ServerDefinedParam.h"
#include "engine/SiteHosts.h"
#include "engine/WatchUrl.h"

namespace {

// The login box is shown once per program run.
bool isFirstYoutubeConfirm = true;

constexpr int kLoginPauseMs = 250;
constexpr int kNoHdPauseMs = 3000;

wxString AccountsUrl(const wxString& pathAndQuery)
{
    return "https://" + SiteHosts::Get().YouTubeAccounts + pathAndQuery;
}

void RemoveFile(const TempFile& file)
{
    RemoveFileIfPresent(file.GetValue());
}

// "-b JAR -c JAR": every request of the login sends and stores cookies.
wxString JarOptions(const TempFile& jar)
{
    return " -b " + Quoted(jar.GetValue()) + " -c " + Quoted(jar.GetValue());
}

void AddToErrorList(MainWindowHost* host, const wxString& line)
{
    if (host) host->AppendErrorList(line);
}

bool NeedsLogin(const wxString& page, const wxString& confirmPattern)
{
    return (!confirmPattern.empty() && page.Contains(confirmPattern)) || page.Contains("/verify_age?") ||
           page.Contains("name=\"loginForm\"");
}

// The result of an account login.
struct LoginResult {
    bool ok = false;
    wxString token;
    wxString hd;  // the first offered format of a second watch-page fetch
};

// Signs in, confirms the age and reads the token again. Returns !ok after
// "Login Failed." has been shown, or at once when the run is cancelled
// during a pause between the requests.
LoginResult SignInAndConfirm(const wxString& id, const wxString& mail, const wxString& password, int quality,
                             const wxString& fmt, const ServerDefinedParam& rules, const TempFile& jar,
                             const TempFile& page, const int& cancelFlag)
{
    LoginResult result;
    const wxString jarOpts = JarOptions(jar);
    const wxString pageOpt = " -o " + Quoted(page.GetValue());

    // Sign-in form: its hidden GALX field goes back with the post.
    RunRelayedFetch(SyncCurl() + " -L " +
                    Quoted(AccountsUrl("/accounts/ServiceLogin?uilel=3&service=youtube&passive=true"
                                       "&hl=en_US&ltmpl=sso")) +
                    jarOpts + pageOpt);
    if (!PauseServingEvents(cancelFlag, kLoginPauseMs)) return result;
    const wxString galx = OnigRegGetMatch("name=\"GALX\".*?value=\"(.*?)\"", ReadPageText(page), 1);
    RemoveFile(page);

    // Sign-in post: the form travels in a private file, never on the command line.
    int postStatus = -1;
    {
        TempFile form("txt");
        const std::string formText = FormText({{"GALX", galx},
                                               {"ltmpl", "sso"},
                                               {"uilel", "3"},
                                               {"signIn", "Sign in"},
                                               {"service", "youtube"},
                                               {"hl", "en_US"},
                                               {"Email", mail},
                                               {"Passwd", password}});
        if (form.CreatePrivate(formText)) {
            postStatus = RunRelayedFetch(SyncCurl() + " -L " +
                                         Quoted(AccountsUrl("/accounts/ServiceLoginAuth?service=youtube")) + jarOpts +
                                         " -d @" + Quoted(form.GetValue()) + pageOpt);
        }
    }
    if (!PauseServingEvents(cancelFlag, kLoginPauseMs)) return result;
    wxString last = ReadPageText(page);
    RemoveFile(page);
    const wxString follow = OnigRegGetMatch("url=&#39;(.*?)&#39;", last, 1);

    // The follow address sets the login cookie; only http(s) is followed.
    int followStatus = 0;
    if (!follow.empty() && IsHttpUrl(follow)) {
        followStatus = RunRelayedFetch(SyncCurl() + " -L " + Quoted(follow) + jarOpts + pageOpt);
        if (!PauseServingEvents(cancelFlag, kLoginPauseMs)) return result;
        last = ReadPageText(page);
        RemoveFile(page);
    }

    if (last.Contains("class=\"errorBox\"") || postStatus != 0 || followStatus != 0 ||
        !JarHasCookie(jar.GetValue())) {
        ShowExclamation(_("Login Failed."));
        return result;
    }
    result.ok = true;

    // Age confirmation.
    const wxString confirmUrl = "http://" + SiteHosts::Get().YouTube + "/verify_age?next_url=/watch%3Fv%3D" + id;
    RunRelayedFetch(SyncCurl() + " -L " + Quoted(confirmUrl) + jarOpts + " -d " +
                    Quoted("action_confirm=Confirm&next_url=/watch%3Fv%3D" + id) + pageOpt);
    result.token = OnigRegGetMatch(rules.DlPattern, ReadPageText(page), 1);

    // With YouTubeHD the watch page is read again for the offered format.
    if (quality == 2) {
        RunRelayedFetch(SyncCurl() + " -L " + Quoted(YouTubeWatchUrl(id) + "&fmt=" + fmt) + jarOpts + pageOpt);
        result.hd = OnigRegGetMatch(rules.YoutubeHDPattern, ReadPageText(page), 1);
    }
    return result;
}

// Lets the window handle the reports queued so far, so that a message shown
// next is not replaced by one of them during the pauses that follow. False
// when the run was cancelled meanwhile.
bool CatchUpWithReports(const int& cancelFlag)
{
    return PauseServingEvents(cancelFlag, 0);
}

// Shows "Can not download HD movie." for the pause's length with the window
// live. False when the run was cancelled meanwhile.
bool PauseOnNoHd(MainWindowHost* host, const int& cancelFlag)
{
    if (!CatchUpWithReports(cancelFlag)) return false;
    if (host) host->ShowStatus(_("Can not download HD movie."));
    return PauseServingEvents(cancelFlag, kNoHdPauseMs);
}

}  // namespace

wxString CurlDownloader::get_youtube_video_info(wxString videoId)
{
    TempFile feed("xml");
    const wxString address = "http://" + SiteHosts::Get().YouTubeData + "/feeds/api/videos/" + videoId;
    const int status = RunRelayedFetch(SyncCurl() + " -o " + Quoted(feed.GetValue()) + " " + Quoted(address));
    if (m_cancelFlag) return wxString();
    if (status != 0) {
        ShowExclamation(wxString::Format(_("Connection Failed. Check proxy. Try again: %d"), ExitCodeOf(status)));
        return wxString();
    }
    wxString text;
    GetUTF8Text(feed.GetValue(), &text);
    // The feed writes "&" as "&amp;": what is shown and named is the text.
    const wxString description =
        DecodeCharacterReferences(places_text(text, "<media:description type='plain'>", "</media:description>"));
    postEvent(ID_CURL_DOWNLOAD_MESSAGE, description, MSG_DESCRIPTION);
    const wxString title = DecodeCharacterReferences(places_text(text, "<title type='text'>", "</title>"));
    postEvent(ID_CURL_DOWNLOAD_MESSAGE, title, MSG_TITLE);
    return ReplaceSafeVideoTitle(title);
}

wxString CurlDownloader::get_youtube_download_url(wxString videoId, wxString mail, wxString password)
{
    const ServerDefinedParam& rules = CurrentRules();
    MainWindowHost* host = FindMainWindowHost();
    const int quality = m_quality;

    auto jar = std::make_unique<TempFile>("txt");
    TempFile page("html");
    const wxString fmt = quality == 2 ? "22" : quality == 3 ? "37" : "";
    const wxString watch = YouTubeWatchUrl(videoId);

    RunRelayedFetch(SyncCurl() + " -L " + Quoted(watch + "&fmt=" + fmt) + " -o " + Quoted(page.GetValue()));
    // Stop or a closing window ended the run: nothing is listed or started.
    if (m_cancelFlag) return wxString();
    const wxString text = ReadPageText(page);
    wxString token = OnigRegGetMatch(rules.DlPattern, text, 1);
    const wxString hd = OnigRegGetMatch(rules.YoutubeHDPattern, text, 1);

    bool offered = false;
    if (quality == 2 || quality == 3) {
        offered = hd == fmt;
        if (offered && host) host->ShowHDMark(true);
    }

    if (token.empty()) {
        if (!NeedsLogin(text, rules.ConfirmPattern)) {
            AddToErrorList(host, watch);
            return wxString();
        }
        if (mail.empty() || password.empty()) {
            if (isFirstYoutubeConfirm) {
                isFirstYoutubeConfirm = false;
                ShowExclamation(_("You need to enter youtube login info."));
            }
            AddToErrorList(host, watch);
            return wxString();
        }
        if (!CatchUpWithReports(m_cancelFlag)) return wxString();
        if (host) {
            host->EnableStopButton(false);
            host->SetStatusText0(_("wait a minute."));
        }
        const LoginResult login =
            SignInAndConfirm(videoId, mail, password, quality, fmt, rules, *jar, page, m_cancelFlag);
        if (host) host->EnableStopButton(true);
        if (!login.ok || m_cancelFlag) return wxString();
        token = login.token;
        if (quality == 2) {
            offered = login.hd == fmt;
            if (offered && host && m_hdCheck) host->ShowHDMark(true);
        }
        if (token.empty()) AddToErrorList(host, watch);
    }

    m_extension = (quality >= 1 && quality <= 3) ? (m_outputFormat == 0 ? "mp4" : "tmp.mp4") : "flv";
    wxString media = "http://" + SiteHosts::Get().YouTubeMedia + "/get_video.php?video_id=" + videoId + "&t=" + token;
    if (quality == 1) {
        media += "&fmt=18";
    } else if (quality == 2 || quality == 3) {
        if (offered) {
            media += "&fmt=" + fmt;
        } else {
            // Stop or a closing window ends the run here: no transfer starts.
            if (!PauseOnNoHd(host, m_cancelFlag)) return wxString();
            media += "&fmt=18";
        }
    }

    const wxString command = TransferCurl() + " -L -o " + Quoted(TransferFile()) + " " + Quoted(media) + " -b " +
                             Quoted(jar->GetValue());
    postEvent(ID_CURL_DOWNLOAD_MESSAGE, _("Now Downloading..."), MSG_STATUS);
    if (!StartTransfer(command, std::move(jar))) return wxString();
    return media;
}
