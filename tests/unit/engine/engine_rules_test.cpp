// Site rules: built-in defaults, stored values, and the import of the update file.
#include <gtest/gtest.h>

#include <wx/fileconf.h>

#include "EngineTestSupport.h"
#include "engine/ServerDefinedParam.h"

using namespace enginetest;
using testsupport::FileExists;
using testsupport::WriteFile;

namespace {

const char* kUnset = "<unset>";

class SiteRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        Config->Write("param/HostYouTube", "www.yt.localhost:8080");
        Config->Write("param/HostNico", "www.nico.localhost:8080");
        Config->Write("param/HostNicoLogin", "secure.nico.localhost:8443");
        Config->Write("param/HostNicoReferer", "page.localhost:8080");
        SiteHosts::Load();
        m_xml = m_run.File("temp/_update.xml");
    }

    wxString Stored(const char* key)
    {
        wxString value;
        return Config->Read(key, &value) ? value : wxString(kUnset);
    }

    // Writes the update file with these children of "downloader".
    void WriteUpdate(const std::string& children)
    {
        WriteFile(m_xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<downloader>" + children + "</downloader>\n");
    }

    testsupport::ScopedRunDir m_run;
    ScopedConfig m_config;
    std::string m_xml;
};

TEST_F(SiteRules, DefaultsAndStoredValues)
{
    ServerDefinedParam rules;
    rules.ReadConfigData();
    EXPECT_EQ(rules.DevID, "Qv7mRz-Hb2K");
    EXPECT_EQ(rules.DlPattern, "/watch_fullscreen.*?video_id=.*?&t=(.*?)&");
    EXPECT_EQ(rules.YoutubeLoginPattern, "http://www.yt.localhost:8080/login?next=/watch%3Fv%3D");
    EXPECT_EQ(rules.NicoDlUrl, "http://www.nico.localhost:8080/api/getflv?v=");
    EXPECT_EQ(rules.NicoLoginPattern, "https://secure.nico.localhost:8443/secure/login?site=niconico");
    EXPECT_EQ(rules.NicoHeader, "Referer: http://page.localhost:8080");
    EXPECT_EQ(rules.NicoPrefix, wxString::FromUTF8("\xE2\x80\x90\xE3\x83\x8B\xE3\x82\xB3\xE3\x83\x8B\xE3\x82\xB3"
                                                   "\xE5\x8B\x95\xE7\x94\xBB(9)"));
    EXPECT_TRUE(rules.NicoPatternView.Contains(wxString::FromUTF8("\n\xE5\x86\x8D\xE7\x94\x9F\xEF\xBC\x9A<strong>")));
    EXPECT_EQ(rules.Search_Max_Page, "10");

    // A stored text replaces its rule; a missing or empty key keeps the default;
    // "$HOME" is kept as written.
    Config->Write("param/DevID", "stored-id");
    Config->Write("param/Search_Max_Page", "");
    Config->Write("param/ConfirmPattern", "$HOME/x");
    rules.ReadConfigData();
    EXPECT_EQ(rules.DevID, "stored-id");
    EXPECT_EQ(rules.DlPattern, "/watch_fullscreen.*?video_id=.*?&t=(.*?)&");
    EXPECT_EQ(rules.Search_Max_Page, "10");
    EXPECT_EQ(rules.ConfirmPattern, "$HOME/x");
}

// One import per row: the file's children, whether it is accepted, and the
// stored value of keys afterwards.
struct ImportCase {
    const char* what;
    std::string children;
    std::vector<std::pair<const char*, wxString>> stored;
};

