// The installer program: it waits until the process that started it has
// ended, replaces the one installed file atomically (new inode, mode kept,
// nothing half-written), and refuses any path that leaves its folder and
// any symbolic link, changing nothing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"

using namespace testsupport;

namespace {

// An install folder holding a real copy of the installer (it takes its
// folder from its own executable) and an installed file "Pellavo2".
class InstallerTest : public ::testing::Test {
protected:
    // The installer finds its folder from its own executable, so a real copy of it is placed in a
    // fresh install folder. Pellavo2 gets mode 0751 so that keeping the mode is visible. The
    // outside folder's victim is what the refusal cases try to reach.
    InstallerTest()
    {
        dir = MakeTempDir("strimora-install-");
        WriteFile(dir + "/AutoUpdate", ReadFile(RunDir() + "/AutoUpdate"));
        chmod((dir + "/AutoUpdate").c_str(), 0755);
        mkdir((dir + "/temp").c_str(), 0700);
        WriteFile(dir + "/Pellavo2", "old program");
        chmod((dir + "/Pellavo2").c_str(), 0751);
        WriteFile(dir + "/temp/Pellavo2.new", "new program");
        outside = MakeTempDir("strimora-outside-");
        WriteFile(outside + "/victim", "untouched");
    }
    // Closes the application's write end if a test never called AppEnds, so no installer is left
    // waiting on its input.
    ~InstallerTest() override
    {
        if (appEnd >= 0) close(appEnd);
        RemoveTree(dir);
        RemoveTree(outside);
    }

    // Starts the installer the way the application does: in the install
    // folder, standard input the read end of a pipe whose write end stands
    // for the running application until AppEnds().
    pid_t Start(const std::vector<std::string>& args)
    {
        int fds[2];
        // Both ends are close-on-exec, so only the dup2 copy on descriptor 0 reaches the
        // installer. dup2 clears that flag on the copy. The installer holds no write end, so end
        // of file depends on this test alone.
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        // A glibc extension. The installer starts with the install folder as its working
        // directory, which relative arguments like ./temp/Pellavo2.new rely on.
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        std::vector<char*> argv{const_cast<char*>("./AutoUpdate")};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        const std::string program = dir + "/AutoUpdate";
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The test keeps only the write end, which stands for the running application.
        close(fds[0]);
        appEnd = fds[1];
        return pid;
    }

    // Closing the only write end gives the installer end of file on standard input.
    void AppEnds()
    {
        close(appEnd);
        appEnd = -1;
    }

    // Runs the installer with an application that ends at once; its exit code.
    int RunToEnd(const std::vector<std::string>& args)
    {
        pid_t installer = Start(args);
        AppEnds();
        int status = 0;
        EXPECT_EQ(waitpid(installer, &status, 0), installer);
        // -1 when the installer was killed by a signal, distinct from its statuses 0 and 2 to 5.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Sorted entries without "." and "..". An unopenable folder gives an empty list. Comparing
    // lists reveals any leftover temporary file.
    std::vector<std::string> Entries(const std::string& folder) const
    {
        std::vector<std::string> names;
        DIR* d = opendir(folder.c_str());
        while (dirent* e = d ? readdir(d) : nullptr)
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        if (d) closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir;
    std::string outside;
    int appEnd = -1;
};

}  // namespace

// For 300 ms the old content must stay and kill(pid, 0) must succeed, showing the installer is
// alive and waiting. A descriptor opened earlier still reads the old bytes, and the inode differs.
TEST_F(InstallerTest, WaitsForTheApplicationThenReplacesAtomically)
{
    struct stat before;
    ASSERT_EQ(stat((dir + "/Pellavo2").c_str(), &before), 0);
    int oldFd = open((dir + "/Pellavo2").c_str(), O_RDONLY);
    ASSERT_GE(oldFd, 0);

    pid_t installer = Start({"-old", "Pellavo2", "-new", "./temp/Pellavo2.new", "-exe", "Pellavo2"});
    // While the application runs, nothing is replaced.
    usleep(300 * 1000);
    EXPECT_EQ(ReadFile(dir + "/Pellavo2"), "old program");
    EXPECT_EQ(kill(installer, 0), 0);

    AppEnds();
    int status = 0;
    ASSERT_EQ(waitpid(installer, &status, 0), installer);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    struct stat after;
    ASSERT_EQ(stat((dir + "/Pellavo2").c_str(), &after), 0);
    EXPECT_EQ(ReadFile(dir + "/Pellavo2"), "new program");
    EXPECT_EQ(after.st_mode & 07777, 0751u);
    EXPECT_NE(after.st_ino, before.st_ino);  // a new file renamed into place
    char buf[32] = {};
    // 11 is the length of "old program". buf keeps a spare zero byte, so it stays a C string.
    EXPECT_EQ(read(oldFd, buf, sizeof buf - 1), 11);
    EXPECT_STREQ(buf, "old program");  // the running program's file was never written into
    close(oldFd);
    EXPECT_FALSE(FileExists(dir + "/temp/Pellavo2.new"));
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"AutoUpdate", "Pellavo2", "temp"}));
}

