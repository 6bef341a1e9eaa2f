// The English catalog the build ships: the texts of the code that are not
// good English read correctly, and every entry belongs to a text of the code.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include <wx/intl.h>
#include <wx/translation.h>

#include "TestSupport.h"
#include "ui/main/AppStartup.h"

namespace {

std::string CatalogSource() { return testsupport::SourceDir() + "/resources/po/Pellavo.po"; }

// The quoted text of a .po line: msgid "..." or a continuation "...".
std::string QuotedPart(const std::string& line)
{
    const size_t first = line.find('"');
    const size_t last = line.rfind('"');
    return first == std::string::npos || last <= first ? std::string() : line.substr(first + 1, last - first - 1);
}

// The msgids of the catalog as written there (C escapes kept), without the
// header's empty one.
std::vector<std::string> CatalogIds()
{
    std::vector<std::string> ids;
    const std::string text = testsupport::ReadFile(CatalogSource());
    size_t pos = 0;
    bool inId = false;
    std::string id;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.rfind("msgid ", 0) == 0) {
            inId = true;
            id = QuotedPart(line);
        } else if (inId && line.rfind("\"", 0) == 0) {
            id += QuotedPart(line);
        } else if (inId) {
            inId = false;
            if (!id.empty()) ids.push_back(id);
        }
    }
    return ids;
}

// Every source file of the program, as one text.
std::string AllSources(const std::string& dir)
{
    std::string all;
    DIR* handle = opendir(dir.c_str());
    if (!handle) return all;
    while (dirent* entry = readdir(handle)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = dir + "/" + name;
        if (entry->d_type == DT_DIR) all += AllSources(path);
        else if (name.size() > 4 && (name.compare(name.size() - 4, 4, ".cpp") == 0 || name.compare(name.size() - 2, 2, ".h") == 0))
            all += testsupport::ReadFile(path);
    }
    closedir(handle);
    return all;
}

class Catalog : public ::testing::Test {
protected:
    void SetUp() override { AppStartup::SetUpCatalog(); }
    testsupport::ScopedRunDir run;
};

}  // namespace

TEST_F(Catalog, MendsTheTextsThatAreNotGoodEnglish)
{
    struct Case {
        const char* key;  // as the code writes it
        const char* shown;
    } cases[] = {
        {"NicoNico-Douga Login faled. Please check login setting.",
         "NicoNico-Douga login failed. Please check the login setting."},
        {"colmuns", "columns"},
        {"Retrieval Result ( Colmun Click = Select, Duble Click = Watch )",
         "Retrieval Result ( Column Click = Select, Double Click = Watch )"},
        {"Extenssible printing comennt", "Comment added to the file name"},
        {"The error occurred by the Downloader.", "An error occurred in the Downloader."},
        {"%s is already downloaded. you wish overwrite it?", "%s is already downloaded. Do you want to overwrite it?"},
        {"Connection Failed. Check proxy. Try again: %d",
         "Connection failed (curl error %d). Check the proxy and try again."},
        {"frmWait", "Please wait"},
        // Texts in good English stand as they are.
        {"Rec Start", "Rec Start"},
        {"Completed.", "Completed."},
    };
    for (const Case& c : cases) EXPECT_EQ(wxGetTranslation(c.key), wxString::FromUTF8(c.shown)) << c.key;
    EXPECT_EQ(wxString::Format(wxGetTranslation("Connection Failed. Check proxy. Try again: %d"), 52),
              "Connection failed (curl error 52). Check the proxy and try again.");
}

TEST_F(Catalog, EveryEntryIsATextOfTheCode)
{
    const std::vector<std::string> ids = CatalogIds();
    ASSERT_GT(ids.size(), 40u);
    const std::string sources = AllSources(testsupport::SourceDir() + "/src");
    for (const std::string& id : ids) {
        EXPECT_NE(sources.find("\"" + id + "\""), std::string::npos) << "no text of the code: " << id;
        // The shipped catalog has it.
        EXPECT_TRUE(wxTranslations::Get()->GetTranslatedString(wxString::FromUTF8(id.c_str())) != nullptr) << id;
    }
}
