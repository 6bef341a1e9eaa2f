#include "engine/ServerDefinedParam.h"

#include <string>

#include <wx/filefn.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "core/Config.h"
#include "core/FileText.h"
#include "core/RemoveFile.h"
#include "engine/SiteHosts.h"

namespace {

// What an imported value must be before it is stored.
enum class Check {
    Text,         // taken as it is
    YouTubeUrl,   // http(s) address on the YouTube web host
    NicoUrl,      // http(s) address on the NicoNico-Douga web host
    NicoLoginUrl, // https address on the NicoNico-Douga login host
    Referer,      // "Referer: " and an http(s) address on the referer host
    PageCount,    // a number 0..50
    PerPage,      // a number 1..50
    Method,       // a number 0..9
};

struct Rule {
    wxString ServerDefinedParam::*field;  // null: no field
    const char* key;                      // null: no settings key
    const char* element;                  // null: not imported
    Check check;
};

using P = ServerDefinedParam;

// In member order. NicoDlUrl has no key; its element has a key of its own below.
const Rule kRules[] = {
    {&P::DevID, "param/DevID", "dev_id", Check::Text},
    {&P::DlPattern, "param/DlPattern", "dl_pattern", Check::Text},
    {&P::ConfirmPattern, "param/ConfirmPattern", "confirm_pattern", Check::Text},
    {&P::YoutubeLoginPattern, "param/YoutubeLoginPattern", "youtube_login_pattern", Check::YouTubeUrl},
    {&P::YoutubeLoginForm, "param/YoutubeLoginForm", "youtube_login_form", Check::Text},
    {&P::YoutubeHDPattern, "param/YoutubeHDPattern", "youtube_hd_pattern", Check::Text},
    {&P::NicoDlUrl, nullptr, nullptr, Check::NicoUrl},
    {&P::NicoLoginMail, "param/NicoLoginMail", "nico_login_mail", Check::Text},
    {&P::NicoLoginPass, "param/NicoLoginPass", "nico_login_pass", Check::Text},
    {&P::NicoLoginPattern, "param/NicoLoginPattern", "nico_login_pattern", Check::NicoLoginUrl},
    {&P::NicoPattern, "param/NicoPattern", "nico_dl_pattern", Check::Text},
    {&P::NicoPatternId, "param/NicoPatternId", "nico_pattern_id", Check::Text},
    {&P::NicoPatternLength, "param/NicoPatternLength", "nico_pattern_length", Check::Text},
    {&P::NicoPatternThumb, "param/NicoPatternThumb", "nico_pattern_thumb", Check::Text},
    {&P::NicoPatternTitle, "param/NicoPatternTitle", "nico_pattern_title", Check::Text},
    {&P::NicoPatternView, "param/NicoPatternView", "nico_pattern_view", Check::Text},
    {&P::NicoPatternPubDate, "param/NicoPatternPubDate", "nico_pattern_pubdate", Check::Text},
    {&P::NicoPrefix, "param/NicoPrefix", "nico_prefix", Check::Text},
    {&P::NicoSearchPattern, "param/NicoSearchPattern", "nico_search_pattern", Check::NicoUrl},
    {&P::Search_Max_Page, "param/Search_Max_Page", "search_max_page", Check::PageCount},
    {&P::Search_Max_Page_Nico, "param/Search_Max_Page_Nico", "search_max_page_nico", Check::PageCount},
    {&P::Search_Per_Page, "param/Search_Per_Page", "search_per_page", Check::PerPage},
    {&P::NicoMethod, "param/NicoMethod", "nico_dl_method", Check::Method},
    {&P::NicoHeader, "param/NicoHeader", "nico_dl_header", Check::Referer},
    {&P::NicoThumbUrl, "param/NicoThumbUrl", "nico_dl_thumb_url", Check::NicoUrl},
    {&P::NicoPlayKeyPattern, "param/NicoPlayKeyPattern", "nico_dl_playkey", Check::Text},
    {&P::NicoMovieTypePattern, "param/NicoMovieTypePattern", "nico_dl_movietype", Check::Text},
    // Imported and stored, read by nothing.
    {nullptr, "param/NicoDlUrl", "nico_dl_url", Check::NicoUrl},
    {nullptr, "param/Prefix", "prefix", Check::Text},
};

const char kRefererPrefix[] = "Referer: ";

// True when the file is UTF-8 as the XML reader sees it: no byte-order mark
// of another form and no other encoding declared.
bool IsUtf8Document(const std::string& bytes)
{
    const size_t mark = ByteOrderMarkLength(bytes);
    if (mark != 0 && mark != 3) return false;
    if (bytes.compare(mark, 5, "<?xml") != 0) return true;
    const size_t close = bytes.find("?>", mark);
    std::string declaration = bytes.substr(mark, close == std::string::npos ? std::string::npos : close - mark);
    for (char& c : declaration) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const size_t at = declaration.find("encoding");
    if (at == std::string::npos) return true;
    const size_t open = declaration.find_first_of("\"'", at);
    if (open == std::string::npos) return false;
    const size_t end = declaration.find(declaration[open], open + 1);
    return end != std::string::npos && declaration.substr(open + 1, end - open - 1) == "utf-8";
}

// Loads the update file. A UTF-8 file is made valid text first (what is not
// valid becomes U+FFFD), so one bad byte does not cost the whole file; a
// file in another form is left to the XML reader, which checks it itself.
bool LoadUpdateDocument(const wxString& path, wxXmlDocument* doc)
{
    std::string bytes;
    if (!ReadFileBytes(path, &bytes)) return false;
    wxLogNull quiet;  // a bad file is reported by the result, not by a log box
    if (!IsUtf8Document(bytes)) return doc->Load(path, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES);
    const std::string valid = EncodeUtf8(DecodeFileText(bytes));
    wxMemoryInputStream stream(valid.data(), valid.size());
    return doc->Load(stream, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES);
}

// Settings are read without expanding "$NAME" in them, whatever the
// configuration object was told.
class NoEnvExpansion {
public:
    NoEnvExpansion() : m_old(Config->IsExpandingEnvVars()) { Config->SetExpandEnvVars(false); }
    ~NoEnvExpansion() { Config->SetExpandEnvVars(m_old); }

private:
    bool m_old;
};

bool UrlOnHost(const wxString& url, const wxString& host, bool httpsOnly)
{
    if (httpsOnly && !url.Lower().StartsWith("https://")) return false;
    wxString found = HostOfUrl(url);
    return !found.empty() && found == host.Lower();
}

bool NumberWithin(const wxString& text, long low, long high)
{
    if (text.empty() || text.length() > 6) return false;
    for (wxUniChar c : text)
        if (c < '0' || c > '9') return false;
    long value = 0;
    return text.ToLong(&value) && value >= low && value <= high;
}

// True when an imported value may be stored under its key. An empty value
// is always taken: it brings back the built-in default.
bool Acceptable(Check check, const wxString& value)
{
    if (value.empty()) return true;
    const SiteHosts& hosts = SiteHosts::Get();
    switch (check) {
    case Check::Text: return true;
    case Check::YouTubeUrl: return UrlOnHost(value, hosts.YouTube, false);
    case Check::NicoUrl: return UrlOnHost(value, hosts.Nico, false);
    case Check::NicoLoginUrl: return UrlOnHost(value, hosts.NicoLogin, true);
    case Check::Referer:
        return value.StartsWith(kRefererPrefix) &&
               UrlOnHost(value.Mid(sizeof(kRefererPrefix) - 1), hosts.NicoReferer, false);
    case Check::PageCount: return NumberWithin(value, 0, 50);
    case Check::PerPage: return NumberWithin(value, 1, 50);
    case Check::Method: return NumberWithin(value, 0, 9);
    }
    return false;
}

// The content of the first text or CDATA part, verbatim; empty when none.
wxString NodeText(const wxXmlNode* node)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return child->GetContent();
    }
    return wxString();
}