// Nothing was installed at this path, so the new file gets the default mode 0644 inside the
// existing cores_macosx folder.
TEST_F(InstallerTest, InstallsIntoAFolderAndCreatesAFileNotYetInstalled)
{
    mkdir((dir + "/cores_macosx").c_str(), 0755);
    WriteFile(dir + "/temp/cores_macosx---Extra.ini", "extra");
    EXPECT_EQ(RunToEnd({"-old", "cores_macosx/Extra.ini", "-new", "./temp/cores_macosx---Extra.ini", "-exe",
                        "cores_macosx/Extra.ini"}),
              0);
    EXPECT_EQ(ReadFile(dir + "/cores_macosx/Extra.ini"), "extra");
    struct stat st;
    ASSERT_EQ(stat((dir + "/cores_macosx/Extra.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// The links point at outside/victim or at outside itself. Status 3 means a refused path, and 2
// means the arguments are not exactly -old, -new, -exe. After every case nothing inside or outside
// the folder has changed.
TEST_F(InstallerTest, RefusesPathsOutsideTheFolderLinksAndOtherArguments)
{
    symlink((outside + "/victim").c_str(), (dir + "/link").c_str());
    symlink(outside.c_str(), (dir + "/linkdir").c_str());
    symlink((outside + "/victim").c_str(), (dir + "/temp/newlink").c_str());
    mkdir((dir + "/folder").c_str(), 0755);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
    };
    const std::string fresh = "./temp/Pellavo2.new";
    // "temp//Pellavo2" has an empty component. In the same-file case, -old temp/Pellavo2.new names
    // the very file given as -new.
    const Case cases[] = {
        {"parent of the folder", {"-old", "../victim", "-new", fresh, "-exe", "Pellavo2"}, 3},
        {"absolute path", {"-old", outside + "/victim", "-new", fresh, "-exe", "Pellavo2"}, 3},
        {"climbs out on the way", {"-old", "temp/../../victim", "-new", fresh, "-exe", "Pellavo2"}, 3},
        {"empty component", {"-old", "temp//Pellavo2", "-new", fresh, "-exe", "Pellavo2"}, 3},
        {"new file outside", {"-old", "Pellavo2", "-new", "../victim", "-exe", "Pellavo2"}, 3},
        {"exe outside", {"-old", "Pellavo2", "-new", fresh, "-exe", "../victim"}, 3},
        {"installed file is a link", {"-old", "link", "-new", fresh, "-exe", "link"}, 3},
        {"folder on the way is a link", {"-old", "linkdir/victim", "-new", fresh, "-exe", "Pellavo2"}, 3},
        {"new file is a link", {"-old", "Pellavo2", "-new", "./temp/newlink", "-exe", "Pellavo2"}, 3},
        {"installed path is a folder", {"-old", "folder", "-new", fresh, "-exe", "folder"}, 3},
        {"new file is the installed file", {"-old", "temp/Pellavo2.new", "-new", fresh, "-exe", "Pellavo2"}, 3},
        {"new file missing", {"-old", "Pellavo2", "-new", "./temp/none", "-exe", "Pellavo2"}, 3},
        {"arguments out of order", {"-new", fresh, "-old", "Pellavo2", "-exe", "Pellavo2"}, 2},
        {"argument missing", {"-old", "Pellavo2", "-new", fresh}, 2},
    };
    // Taken once after the links and the folder exist. Each case must leave exactly this set, with
    // no temporary file beside any target.
    const std::vector<std::string> entries = Entries(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunToEnd(c.args), c.status);
        EXPECT_EQ(ReadFile(outside + "/victim"), "untouched");
        EXPECT_EQ(ReadFile(dir + "/Pellavo2"), "old program");
        EXPECT_EQ(ReadFile(dir + "/temp/Pellavo2.new"), "new program");
        EXPECT_EQ(Entries(dir), entries);
        EXPECT_EQ(Entries(outside), std::vector<std::string>{"victim"});
    }
}
