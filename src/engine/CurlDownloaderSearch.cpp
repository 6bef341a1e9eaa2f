// The keyword search of both sites. The store is filled page by page; the
// main window serves the event loop before every page (and while a page is
// fetched), so the progress box's Cancel sets the cancel flag, which is
// looked at before every page and every entry and ends a fetch at once.
#include <chrono>
#include <memory>

#include <wx/filefn.h>
#include <wx/intl.h>

#include "core/Capabilities.h"
#include "core/CurlCommon.h"
#include "core/Events.h"
#include "core/MainWindowHost.h"
#include "core/RemoveFile.h"
#include "core/SyncExecute.h"
#include "core/TempFile.h"
#include "core/Utf8Text.h"
#include "core/WaitStatus.h"
#include "engine/CookieJar.h"
#include "engine/CurlDownloader.h"
#include "engine/CurlHelpers.h"
#include "engine/SearchFailure.h"
#include "engine/SearchKeywords.h"
#include "engine/SearchPages.h"
#include "engine/ServerDefinedParam.h"
#include "engine/SiteHosts.h"
#include "engine/VideoDB.h"

namespace {

// NicoNico-Douga gets at most one request a second.
constexpr std::chrono::milliseconds kNicoRequestInterval(1000);

// One search at a time: the event loop runs between the pages, so a second
// start could otherwise empty the store under the first.
bool g_searchRunning = false;

class SearchRun {
public:
    SearchRun() : m_owner(!g_searchRunning) { g_searchRunning = true; }
    ~SearchRun()
    {
        if (m_owner) g_searchRunning = false;
    }
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;
    bool Started() const { return m_owner; }

private:
    bool m_owner;
};

// The request's site rules; when it carries none, the built-in ones with
// the stored values over them.
class Rules {
public:
    explicit Rules(const ServerDefinedParam* given)
    {
        if (!given) {
            m_own = std::make_unique<ServerDefinedParam>();
            m_own->ReadConfigData();
        }
        m_rules = given ? given : m_own.get();
    }
    const ServerDefinedParam& operator*() const { return *m_rules; }
    const ServerDefinedParam* operator->() const { return m_rules; }

private:
    std::unique_ptr<ServerDefinedParam> m_own;
    const ServerDefinedParam* m_rules;
};

// Keeps the requests to a site an interval apart: the next one starts no
// sooner than the interval after the previous one has ended, so the site
// never receives two within the interval, however long curl takes to start.
class RequestPacer {
public:
    explicit RequestPacer(std::chrono::milliseconds interval) : m_interval(interval) {}

