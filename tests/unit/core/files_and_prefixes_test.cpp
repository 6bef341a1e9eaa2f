// Temporary files, reading fetched files as text, and command prefixes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "core/CurlCommon.h"
#include "core/Paths.h"
#include "core/TempFile.h"
#include "core/Utf8Text.h"

using namespace testsupport;

TEST(TempFileTest, NamesRiseAndFilesGo)
{
    // The run folder is where the relative ./temp paths below land.
    ScopedRunDir run;
    wxString first, second;
    {
        TempFile a("txt");
        TempFile b("txt");
        first = a.GetValue();
        second = b.GetValue();
        EXPECT_TRUE(first.StartsWith(wxString::Format("./temp/_tmp.%d_", getpid())));
        EXPECT_TRUE(first.EndsWith(".txt"));
        long n1 = 0, n2 = 0;
        // The number between the last underscore and the extension must rise by one from a to b.
        first.AfterLast('_').BeforeFirst('.').ToLong(&n1);
        second.AfterLast('_').BeforeFirst('.').ToLong(&n2);
        EXPECT_EQ(n2, n1 + 1);
        WriteFile(first.ToStdString(), "x");
    }
    // The file written under a's name is gone once a leaves its scope.
    EXPECT_FALSE(FileExists(first.ToStdString()));
}

TEST(TempFileTest, ExistingNameIsPassedOver)
{
    ScopedRunDir run;
    // Reads the shared counter to foresee the next name and occupies that file first; the new
    // TempFile must choose another name instead of taking it over.
    int next = TempFile::m_count;
    WriteFile(wxString::Format("./temp/_tmp.%d_%d.html", getpid(), next).ToStdString(), "someone else's");
    TempFile t("html");
    EXPECT_NE(t.GetValue(), wxString::Format("./temp/_tmp.%d_%d.html", getpid(), next));
}

TEST(TempFileTest, PrivateFileIsOwnerOnlyAndNeverFollowsALink)
{
    ScopedRunDir run;
    TempFile t("txt");
    ASSERT_TRUE(t.CreatePrivate("mail=a%40b"));
    struct stat st;
    ASSERT_EQ(stat(t.GetValue().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile(t.GetValue().ToStdString()), "mail=a%40b");
    // A second call on the now existing path fails and does not overwrite what is there.
    EXPECT_FALSE(t.CreatePrivate("again"));  // exists: not overwritten

    TempFile link("txt");
    // The name is made a symlink to a path that does not exist; CreatePrivate must fail and must
    // not create the link's target.
    ASSERT_EQ(symlink("/tmp/strimora-should-not-exist", link.GetValue().c_str()), 0);
    EXPECT_FALSE(link.CreatePrivate("secret"));
    EXPECT_FALSE(FileExists("/tmp/strimora-should-not-exist"));
}

TEST(GetUTF8TextTest, CleansAndSplitsLines)
{
    ScopedRunDir run;
    // Invalid bytes are dropped, every line end becomes \n and nonempty text ends with \n; the
    // first literal is split so the b is not read as part of the hex escape.
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"a\xFF" "b", "ab\n"},
        {"a\r\nb", "a\nb\n"},
        {"a\rb\n", "a\nb\n"},
        {"\xE3\x81\x82", "\xE3\x81\x82\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        WriteFile("temp/page.html", c.bytes);
        // Starts as "old" in each case to show the out-parameter is replaced, not added to.
        wxString text = "old";
        EXPECT_TRUE(GetUTF8Text("temp/page.html", &text));
        EXPECT_EQ(text, wxString::FromUTF8(c.text)) << c.bytes;
    }
    // The cleaned bytes replace the file.
    WriteFile("temp/page.html", "a\xFF" "b");
    wxString text;
    GetUTF8Text("temp/page.html", &text);
    // The file holds the cleaned bytes, without the \n added to the returned text.
    EXPECT_EQ(ReadFile("temp/page.html"), "ab");
}

TEST(GetUTF8TextTest, MissingFileIsFalseAndCreatesNothing)
{
    ScopedRunDir run;
    wxString text = "old";
    EXPECT_FALSE(GetUTF8Text("temp/none.html", &text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(FileExists("temp/none.html"));
    EXPECT_FALSE(FileExists("temp/none.html.tmp"));
}

TEST(CommandPrefixes, CurlWithAndWithoutProxy)
{
    // PROXY is global: set, it adds a quoted -x option; emptied again so the other tests run
    // without a proxy.
    PROXY = "10.0.0.1:8080";
    EXPECT_EQ(CurlCommon(), "/usr/bin/curl  -x '10.0.0.1:8080' -A \"Mozilla/5.0\" ");
    PROXY = "";
    EXPECT_EQ(CurlCommon(), "/usr/bin/curl  -A \"Mozilla/5.0\" ");
    EXPECT_EQ(iConvCommon(), "/usr/bin/iconv ");
}

TEST(CommandPrefixes, OnlyHttpUrls)
{
    EXPECT_TRUE(IsHttpUrl("http://a/"));
    EXPECT_TRUE(IsHttpUrl("HTTPS://a/"));
    EXPECT_FALSE(IsHttpUrl("file:///etc/passwd"));
    EXPECT_FALSE(IsHttpUrl("javascript:alert(1)"));
    // A scheme with no host is refused, as is a URL with a leading space.
    EXPECT_FALSE(IsHttpUrl("http://"));
    EXPECT_FALSE(IsHttpUrl(" http://a"));
}

TEST(RunFolders, TempIsPrivate)
{
    ScopedRunDir run;
    RemoveTree(run.File("temp"));
    // EnsureRunFolders must recreate the removed temp folder with owner-only mode 0700.
    ASSERT_TRUE(EnsureRunFolders());
    struct stat st;
    ASSERT_EQ(stat("temp", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(ExecutableDir().empty());
}