TEST_F(SiteRules, ImportTable)
{
    const wxString prefixDefault = ServerDefinedParam().NicoPrefix;
    const std::vector<ImportCase> cases = {
        {"repeated element: the last wins",
         "<dl_pattern>one</dl_pattern><dl_pattern>two</dl_pattern>",
         {{"param/DlPattern", "two"}}},
        {"empty element stores empty text",
         "<confirm_pattern></confirm_pattern><confirm_pattern/>",
         {{"param/ConfirmPattern", ""}}},
        {"entities and CDATA decoded, white space kept",
         "<dl_pattern>a&amp;b&lt;c&#x41;</dl_pattern><youtube_login_form><![CDATA[x<y>&z]]></youtube_login_form>"
         "<youtube_hd_pattern>  padded \n</youtube_hd_pattern>",
         {{"param/DlPattern", "a&b<cA"}, {"param/YoutubeLoginForm", "x<y>&z"},
          {"param/YoutubeHDPattern", "  padded \n"}}},
        {"$HOME stays as written", "<confirm_pattern>$HOME and ${HOME}</confirm_pattern>",
         {{"param/ConfirmPattern", "$HOME and ${HOME}"}}},
        {"UTF-8 prefix", "<nico_prefix>\xE2\x80\x90\xE3\x83\x8B\xE3\x82\xB3\xE3\x83\x8B\xE3\x82\xB3\xE5\x8B\x95"
                         "\xE7\x94\xBB(9)</nico_prefix>",
         {{"param/NicoPrefix", prefixDefault}}},
        {"login address on the configured host over https",
         "<nico_login_pattern>https://secure.nico.localhost:8443/other</nico_login_pattern>",
         {{"param/NicoLoginPattern", "https://secure.nico.localhost:8443/other"}}},
        {"login address on a foreign host",
         "<nico_login_pattern>https://evil.localhost:8443/secure/login</nico_login_pattern>",
         {{"param/NicoLoginPattern", kUnset}}},
        {"login address over plain http",
         "<nico_login_pattern>http://secure.nico.localhost:8443/secure/login</nico_login_pattern>",
         {{"param/NicoLoginPattern", kUnset}}},
        {"user information hiding a foreign host",
         "<nico_dl_thumb_url>http://www.nico.localhost:8080@evil.localhost/t/</nico_dl_thumb_url>",
         {{"param/NicoThumbUrl", kUnset}}},
        {"addresses of each site",
         "<youtube_login_pattern>http://www.yt.localhost:8080/l</youtube_login_pattern>"
         "<nico_search_pattern>http://WWW.nico.localhost:8080/s/</nico_search_pattern>"
         "<nico_dl_thumb_url>ftp://www.nico.localhost:8080/t/</nico_dl_thumb_url>"
         "<nico_dl_url>http://www.nico.localhost:8080/api/x?v=</nico_dl_url>",
         {{"param/YoutubeLoginPattern", "http://www.yt.localhost:8080/l"},
          {"param/NicoSearchPattern", "http://WWW.nico.localhost:8080/s/"},
          {"param/NicoThumbUrl", kUnset},
          {"param/NicoDlUrl", "http://www.nico.localhost:8080/api/x?v="}}},
        {"addresses on the wrong site",
         "<youtube_login_pattern>http://www.nico.localhost:8080/l</youtube_login_pattern>"
         "<nico_dl_url>http://evil.localhost/api?v=</nico_dl_url>",
         {{"param/YoutubeLoginPattern", kUnset}, {"param/NicoDlUrl", kUnset}}},
        {"referer", "<nico_dl_header>Referer: http://page.localhost:8080/p</nico_dl_header>",
         {{"param/NicoHeader", "Referer: http://page.localhost:8080/p"}}},
        {"referer to another site or with more than a referer",
         "<nico_dl_header>Referer: http://evil.localhost/</nico_dl_header>"
         "<nico_dl_header>-o /tmp/x http://page.localhost:8080/</nico_dl_header>",
         {{"param/NicoHeader", kUnset}}},
        {"numbers within bounds only",
         "<search_max_page>20</search_max_page><search_max_page_nico>51</search_max_page_nico>"
         "<search_per_page>abc</search_per_page><nico_dl_method>-1</nico_dl_method>",
         {{"param/Search_Max_Page", "20"}, {"param/Search_Max_Page_Nico", kUnset},
          {"param/Search_Per_Page", kUnset}, {"param/NicoMethod", kUnset}}},
        {"prefix and unknown elements",
         "<prefix>p</prefix><unknown>u</unknown>text between<DL_PATTERN>upper</DL_PATTERN>",
         {{"param/Prefix", "p"}, {"param/DlPattern", kUnset}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Config->DeleteAll();
        ServerDefinedParam rules;
        WriteUpdate(c.children);
        EXPECT_TRUE(rules.SetUpdateConfig(m_xml, "1_3_3"));
        EXPECT_FALSE(FileExists(m_xml));
        for (const auto& [key, value] : c.stored) EXPECT_EQ(Stored(key), value) << key;
        EXPECT_EQ(Stored("param/Version"), kUnset);
    }
}

TEST_F(SiteRules, RefusedFilesChangeNothing)
{
    const std::vector<std::pair<const char*, std::string>> files = {
        {"wrong root", "<?xml version=\"1.0\"?><update><dl_pattern>x</dl_pattern></update>"},
        {"malformed", "<?xml version=\"1.0\"?><downloader><dl_pattern>x</downloader>"},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        ServerDefinedParam rules;
        rules.latestVersion = "kept";
        rules.updateMessages.Add("kept");
        WriteFile(m_xml, bytes);
        EXPECT_FALSE(rules.SetUpdateConfig(m_xml, "1_3_3"));
        EXPECT_TRUE(FileExists(m_xml));
        EXPECT_EQ(Stored("param/DlPattern"), kUnset);
        EXPECT_EQ(rules.latestVersion, "kept");
        EXPECT_EQ(rules.updateMessages.GetCount(), 1u);
    }
    ServerDefinedParam rules;
    EXPECT_FALSE(rules.SetUpdateConfig(m_run.File("temp/missing.xml"), "1_3_3"));
}

// What is not valid text in a UTF-8 update file becomes U+FFFD and the rest
// is imported; a file in another form is read as it declares.
TEST_F(SiteRules, DamagedTextInTheUpdateFileCostsOnlyItself)
{
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        std::string bytes;
        std::string message;  // UTF-8
    } files[] = {
        {"invalid UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><downloader><messages><m><mes>a\xFF\xC0</mes>"
                          "<url></url></m></messages><dl_pattern>p</dl_pattern></downloader>",
         "a" + fffd + fffd},
        {"no declaration, a surrogate", "<downloader><messages><m><mes>\xED\xA0\x80</mes></m></messages>"
                                        "<dl_pattern>p</dl_pattern></downloader>",
         fffd + fffd + fffd},
        {"UTF-8 mark", "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><downloader><messages><m><mes>b\xFF</mes>"
                       "</m></messages><dl_pattern>p</dl_pattern></downloader>",
         "b" + fffd},
        {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><downloader><messages><m><mes>\xE9</mes>"
                             "</m></messages><dl_pattern>p</dl_pattern></downloader>",
         "\xC3\xA9"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ServerDefinedParam rules;
        WriteFile(m_xml, f.bytes);
        ASSERT_TRUE(rules.SetUpdateConfig(m_xml, "1_3_3"));
        ASSERT_EQ(rules.updateMessages.GetCount(), 1u);
        EXPECT_EQ(std::string(rules.updateMessages[0].utf8_str()), f.message);
        EXPECT_EQ(rules.DlPattern, "p");
    }
}

TEST_F(SiteRules, ImportFillsTheUpdateInformation)
{
    ServerDefinedParam rules;
    const wxString dlDefault = rules.DlPattern;
    WriteUpdate("<latest_version>1.4.0</latest_version><latest_build>007</latest_build>"
                "<messages><m><mes>A</mes><url></url></m><m><mes>B</mes><url>http://support.localhost/b</url></m>"
                "<mes>stray</mes><m><mes>C without url</mes></m></messages>"
                "<messages><m><mes>D</mes><url>http://support.localhost/d</url></m></messages>"
                "<latest_build_items><f><latest_build_url>http://update.localhost/a</latest_build_url>"
                "<latest_build_name>a.bin</latest_build_name></f>"
                "<f><latest_build_name>only-name</latest_build_name></f></latest_build_items>");
    ASSERT_TRUE(rules.SetUpdateConfig(m_xml, "1_3_3"));

    EXPECT_EQ(rules.latestVersion, "1.4.0");
    EXPECT_EQ(rules.latestBuild, "007");
    EXPECT_EQ(Stored("param/LatestVersion"), "1.4.0");
    EXPECT_EQ(Stored("param/Version"), "1_3_3");
    EXPECT_EQ(Stored("param/LatestBuild"), kUnset);
    const wxArrayString messages = rules.updateMessages, urls = rules.updateMessageUrls;
    ASSERT_EQ(messages.GetCount(), 4u);
    ASSERT_EQ(urls.GetCount(), 4u);
    EXPECT_EQ(messages[0], "A");
    EXPECT_EQ(urls[0], "");
    EXPECT_EQ(messages[1], "B");
    EXPECT_EQ(urls[1], "http://support.localhost/b");
    EXPECT_EQ(messages[2], "C without url");
    EXPECT_EQ(urls[2], "");  // stays paired: D keeps its own address
    EXPECT_EQ(urls[3], "http://support.localhost/d");
    ASSERT_EQ(rules.latestBuildUrls.GetCount(), 2u);
    ASSERT_EQ(rules.latestBuildNames.GetCount(), 2u);
    EXPECT_EQ(rules.latestBuildUrls[1], "");
    EXPECT_EQ(rules.latestBuildNames[1], "only-name");
    EXPECT_EQ(rules.DlPattern, dlDefault);

    // A second import replaces the lists; the settings file was written.
    WriteUpdate("<dl_pattern>new</dl_pattern>");
    ASSERT_TRUE(rules.SetUpdateConfig(m_xml, "1_3_3"));
    EXPECT_EQ(rules.updateMessages.GetCount(), 0u);
    EXPECT_EQ(rules.latestVersion, "1.4.0");
    EXPECT_EQ(rules.DlPattern, "new");
    EXPECT_NE(testsupport::ReadFile(m_config.Path()).find("DlPattern=new"), std::string::npos);

    // An empty element: the key holds empty text, the field keeps its value.
    WriteUpdate("<dl_pattern></dl_pattern>");
    ASSERT_TRUE(rules.SetUpdateConfig(m_xml, "1_3_3"));
    EXPECT_EQ(Stored("param/DlPattern"), "");
    EXPECT_EQ(rules.DlPattern, "new");
}

}  // namespace