    // Milliseconds still to wait before the next request may start.
    int MsUntilNext() const
    {
        if (!m_any) return 0;
        const auto due = m_lastEnd + m_interval - std::chrono::steady_clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(due).count();
        return ms > 0 ? static_cast<int>(ms) : 0;
    }
    // A request has ended now.
    void Ended()
    {
        m_lastEnd = std::chrono::steady_clock::now();
        m_any = true;
    }

private:
    std::chrono::milliseconds m_interval;
    std::chrono::steady_clock::time_point m_lastEnd;
    bool m_any = false;
};

// The keywords a search takes: the first kMaxSearchKeywords, one mask bit
// each. The main window's status line says when some are dropped.
wxArrayString UsableKeywords(const wxArrayString* keywords)
{
    wxArrayString usable;
    if (!keywords) return usable;
    for (size_t k = 0; k < keywords->GetCount() && k < kMaxSearchKeywords; ++k) usable.Add((*keywords)[k]);
    if (keywords->GetCount() > kMaxSearchKeywords) {
        const int dropped = static_cast<int>(keywords->GetCount() - kMaxSearchKeywords);
        if (MainWindowHost* host = FindMainWindowHost()) {
            host->ShowStatus(wxString::Format(_("Only the first %d keywords are searched; %d more were dropped."),
                                              static_cast<int>(kMaxSearchKeywords), dropped));
        }
    }
    return usable;
}

wxString ProgressText(const wxString& keyword, int page, int pages)
{
    return wxString::Format(_("Search download for %s   (%d/%d)"), keyword, page, pages);
}

// Fetches an http(s) address into path; curl's exit code, 0 when it ended
// well (-1 when no child could be made). An HTTP error answer fails the
// fetch: an error page is no result page. An address that is not http(s)
// is never asked and gives no page. The fetch serves the event loop where
// this platform allows it, and a cancel meanwhile ends it at once.
int FetchPage(const wxString& url, const wxString& path, const wxString& extraOptions, const int& cancelFlag)
{
    RemoveFileIfPresent(path);
    if (!IsHttpUrl(url)) return 0;
    const wxString command = SyncCurl() + " --fail -o " + Quoted(path) + extraOptions + " " + Quoted(url);
    wxString out, err;
    // The toolkit's run gives the exit code, the plain run the wait status.
    return Capabilities::SearchFetchServesEventLoop
               ? ProcLauncherBase::SyncExecuteWX(command, &out, &err, &cancelFlag)
               : ExitCodeOf(SyncExecute(command, &out, &err));
}

struct FetchedPage {
    int curlCode = 0;    // 0 when the page came
    int httpStatus = 0;  // when it did not: the status the site answered, 0 when none is known
    wxString text;       // empty when the page did not come
};

// The status of the answer whose headers curl dumped into path, 0 when
// there is none.
int HttpStatusOfDump(const wxString& path)
{
    wxString headers;
    return GetUTF8Text(path, &headers) ? HttpStatusOfHeaders(headers) : 0;
}

// The page as text with curl's exit code; when it did not come, the status
// of the site's answer, from the headers curl dumps beside the page. The
// files are removed.
FetchedPage FetchPageText(const wxString& url, const wxString& path, const int& cancelFlag,
                          const wxString& extraOptions = wxString())
{
    FetchedPage page;
    TempFile headers("txt");
    page.curlCode = FetchPage(url, path, " -D " + Quoted(headers.GetValue()) + extraOptions, cancelFlag);
    if (page.curlCode == 0) GetUTF8Text(path, &page.text);
    else page.httpStatus = HttpStatusOfDump(headers.GetValue());
    RemoveFileIfPresent(path);
    return page;
}

// The keyword a search names when its login fails: the first it searches.
wxString FirstSearchedKeyword(const wxArrayString& words)
{
    for (const wxString& word : words)
        if (!IsBlankSearchText(word)) return word;
    return wxString();
}

// Hands the entries to the store. An entry without an id is dropped; one
// the store does not take (a known id, whose mask it merged) is freed here.
// False when the cancel flag was seen before an entry.
bool StoreEntries(SearchEntries& entries, VideoDB& store, const int& cancelFlag)
{
    for (std::unique_ptr<DataEntry>& entry : entries) {
        if (cancelFlag) return false;
        if (!entry || entry->vid.empty()) continue;
        DataEntry* raw = entry.get();
        store.AddEntry(raw);
        if (store.FindEntry(raw->vid) == raw) entry.release();
    }
    return true;
}

// A cancelled search leaves the store empty; its result is 0.
int Cancelled(VideoDB& store)
{
    store.DeleteAllData();
    return 0;
}

// Logs in with the form in a private file; the jar then holds the
// session. True when curl ended well and the jar holds a cookie; when curl
// did not end well, *curlCode is its exit code (-1 when no child could be
// made), else 0.
bool NicoSearchLogin(const wxString& loginUrl, const wxString& mail, const wxString& password, const TempFile& jar,
                     int* curlCode)
{
    *curlCode = 0;
    if (!IsHttpUrl(loginUrl)) return false;
    TempFile form("txt");
    if (!form.CreatePrivate(FormText({{"mail", mail}, {"password", password}}))) return false;
    const wxString command = SyncCurl() + " " + Quoted(loginUrl) + " -c " + Quoted(jar.GetValue()) + " -d @" +
                             Quoted(form.GetValue());
    wxString out, err;
    *curlCode = ExitCodeOf(SyncExecute(command, &out, &err));
    RemoveFileIfPresent(form.GetValue());
    return *curlCode == 0 && JarHasCookie(jar.GetValue());
}

}  // namespace