// Appends the texts of the children named first and second of every
// element child of group, keeping the two lists paired by position: an
// item that lacks one of them gets an empty text in its place.
void AppendPairs(const wxXmlNode* group, const char* first, const char* second, wxArrayString* firsts,
                 wxArrayString* seconds)
{
    for (const wxXmlNode* item = group->GetChildren(); item; item = item->GetNext()) {
        if (item->GetType() != wxXML_ELEMENT_NODE) continue;
        for (const wxXmlNode* part = item->GetChildren(); part; part = part->GetNext()) {
            if (part->GetType() != wxXML_ELEMENT_NODE) continue;
            if (part->GetName() == first) firsts->Add(NodeText(part));
            else if (part->GetName() == second) seconds->Add(NodeText(part));
        }
        while (firsts->GetCount() < seconds->GetCount()) firsts->Add(wxString());
        while (seconds->GetCount() < firsts->GetCount()) seconds->Add(wxString());
    }
}

const Rule* RuleForElement(const wxString& name)
{
    for (const Rule& rule : kRules)
        if (rule.element && name == rule.element) return &rule;
    return nullptr;
}

}  // namespace

ServerDefinedParam::ServerDefinedParam()
{
    const SiteHosts& hosts = SiteHosts::Get();
    DevID = "Qv7mRz-Hb2K";
    DlPattern = "/watch_fullscreen.*?video_id=.*?&t=(.*?)&";
    ConfirmPattern = "action_confirm";
    YoutubeLoginPattern = "http://" + hosts.YouTube + "/login?next=/watch%3Fv%3D";
    YoutubeLoginForm = "action_confirm=Confirm&next_url=/watch?v=";
    YoutubeHDPattern = "\"fmt_map\": \"([0123456789]+)";
    NicoDlUrl = "http://" + hosts.Nico + "/api/getflv?v=";
    NicoLoginMail = "mail=";
    NicoLoginPass = "password=";
    NicoLoginPattern = "https://" + hosts.NicoLogin + "/secure/login?site=niconico";
    NicoPattern = "url=(.*?)&";
    NicoPatternId = "<a href=\"watch/(.*?)\".*?alt=\".*?\".*?src=\".*?\".*?class=";
    NicoPatternLength = wxString("<strong>([0-9,]+:[0-9,]+)</strong>.*?\n") +
                        wxString(L"\u518D\u751F\uFF1A") + "<strong>[0-9,]*?</strong>";
    NicoPatternThumb = "<a href=\"watch/.*?\".*?alt=\".*?\".*?src=\"(.*?)\".*?class=";
    NicoPatternTitle = "<a href=\"watch/.*?\".*?alt=\"(.*?)\".*?src=\".*?\".*?class=";
    NicoPatternView = wxString("<strong>[0-9,]+:[0-9,]+</strong>.*?\n") + wxString(L"\u518D\u751F\uFF1A") +
                      "<strong>([0-9,]*?)</strong>";
    NicoPatternPubDate = "<p class=\".*?\"><strong>([0-9]+/.*?)</strong>.*?<br>";
    NicoPrefix = wxString(L"\u2010\u30CB\u30B3\u30CB\u30B3\u52D5\u753B") + "(9)";
    NicoSearchPattern = "http://" + hosts.Nico + "/search/";
    Search_Max_Page = "10";
    Search_Max_Page_Nico = "5";
    Search_Per_Page = "50";
    NicoMethod = "1";
    NicoHeader = "Referer: http://" + hosts.NicoReferer;
    NicoThumbUrl = "http://" + hosts.Nico + "/thumb_watch/";
    NicoPlayKeyPattern = "thumbPlayKey.*?'(.*?)'";
    NicoMovieTypePattern = "movie_type.*?'(.*?)'";
}

