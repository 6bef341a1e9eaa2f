// The download engine's knowledge of NicoNico-Douga: the title from the
// watch page, and the video address either from the embeddable player (no
// account) or after an account login from the address API.
#include <memory>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "core/CharacterReferences.h"
#include "core/CurlCommon.h"
#include "core/Events.h"
#include "core/MainWindowHost.h"
#include "core/OnigRegex.h"
#include "core/SyncExecute.h"
#include "core/TempFile.h"
#include "core/WaitStatus.h"
#include "core/Utf8Text.h"
#include "engine/CookieJar.h"
#include "engine/CurlDownloader.h"
#include "engine/CurlHelpers.h"
#include "engine/NicoAddress.h"
#include "engine/ServerDefinedParam.h"
#include "engine/SiteHosts.h"
#include "engine/WatchUrl.h"

namespace {

// The adult-content cookie and the channel host's confirmation page as
// referer, for watch-page fetches.
wxString DmmKey()
{
    return " -b " + Quoted("DMM_R18=1") + " -e " +
           Quoted("http://" + SiteHosts::Get().NicoChannel + "/static/DMM_confirm.html") + " ";
}

// A fetch run directly; its output is not needed.
int RunDirect(const wxString& command)
{
    wxString out, err;
    return SyncExecute(command, &out, &err);
}

}  // namespace

wxString CurlDownloader::get_nicovideo_video_info(wxString videoId)
{
    TempFile page("html");
    const int status =
        RunRelayedFetch(SyncCurl() + DmmKey() + " -o " + Quoted(page.GetValue()) + " " + Quoted(NicoWatchUrl(videoId)));
    if (m_cancelFlag) return wxString();
    if (status != 0) {
        ShowExclamation(wxString::Format(_("Connection Failed. Check proxy. Try again: %d"), ExitCodeOf(status)));
        return wxString();
    }
    wxString title = OnigRegGetMatch("<title>(.*?)</title>", ReadPageText(page), 1);
    const wxString& prefix = CurrentRules().NicoPrefix;
    if (!prefix.empty()) title.Replace(prefix, wxString());
    // The page writes "&" as "&amp;": what is shown and named is the text.
    title = DecodeCharacterReferences(title);
    postEvent(ID_CURL_DOWNLOAD_MESSAGE, title, MSG_TITLE);
    return ReplaceSafeVideoTitle(title);
}

bool CurlDownloader::Nico_Login_download(wxString videoId, wxString mail, wxString password, TempFile* jar,
                                         wxString* reply)
{
    const ServerDefinedParam& rules = CurrentRules();
    TempFile login("txt");
    TempFile answer("html");

    // The form travels in a private file, never on the command line.
    int status = -1;
    {
        TempFile form("txt");
        if (form.CreatePrivate(FormText({{"mail", mail}, {"password", password}}))) {
            status = RunRelayedFetch(SyncCurl() + " " + Quoted(rules.NicoLoginPattern) + " -c " +
                                     Quoted(login.GetValue()) + " -d @" + Quoted(form.GetValue()) + " -o /dev/null");
        }
    }
    if (m_cancelFlag) return false;
    // curl always writes the jar: only a cookie in it tells a login.
    if (status != 0 || !JarHasCookie(login.GetValue())) {
        ShowExclamation(_("NicoNico-Douga Login faled. Please check login setting."));
        return false;
    }

    const wxString loginJar = Quoted(login.GetValue());
    RunDirect(SyncCurl() + " -L" + DmmKey() + " -b " + loginJar + " -c " + loginJar + " -o /dev/null " +
              Quoted(NicoWatchUrl(videoId)));
    RunDirect(SyncCurl() + " -L -o " + Quoted(answer.GetValue()) + " -b " + loginJar + " -c " +
              Quoted(jar->GetValue()) + " " + Quoted(rules.NicoDlUrl + videoId));
    *reply = ReadPageText(answer);
    return true;
}

bool CurlDownloader::Nico_NoLogin_download(wxString videoId, TempFile* jar, wxString* reply)
{
    const ServerDefinedParam& rules = CurrentRules();
    TempFile first("html");
    TempFile second("html");
    wxString referer = rules.NicoHeader;
    referer.Replace("Referer: ", wxString());

    RunDirect(SyncCurl() + " -e " + Quoted(referer) + " -o " + Quoted(first.GetValue()) + " -L " +
              Quoted(rules.NicoThumbUrl + videoId));
    *reply = ReadPageText(first);
    const wxString key = OnigRegGetMatch(rules.NicoPlayKeyPattern, *reply, 1);
    if (key.empty()) return false;

    RunDirect(SyncCurl() + " -c " + Quoted(jar->GetValue()) + " -o " + Quoted(second.GetValue()) + " -L " +
              Quoted(rules.NicoThumbUrl + videoId + "/" + key));
    *reply = ReadPageText(second);
    return true;
}

wxString CurlDownloader::get_nicovideo_download_url(wxString videoId, wxString mail, wxString password, bool premium)
{
    MainWindowHost* host = FindMainWindowHost();
    auto jar = std::make_unique<TempFile>("txt");
    wxString reply;
    const bool ok = premium ? Nico_Login_download(videoId, mail, password, jar.get(), &reply)
                            : (Nico_NoLogin_download(videoId, jar.get(), &reply) ||
                               Nico_Login_download(videoId, mail, password, jar.get(), &reply));
    // A cancelled road lists nothing and starts nothing.
    if (m_cancelFlag) return wxString();
    if (!ok) {
        if (host) host->AppendErrorList(NicoWatchUrl(videoId));
        return wxString();
    }

    const wxString address = DecodeNicoAddress(OnigRegGetMatch(CurrentRules().NicoPattern, reply, 1));
    // Only an http(s) address from the reply reaches curl.
    if (address.empty() || !IsHttpUrl(address)) return wxString();

    m_extension = NicoExtension(address);
    if (m_extension == "swf") {
        m_outputPath = SwfOutputPath(m_outputPath);
        // The window and the exists check follow the new name.
        if (host) {
            host->SetDownloadedFile(m_outputPath);
            host->SetOutputFile(m_outputPath);
        }
        if (wxFileExists(m_outputPath) && !ConfirmOverwrite()) {
            OnCommandTerminate();
            return address;
        }
    }

    const wxString command = TransferCurl() + " -L -b " + Quoted(jar->GetValue()) + " -o " + Quoted(TransferFile()) +
                             " " + Quoted(address);
    postEvent(ID_CURL_DOWNLOAD_MESSAGE, _("Now Downloading..."), MSG_STATUS);
    if (!StartTransfer(command, std::move(jar))) return wxString();
    return address;
}
