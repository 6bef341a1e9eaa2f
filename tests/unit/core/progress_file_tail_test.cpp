// Reading a growing progress file: each read takes only the bytes added
// since the last one, splits them into lines at LF, CR and CR LF (also when
// a line end falls between two reads) and starts over on a new file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/ProgressFileTail.h"

using namespace testsupport;

namespace {

using Lines = std::vector<std::string>;

void Append(const std::string& path, const std::string& bytes)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
}

class ProgressTail : public ::testing::Test {
protected:
    std::string m_dir = MakeTempDir("progress-tail-");
    std::string m_path = m_dir + "/_stderr.txt";
    ProgressFileTail m_tail{wxString::FromUTF8(m_path)};
    ~ProgressTail() override { RemoveTree(m_dir); }

    Lines Read()
    {
        Lines lines;
        EXPECT_TRUE(m_tail.ReadNew(&lines));
        return lines;
    }
};

}  // namespace

TEST_F(ProgressTail, EachReadTakesOnlyTheNewLines)
{
    struct Step {
        const char* appended;
        Lines lines;
        const char* pending;
    } steps[] = {
        {"  % Total\n 12 1024M\r", {"  % Total", " 12 1024M"}, ""},
        {" 45 10", {}, " 45 10"},                     // an unfinished line waits
        {"24M\r 100 1024M", {" 45 1024M"}, " 100 1024M"},  // ... for its rest
        {"\r\n", {" 100 1024M"}, ""},                 // CR LF is one line end
        {"a\r", {"a"}, ""},
        {"\nb\n", {"b"}, ""},                         // ... also across two reads
        {"", {}, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.appended);
        Append(m_path, step.appended);
        EXPECT_EQ(Read(), step.lines);
        EXPECT_EQ(m_tail.Pending(), step.pending);
        EXPECT_FALSE(m_tail.Restarted());
    }
}

TEST_F(ProgressTail, BytesReadOnceAreNeverReadAgain)
{
    Append(m_path, "first line\n");
    EXPECT_EQ(Read(), Lines{"first line"});
    // The same file, the same size: bytes already read changed in place are
    // not looked at again; only what is added after them is.
    int fd = open(m_path.c_str(), O_WRONLY);
    ASSERT_EQ(pwrite(fd, "FIRST", 5, 0), 5);
    close(fd);
    EXPECT_EQ(Read(), Lines{});
    Append(m_path, "second\n");
    EXPECT_EQ(Read(), Lines{"second"});
}

TEST_F(ProgressTail, ANewOrTruncatedFileIsReadFromItsStart)
{
    Append(m_path, "old run, a long first line\nold pending");
    Read();
    // The relay truncates the file for its next run.
    WriteFile(m_path, "new\n");
    EXPECT_EQ(Read(), Lines{"new"});
    EXPECT_TRUE(m_tail.Restarted());
    EXPECT_EQ(m_tail.Pending(), "");

    // A file put in place of the old one, even a longer one.
    const std::string other = m_dir + "/other";
    WriteFile(other, "replaced and longer than before\n");
    ASSERT_EQ(rename(other.c_str(), m_path.c_str()), 0);
    EXPECT_EQ(Read(), Lines{"replaced and longer than before"});
    EXPECT_TRUE(m_tail.Restarted());

    unlink(m_path.c_str());
    Lines lines;
    EXPECT_FALSE(m_tail.ReadNew(&lines));
}
