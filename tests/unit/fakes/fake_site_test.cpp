// The fake site cleans up after itself: on SIGTERM its clean-up runs, so
// the clips it made for a run are gone, and FakeSite leaves nothing in
// TMPDIR.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/SyncExecute.h"

using namespace testsupport;

namespace {

// Lists the names in dir that start with prefix (rfind at 0 tests the start); an empty prefix
// keeps every name except "." and "..", and a folder that cannot be opened gives an empty list.
std::vector<std::string> Entries(const std::string& dir, const std::string& prefix = "")
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != ".." && name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

// Fetches a clip, which the server makes with ffmpeg into a folder of its own.
void FetchClip(int port, const std::string& into)
{
    wxString out, err;
    const wxString command = wxString::Format(
        "curl -s --max-time 60 -o '%s' 'http://media.av.localhost:%d/get_video.php?video_id=av1&t=tok-av1'",
        into, port);
    // An ASSERT in a void helper ends only the helper, so the calling test continues after a
    // failed fetch.
    ASSERT_EQ(SyncExecute(command, &out, &err), 0) << err;
}

}  // namespace

TEST(FakeSiteCleanUp, SigtermRemovesTheClipsItMade)
{
    const std::string dir = MakeTempDir("strimora-fake-");
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    const std::string script = SourceDir() + "/tests/fakes/fake_site.py";
    const std::string log = dir + "/log";
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's stdout becomes the pipe, so the first line the server prints reaches the
        // parent.
        dup2(pipeFd[1], 1);
        close(pipeFd[0]);
        close(pipeFd[1]);
        execlp("python3", "python3", script.c_str(), "--log", log.c_str(), "--tmp-dir", dir.c_str(),
               static_cast<char*>(nullptr));
        // If exec fails, the child exits and the parent reads end of file, leaving line empty so
        // the sscanf check fails.
        _exit(127);
    }
    close(pipeFd[1]);
    std::string line;
    char c;
    while (read(pipeFd[0], &c, 1) == 1 && c != '\n') line += c;
    close(pipeFd[0]);
    int http = 0, https = 0;
    ASSERT_EQ(sscanf(line.c_str(), "{\"http\": %d, \"https\": %d}", &http, &https), 2) << line;

    FetchClip(http, dir + "/clip.mp4");
    // A single fetch must create exactly one clips folder under the server's temp dir.
    EXPECT_EQ(Entries(dir, "strimora-clips-").size(), 1u);

    EXPECT_TRUE(TerminateAndReap(pid, FakeSite::kStopTimeoutMs)) << "SIGTERM did not end the server";
    EXPECT_TRUE(Entries(dir, "strimora-clips-").empty());
    RemoveTree(dir);
}

TEST(FakeSiteCleanUp, LeavesNothingInTmpdir)
{
    const std::string tmpdir = MakeTempDir("strimora-tmpdir-");
    const char* old = getenv("TMPDIR");
    const std::string oldTmpdir = old ? old : "";
    // Points TMPDIR at a fresh folder before FakeSite starts, so anything the server leaves behind
    // lands there; the old value is restored before the check.
    setenv("TMPDIR", tmpdir.c_str(), 1);
    {
        FakeSite site;
        FetchClip(site.HttpPort(), tmpdir + "/clip.mp4");
        // The clip is the test's own file, so it is removed first; whatever remains must have been
        // left by the server.
        unlink((tmpdir + "/clip.mp4").c_str());
    }
    if (old) setenv("TMPDIR", oldTmpdir.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_TRUE(Entries(tmpdir).empty());
    RemoveTree(tmpdir);
}