void ServerDefinedParam::ReadConfigData()
{
    if (!Config) return;
    NoEnvExpansion guard;
    for (const Rule& rule : kRules) {
        if (!rule.field || !rule.key) continue;
        wxString buffer;
        Config->Read(rule.key, &buffer);
        if (!buffer.empty()) this->*rule.field = buffer;
    }
}

bool ServerDefinedParam::SetUpdateConfig(wxString xmlPath, wxString currentVersion)
{
    if (!Config || !wxFileExists(xmlPath)) return false;
    wxXmlDocument doc;
    if (!LoadUpdateDocument(xmlPath, &doc)) return false;
    const wxXmlNode* root = doc.GetRoot();
    if (!root || root->GetName() != "downloader") return false;

    updateMessages.Clear();
    updateMessageUrls.Clear();
    latestBuildUrls.Clear();
    latestBuildNames.Clear();

    for (const wxXmlNode* node = root->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE) continue;
        const wxString name = node->GetName();
        if (name == "latest_version") {
            latestVersion = NodeText(node);
            Config->Write("param/LatestVersion", latestVersion);
            Config->Write("param/Version", currentVersion);
        } else if (name == "latest_build") {
            latestBuild = NodeText(node);
        } else if (name == "latest_build_items") {
            AppendPairs(node, "latest_build_url", "latest_build_name", &latestBuildUrls, &latestBuildNames);
        } else if (name == "messages") {
            AppendPairs(node, "mes", "url", &updateMessages, &updateMessageUrls);
        } else if (const Rule* rule = RuleForElement(name)) {
            wxString value = NodeText(node);
            if (Acceptable(rule->check, value)) Config->Write(rule->key, value);
        }
    }

    Config->Flush();
    ReadConfigData();
    RemoveFileIfPresent(xmlPath);
    return true;
}
