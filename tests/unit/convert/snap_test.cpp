// The digest-photo tool on a generated clip, run by the converter as the
// chain's step -1, and its refusals of bad input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ConvertTestKit.h"
#include "TestSupport.h"
#include "convert/FFmpegConverter.h"
#include "core/Events.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::RunLoopUntil;
using testsupport::ScopedRunDir;
using testsupport::WriteFile;

class SnapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_out = m_run.File("out");
        ASSERT_EQ(mkdir(m_out.c_str(), 0755), 0);
        m_clip = m_out + "/My clip.mp4";
        ASSERT_TRUE(convtest::MakeClip(m_clip, 2, "320x240"));
    }

    // The six lines the download engine writes before every download.
    void WriteInfo(const std::string& base, const std::string& video, const std::string& folder, const std::string& postfix)
    {
        WriteFile(m_run.File("temp/_info.Pellavo.utf8.txt"),
                  base + "\n2024_01_02_03_04_05\n" + video + "\n" + folder + "\n./temp/\n" + postfix + "\n");
    }

    // The command line the main window builds.
    static wxString Command(const std::string& flags, const std::string& format, int w, int h, int rows, int cols)
    {
        return wxString::Format("./Snap %s-app=Pellavo2.app -vid=\"Pellavo\" -post=\"PostfixDummy\" -f=%s -w=%d -h=%d "
                                "-r=%d -c=%d -o=\"imgfileDummy\" \"flvfileDummy\"",
                                flags, format, w, h, rows, cols);
    }

    // Runs the command as the converter's step -1; true when it succeeded.
    bool RunAsDigestStep(const wxString& command)
    {
        convtest::EventRecorder events;
        FFmpegConverter converter(&events);
        ConvertParam param{command, "My clip", wxString(), -1};
        converter.Execute(&param);
        if (!RunLoopUntil([&] { return events.Has(ID_FFMPEG_CONVERT_EXIT); }, 60000)) return false;
        EXPECT_EQ(events.events.front().text, "Snap");
        m_error = converter.GetLastStepError();
        return converter.LastStepSucceeded();
    }

    ScopedRunDir m_run;
    std::string m_out;
    std::string m_clip;
    wxString m_error;
};

TEST_F(SnapTest, WritesOneSheetOfRowsByColumns)
{
    struct Case {
        std::string flags, format;
        int w, h, rows, cols;
        std::string codec;
    };
    const std::vector<Case> cases = {
        {"", "jpg", 160, 120, 5, 5, "mjpeg"},
        {"-i -t ", "jpg", 96, 64, 2, 3, "mjpeg"},
        {"-t ", "bmp", 80, 60, 1, 4, "bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags + c.format);
        WriteInfo("My clip", m_clip, m_out, "-digest");
        ASSERT_TRUE(RunAsDigestStep(Command(c.flags, c.format, c.w, c.h, c.rows, c.cols))) << m_error;
        std::string sheet = m_out + "/My clip-digest." + c.format;
        ASSERT_TRUE(FileExists(sheet));
        EXPECT_EQ(convtest::Probe(sheet, "v", "codec_name,width,height"),
                  c.codec + "," + std::to_string(c.w * c.cols) + "," + std::to_string(c.h * c.rows));
        unlink(sheet.c_str());
    }
    // A digest step never goes through the relay script, and leaves no work files.
    EXPECT_FALSE(FileExists(m_run.File("cores_macosx/command_conv.sh")));
    wxString out, err;
    SyncExecute("ls -A ./temp", &out, &err);
    EXPECT_FALSE(out.Contains("_snap.")) << out;
}

TEST_F(SnapTest, NamesStayInsideTheOutputFolder)
{
    WriteInfo("a/../../b", m_clip, m_out, "/x");
    ASSERT_TRUE(RunAsDigestStep(Command("", "jpg", 32, 24, 1, 1))) << m_error;
    EXPECT_TRUE(FileExists(m_out + "/a_.._.._b_x.jpg"));
}

// The sheet takes its name in the output folder by a rename there, from its
// working name, so a tool cut short (killed while it copies from the temp
// folder) never leaves a cut sheet under the finished name. Every mv the tool
// runs goes through a stand-in that logs it.
TEST_F(SnapTest, TheSheetIsNamedByARenameInTheOutputFolder)
{
    const std::string shims = m_run.File("shims");
    ASSERT_EQ(mkdir(shims.c_str(), 0755), 0);
    const std::string log = m_run.File("mv.log");
    WriteFile(shims + "/mv", "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$1\" \"$2\" \"$3\" >> '" + log + "'\nexec /bin/mv \"$@\"\n");
    ASSERT_EQ(chmod((shims + "/mv").c_str(), 0755), 0);
    const std::string oldPath = getenv("PATH");
    setenv("PATH", (shims + ":" + oldPath).c_str(), 1);
    WriteInfo("My clip", m_clip, m_out, "-digest");
    const bool made = RunAsDigestStep(Command("", "jpg", 32, 24, 1, 1));
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(made) << m_error;

    const std::string sheet = m_out + "/My clip-digest.jpg";
    EXPECT_TRUE(FileExists(sheet));
    EXPECT_FALSE(FileExists(m_out + "/My clip-digest (unfinished).jpg"));
    std::string lastMove = ReadFile(log);
    lastMove.pop_back();
    lastMove = lastMove.substr(lastMove.rfind('\n') + 1);
    EXPECT_EQ(lastMove, "-f|" + m_out + "/My clip-digest (unfinished).jpg|" + sheet);
}

TEST_F(SnapTest, BadInputEndsWithAFailure)
{
    struct Case {
        const char* name;
        std::string info;  // empty: no info file
        wxString command;
    };
    const std::string good = "My clip\nt\n" + m_clip + "\n" + m_out + "\n./temp/\n\n";
    const std::vector<Case> cases = {
        {"no info file", "", Command("", "jpg", 32, 24, 1, 1)},
        {"missing video", "My clip\nt\n" + m_out + "/none.mp4\n" + m_out + "\n./temp/\n\n", Command("", "jpg", 32, 24, 1, 1)},
        {"missing output folder", "My clip\nt\n" + m_clip + "\n" + m_out + "/none\n./temp/\n\n", Command("", "jpg", 32, 24, 1, 1)},
        {"not a video", "My clip\nt\n" + m_run.File("temp/_info.Pellavo.utf8.txt") + "\n" + m_out + "\n./temp/\n\n",
         Command("", "jpg", 32, 24, 1, 1)},
        {"width not a number", good, "./Snap -f=jpg -w=abc -h=24 -r=1 -c=1"},
        {"zero rows", good, Command("", "jpg", 32, 24, 0, 1)},
        {"unknown format", good, Command("", "png", 32, 24, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(m_run.File("temp/_info.Pellavo.utf8.txt").c_str());
        if (!c.info.empty()) WriteFile(m_run.File("temp/_info.Pellavo.utf8.txt"), c.info);
        EXPECT_FALSE(RunAsDigestStep(c.command));
        wxString out, err;
        int status = SyncExecute(c.command, &out, &err);
        EXPECT_NE(status, 0);
        EXPECT_TRUE(err.Contains("Snap: ")) << err;
    }
    EXPECT_FALSE(FileExists(m_out + "/My clip.jpg"));
}

}  // namespace