int CurlDownloader::get_nicovideo_video_list(const wxArrayString* keywords, VideoDB* store, wxString mail,
                                             wxString password)
{
    SearchRun run;
    if (!run.Started() || !store) return 0;
    m_searchFailure.clear();
    const Rules rules(m_serverParam);
    TempFile jar("txt");
    TempFile page("txt");
    store->DeleteAllData();
    const wxArrayString words = UsableKeywords(keywords);

    // The login is a request to the site too.
    RequestPacer pacer(kNicoRequestInterval);
    int loginCode = 0;
    const bool loggedIn = NicoSearchLogin(rules->NicoLoginPattern, mail, password, jar, &loginCode);
    pacer.Ended();
    if (m_cancelFlag) return Cancelled(*store);
    // A login whose curl failed is told as a page fetch is. It runs without
    // --fail: an error answer is a failed login, not a failed fetch.
    if (loginCode != 0) NoteSearchFailure(FirstSearchedKeyword(words), loginCode, 0);
    if (!loggedIn) {
        ShowExclamation(_("NicoNico-Douga Login faled. Please check login setting."));
        return 0;
    }

    const int pages = SearchPageCount(rules->Search_Max_Page_Nico);
    const wxString jarOption = " -b " + Quoted(jar.GetValue());
    for (size_t k = 0; k < words.GetCount(); ++k) {
        if (IsBlankSearchText(words[k])) continue;
        size_t best = 0;
        for (int p = 1; p <= pages; ++p) {
            postEvent(ID_CURL_DOWNLOAD_MESSAGE, ProgressText(words[k], p, pages), MSG_STATUS);
            // The rest of the second since the previous request, with the
            // window live.
            PauseServingEvents(m_cancelFlag, pacer.MsUntilNext());
            if (m_cancelFlag) return Cancelled(*store);
            const FetchedPage fetched = FetchPageText(NicoSearchUrl(rules->NicoSearchPattern, words[k], p),
                                                      page.GetValue(), m_cancelFlag, jarOption);
            pacer.Ended();
            if (m_cancelFlag) return Cancelled(*store);
            // A page that did not come ends its keyword, like a page
            // without results, but is told.
            if (fetched.curlCode != 0) {
                NoteSearchFailure(words[k], fetched.curlCode, fetched.httpStatus);
                break;
            }
            NicoResultPage result = ReadNicoResultPage(fetched.text, *rules, KeywordMaskBit(k));
            if (result.idCount == 0) break;
            if (!result.listsAgree) {
                ShowExclamation(_("Download rule may have changed. Please get Update Information."));
                return 0;
            }
            if (!StoreEntries(result.entries, *store, m_cancelFlag)) return Cancelled(*store);
            if (result.idCount < best) break;
            best = result.idCount;
        }
    }
    return store->GetHashMapCounts();
}

int CurlDownloader::get_youtube_video_list(const wxArrayString* keywords, VideoDB* store)
{
    SearchRun run;
    if (!run.Started() || !store) return 0;
    m_searchFailure.clear();
    const Rules rules(m_serverParam);
    store->DeleteAllData();

    const wxString dataHost = SiteHosts::Get().YouTubeData;
    const int pages = SearchPageCount(rules->Search_Max_Page);
    const wxArrayString words = UsableKeywords(keywords);
    for (size_t k = 0; k < words.GetCount(); ++k) {
        if (IsBlankSearchText(words[k])) continue;
        for (int p = 0; p < pages; ++p) {
            postEvent(ID_CURL_DOWNLOAD_MESSAGE, ProgressText(words[k], p + 1, pages), MSG_STATUS);
            TempFile feed("xml");
            PauseServingEvents(m_cancelFlag, 0);
            if (m_cancelFlag) return Cancelled(*store);
            const FetchedPage fetched =
                FetchPageText(YouTubeFeedUrl(dataHost, words[k], p), feed.GetValue(), m_cancelFlag);
            if (m_cancelFlag) return Cancelled(*store);
            if (fetched.curlCode != 0) {
                NoteSearchFailure(words[k], fetched.curlCode, fetched.httpStatus);
                break;
            }
            YouTubeFeedPage result = ReadYouTubeFeed(fetched.text, dataHost, KeywordMaskBit(k));
            if (!StoreEntries(result.entries, *store, m_cancelFlag)) return Cancelled(*store);
            if (result.entryCount < static_cast<size_t>(kYouTubeFeedPageSize)) break;
        }
    }
    return store->GetHashMapCounts();
}

void CurlDownloader::NoteSearchFailure(const wxString& keyword, int curlCode, int httpStatus)
{
    if (!m_searchFailure.empty()) return;  // the first failure is the one told
    m_searchFailure = SearchFailureText(keyword, curlCode, httpStatus);
}
