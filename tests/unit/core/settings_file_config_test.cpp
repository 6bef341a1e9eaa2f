// The settings object's own writer: the file is written whole as every
// stored file is (a link stays a link, mode 0600), only when its text
// changed, and a failure says where and why; forgetting every setting
// removes the file a link names and keeps the link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TestSupport.h"
#include "core/FileTextConv.h"
#include "core/SettingsFileConfig.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::WriteFile;

ino_t Inode(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool IsLink(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

class SettingsFileConfigTest : public ::testing::Test {
protected:
    void TearDown() override { testsupport::RemoveTree(m_dir); }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    std::unique_ptr<SettingsFileConfig> Open(const std::string& name) const
    {
        return std::make_unique<SettingsFileConfig>(wxString::FromUTF8(Path(name)), wxString(), FileTextConv());
    }

    std::string m_dir = testsupport::MakeTempDir("strimora-settings-");
};

// Where the user's settings file may stand: plain, behind a link to a file,
// behind a link to nothing yet. The link stays, its file gets the text,
// readable by its owner only whatever mode it had.
TEST_F(SettingsFileConfigTest, WritesTheFileALinkNamesWithMode0600)
{
    struct Case {
        const char* name;
        const char* linkTo;  // null: a plain file
        bool fileThere;
    };
    for (const Case& c : {Case{"plain file", nullptr, true}, Case{"link to a file", "dotfiles/strimora2", true},
                          Case{"link to nothing yet", "dotfiles/strimora2", false}}) {
        SCOPED_TRACE(c.name);
        mkdir(Path("dotfiles").c_str(), 0700);
        const std::string file = c.linkTo ? Path(c.linkTo) : Path("settings");
        unlink(Path("settings").c_str());
        unlink(file.c_str());
        if (c.linkTo) ASSERT_EQ(symlink(c.linkTo, Path("settings").c_str()), 0);
        if (c.fileThere) {
            WriteFile(file, "[param]\nA=1\n");
            chmod(file.c_str(), 0644);
        }

        auto config = Open("settings");
        config->Write("param/B", "2");
        EXPECT_TRUE(config->Flush());
        EXPECT_EQ(IsLink(Path("settings")), c.linkTo != nullptr);
        EXPECT_EQ(ReadFile(file), c.fileThere ? "[param]\nA=1\nB=2\n" : "[param]\nB=2\n");
        struct stat st;
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_FALSE(FileExists(file + ".new"));
    }
}

// The same text is not written again: not at a flush, not when the object
// goes; a missing file counts as empty, so untouched settings make none.
TEST_F(SettingsFileConfigTest, WritesOnlyWhenTheTextChanges)
{
    WriteFile(Path("settings"), "[param]\nA=1\n");
    const ino_t before = Inode(Path("settings"));
    {
        auto config = Open("settings");
        config->Write("param/A", "1");
        EXPECT_TRUE(config->Flush());
        EXPECT_EQ(Inode(Path("settings")), before);
        config->Write("param/A", "2");
    }
    // Its deletion wrote the change, once.
    const ino_t changed = Inode(Path("settings"));
    EXPECT_NE(changed, before);
    EXPECT_EQ(ReadFile(Path("settings")), "[param]\nA=2\n");
    Open("settings").reset();
    EXPECT_EQ(Inode(Path("settings")), changed);

    Open("none").reset();
    EXPECT_FALSE(FileExists(Path("none")));
}

// A file that cannot be written is told with its whole path and whether the
// old one stays; the toolkit's own writer never runs in its place.
TEST_F(SettingsFileConfigTest, AFailureSaysWhereAndWhy)
{
    for (bool oldFile : {true, false}) {
        SCOPED_TRACE(oldFile ? "an old file" : "no file yet");
        unlink(Path("settings").c_str());
        if (oldFile) WriteFile(Path("settings"), "[param]\nA=1\n");
        mkdir(Path("settings.new").c_str(), 0700);  // the side file's name is taken
        {
            auto config = Open("settings");
            config->Write("param/A", "2");
            EXPECT_FALSE(config->Flush());
            const WriteFailure& failure = config->LastFailure();
            EXPECT_EQ(failure.path, wxString::FromUTF8(Path("settings")));
            EXPECT_FALSE(failure.why.empty());
            EXPECT_EQ(failure.oldKept, oldFile);
        }
        EXPECT_EQ(ReadFile(Path("settings")), oldFile ? "[param]\nA=1\n" : "");
        rmdir(Path("settings.new").c_str());
    }
}

TEST_F(SettingsFileConfigTest, ForgettingEverythingKeepsALink)
{
    mkdir(Path("dotfiles").c_str(), 0700);
    WriteFile(Path("dotfiles/strimora2"), "[param]\nA=1\n");
    ASSERT_EQ(symlink("dotfiles/strimora2", Path("settings").c_str()), 0);
    WriteFile(Path("plain"), "[param]\nA=1\n");
    for (const char* name : {"settings", "plain"}) {
        auto config = Open(name);
        EXPECT_TRUE(config->DeleteAll());
    }
    EXPECT_TRUE(IsLink(Path("settings")));
    EXPECT_FALSE(FileExists(Path("dotfiles/strimora2")));
    EXPECT_FALSE(FileExists(Path("plain")));
}

}  // namespace
