// Writing a file whole, in both forms: the mode kept or given, a leftover
// side file never followed, a linked file replaced where it lies, a failed
// write leaving the old file whole and nothing beside it, a side file's
// place taken by something else told as such. The stored form syncs the file
// and its folder; the working form waits on the disk for nothing. The side
// file a write cut short left is found where the writer puts it and
// removed, and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "SyncCalls.h"
#include "TestSupport.h"
#include "core/ReplaceFile.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::WriteFile;

const std::string kOld = "old bytes\n";
const std::string kNew = "new bytes\n";

// The umask while it lives.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(umask(mask)) {}
    ~ScopedUmask() { umask(m_old); }

private:
    mode_t m_old;
};

// When wanted, an ordinary user's rights while it lives: no folder mode
// stops root.
class ScopedUnprivileged {
public:
    explicit ScopedUnprivileged(bool wanted) : m_root(wanted && geteuid() == 0)
    {
        if (m_root) {
            EXPECT_TRUE(setegid(65534) == 0 && seteuid(65534) == 0);
        }
    }
    ~ScopedUnprivileged()
    {
        if (m_root) {
            EXPECT_TRUE(seteuid(0) == 0 && setegid(0) == 0);
        }
    }

private:
    bool m_root;
};

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool IsLink(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Mode and inode of the file a path names, links followed.
struct stat Stat(const std::string& path)
{
    struct stat st = {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st;
}

void WriteWithMode(const std::string& path, const std::string& bytes, mode_t mode)
{
    WriteFile(path, bytes);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// A scratch folder with the folders "data", "elsewhere" and "locked", where
// an ordinary user can reach them.
class Scratch {
public:
    Scratch() : m_dir(testsupport::MakeTempDir("strimora-replace-"))
    {
        EXPECT_EQ(chmod(m_dir.c_str(), 0755), 0);
        for (const char* folder : {"data", "elsewhere", "locked"}) EXPECT_EQ(mkdir(In(folder).c_str(), 0755), 0);
    }
    ~Scratch()
    {
        chmod(In("locked").c_str(), 0755);
        testsupport::RemoveTree(m_dir);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string In(const std::string& relative) const { return m_dir + "/" + relative; }

private:
    std::string m_dir;
};

// A form of the writer and the sync calls it makes for a file it writes.
struct Form {
    const char* name;
    bool (*write)(const wxString& path, const std::string& bytes, FileMode mode, wxString* why);
    int syncCalls;
};

const Form kForms[] = {
    {"Stored", ReplaceFileBytes, 2},  // the file, then its folder
    {"Working", WriteWorkingFile, 0},
};

std::ostream& operator<<(std::ostream& out, const Form& form) { return out << form.name; }

class ReplaceFile : public ::testing::TestWithParam<Form> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(BothForms, ReplaceFile, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<Form>& form) { return std::string(form.param.name); });

TEST_P(ReplaceFile, ModesLinksLeftoversAndFailures)
{
    struct Case {
        const char* name;
        // Lays out the folder; returns the path to replace.
        std::function<std::string(const Scratch&)> arrange;
        FileMode mode;
        bool ok;
        unsigned fileMode;  // of the file the path names afterwards
        std::function<void(const Scratch&, const std::string& path)> check;
        bool unprivileged;
        mode_t umask = 027;  // while the file is written
    };
    const std::string store = "data/store";
    const std::string victim = "elsewhere/victim";
    const std::string real = "elsewhere/real";
    ino_t realInode = 0;
    const std::vector<Case> cases = {
        {"an existing file keeps its mode 0600",
         [&](const Scratch& s) {
             WriteWithMode(s.In(store), kOld, 0600);
             return s.In(store);
         },
         FileMode::ForNew(0666), true, 0600, nullptr, false},
        {"an existing file keeps its mode 0644 when new ones would be 0600",
         [&](const Scratch& s) {
             WriteWithMode(s.In(store), kOld, 0644);
             return s.In(store);
         },
         FileMode::ForNew(0600), true, 0644, nullptr, false},
        {"a new file gets the mode asked for, under the umask",
         [&](const Scratch& s) { return s.In(store); }, FileMode::ForNew(0666), true, 0640, nullptr, false},
        {"an exact mode ignores the umask and the old mode",
         [&](const Scratch& s) {
             WriteWithMode(s.In(store), kOld, 0600);
             return s.In(store);
         },
         FileMode::Exactly(0755), true, 0755, nullptr, false},
        {"an exact 0700 holds under a umask that takes the owner's bits, over an old 0666",
         [&](const Scratch& s) {
             WriteWithMode(s.In(store), kOld, 0666);
             return s.In(store);
         },
         FileMode::Exactly(0700), true, 0700, nullptr, false, 0277},
        {"a leftover side file lends the new file neither its mode nor its bytes",
         [&](const Scratch& s) {
             WriteWithMode(s.In(store) + ".new", "leftover bytes that are longer\n", 0644);
             return s.In(store);
         },
         FileMode::ForNew(0600), true, 0600, nullptr, false},
        {"a leftover side link is removed, never followed",
         [&](const Scratch& s) {
             WriteWithMode(s.In(store), kOld, 0600);
             WriteWithMode(s.In(victim), "victim\n", 0644);
             EXPECT_EQ(symlink(s.In(victim).c_str(), (s.In(store) + ".new").c_str()), 0);
             return s.In(store);
         },
         FileMode::ForNew(0666), true, 0600,
         [&](const Scratch& s, const std::string&) {
             EXPECT_EQ(ReadFile(s.In(victim)), "victim\n");
             EXPECT_EQ(Stat(s.In(victim)).st_mode & 07777, 0644u);
         },
         false},
        {"a linked store stays a link; its file is replaced in its own folder",
         [&](const Scratch& s) {
             WriteWithMode(s.In(real), kOld, 0600);
             realInode = Stat(s.In(real)).st_ino;
             EXPECT_EQ(symlink("../elsewhere/real", s.In(store).c_str()), 0);
             return s.In(store);
         },
         FileMode::ForNew(0666), true, 0600,
         [&](const Scratch& s, const std::string& path) {
             EXPECT_TRUE(IsLink(path));
             EXPECT_EQ(ReadFile(s.In(real)), kNew);
             EXPECT_NE(Stat(s.In(real)).st_ino, realInode);  // replaced, not written over
             EXPECT_FALSE(Exists(s.In(real) + ".new"));
         },
         false},
        {"a dangling link gets the file it names, in that file's folder",
         [&](const Scratch& s) {
             EXPECT_EQ(symlink("../elsewhere/real", s.In(store).c_str()), 0);
             return s.In(store);
         },
         FileMode::ForNew(0666), true, 0640,
         [&](const Scratch& s, const std::string& path) {
             EXPECT_TRUE(IsLink(path));
             EXPECT_EQ(ReadFile(s.In(real)), kNew);
         },
         false},
        {"a folder that cannot be written fails and leaves the old file whole",
         [&](const Scratch& s) {
             WriteWithMode(s.In("locked/store"), kOld, 0644);
             EXPECT_EQ(chmod(s.In("locked").c_str(), 0555), 0);
             return s.In("locked/store");
         },
         FileMode::ForNew(0666), false, 0644, nullptr, true},
    };
    ScopedUmask mask(027);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        const std::string path = c.arrange(scratch);
        wxString why;
        bool ok;
        const int syncCalls = testsupport::SyncCallsSoFar();
        {
            ScopedUnprivileged user(c.unprivileged);
            ScopedUmask writeMask(c.umask);
            ok = GetParam().write(wxString::FromUTF8(path), kNew, c.mode, &why);
        }
        EXPECT_EQ(testsupport::SyncCallsSoFar() - syncCalls, c.ok ? GetParam().syncCalls : 0);
        EXPECT_EQ(ok, c.ok) << why;
        EXPECT_EQ(why.empty(), c.ok) << why;
        EXPECT_EQ(ReadFile(path), c.ok ? kNew : kOld);
        EXPECT_EQ(Stat(path).st_mode & 07777, c.fileMode);
        EXPECT_FALSE(Exists(path + ".new"));
        if (c.check) c.check(scratch, path);
    }
}

// A folder, a pipe or a link to one is never swapped for a plain file.
TEST_P(ReplaceFile, RefusesWhatIsNotARegularFile)
{
    struct Case {
        const char* name;
        const char* path;  // what is replaced
        const char* made;  // what is made, of the kind named
        bool fifo;
    };
    const Case cases[] = {
        {"a folder", "data/store", "data/store", false},
        {"a pipe", "data/store", "data/store", true},
        {"a link to a pipe", "data/store", "elsewhere/pipe", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        const std::string made = scratch.In(c.made);
        ASSERT_EQ(c.fifo ? mkfifo(made.c_str(), 0644) : mkdir(made.c_str(), 0755), 0);
        const std::string path = scratch.In(c.path);
        if (path != made) {
            ASSERT_EQ(symlink(made.c_str(), path.c_str()), 0);
        }
        wxString why;
        EXPECT_FALSE(GetParam().write(wxString::FromUTF8(path), kNew, FileMode::ForNew(0666), &why));
        EXPECT_FALSE(why.empty());
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(S_ISFIFO(st.st_mode), c.fifo);
        EXPECT_EQ(S_ISDIR(st.st_mode), !c.fifo);
        EXPECT_FALSE(Exists(made + ".new"));
    }
}

// Something that is not a file where the side file goes, beside the file or
// beside the file a link names, is not removed: the write fails, says the
// side file's place is taken, and leaves the old file.
TEST_P(ReplaceFile, ASideFilesTakenPlaceIsSaid)
{
    struct Case {
        const char* name;
        const char* path;  // what is replaced
        const char* file;  // the file it names
    };
    const Case cases[] = {
        {"beside the file", "data/store", "data/store"},
        {"beside the file a link names", "data/store", "elsewhere/real"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        const std::string path = scratch.In(c.path);
        const std::string file = scratch.In(c.file);
        const std::string side = file + ".new";
        WriteFile(file, kOld);
        if (path != file) {
            ASSERT_EQ(symlink(file.c_str(), path.c_str()), 0);
        }
        ASSERT_EQ(mkdir(side.c_str(), 0755), 0);
        wxString why;
        EXPECT_FALSE(GetParam().write(wxString::FromUTF8(path), kNew, FileMode::ForNew(0666), &why));
        EXPECT_EQ(why, "its side file's place, " + wxString::FromUTF8(side) + ", is taken");
        EXPECT_EQ(ReadFile(file), kOld);
        struct stat st;
        EXPECT_TRUE(lstat(side.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    }
}

// The side file a write cut short may leave is found where the writer puts
// it (beside the file a link names) and removed: a file, or a link as a
// link. Anything else in its place stays, as does a file of that name beside
// the link.
TEST(SideFiles, ALeftoverGoesAndNothingElse)
{
    enum class Kind { File, Link, Folder };
    struct Case {
        const char* name;
        const char* path;  // the stored file
        const char* side;  // where its side file goes
        Kind kind;         // what stands there
        bool removed;
    };
    const Case cases[] = {
        {"a leftover file", "data/store", "data/store.new", Kind::File, true},
        {"a link to a file", "data/store", "data/store.new", Kind::Link, true},
        {"a folder", "data/store", "data/store.new", Kind::Folder, false},
        {"beside the file a link names", "data/linked", "elsewhere/real.new", Kind::File, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        WriteFile(scratch.In("elsewhere/real"), kOld);
        ASSERT_EQ(symlink("../elsewhere/real", scratch.In("data/linked").c_str()), 0);
        WriteFile(scratch.In("data/linked.new"), "not the linked file's\n");
        WriteFile(scratch.In("elsewhere/victim"), "victim\n");
        const std::string side = scratch.In(c.side);
        if (c.kind == Kind::File) WriteFile(side, "leftover\n");
        if (c.kind == Kind::Link) {
            ASSERT_EQ(symlink(scratch.In("elsewhere/victim").c_str(), side.c_str()), 0);
        }
        if (c.kind == Kind::Folder) {
            ASSERT_EQ(mkdir(side.c_str(), 0755), 0);
        }
        const wxString path = wxString::FromUTF8(scratch.In(c.path));
        EXPECT_EQ(std::filesystem::path(std::string(SideFileOf(path).fn_str())).lexically_normal(),
                  std::filesystem::path(side));

        RemoveLeftoverSideFile(path);
        EXPECT_EQ(Exists(side), !c.removed);
        EXPECT_EQ(ReadFile(scratch.In("elsewhere/victim")), "victim\n");
        EXPECT_TRUE(Exists(scratch.In("data/linked.new")));
        EXPECT_EQ(ReadFile(scratch.In("elsewhere/real")), kOld);
    }
}
