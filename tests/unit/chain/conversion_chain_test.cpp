// The window-free rules of a conversion run: table commands to command
// lines (placeholders, quoting, output names), the digest command and the
// fate of the download at the end of an item.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "convert/ConversionChain.h"
#include "core/SyncExecute.h"

using namespace ConversionChain;

namespace {

// A command as the table stores it: the whole value in one more pair of double quotes, the program
// word in its own quotes and each placeholder inside double quotes. BuildStep expects this shape,
// as the refused cases below show.
const wxString kMp3 =
    "\"\"<%AppPath%>/cores_macosx/ffmpeg\" -nostdin -y -i \"<%InputFile%>\" -vn \"<%OutputFile%>.mp3\"\"";

// Each test gets its own folder under the temporary directory, and the destructor removes the
// whole tree, so files one test writes never meet another test.
class TempFolder {
public:
    TempFolder() : path(testsupport::MakeTempDir("strimora-chain-")) {}
    ~TempFolder() { testsupport::RemoveTree(path); }
    // Builds the path from UTF-8 bytes, so a name holding quotes, a newline or non-ASCII bytes
    // reaches BuildStep exactly as written.
    wxString File(const std::string& name) const { return wxString::FromUTF8((path + "/" + name).c_str()); }
    std::string path;
};

}  // namespace

TEST(ConversionChainTest, StepNumbersAndFormats)
{
    // Step keys are the table's column names: "Command" followed by the step number, with no
    // padding.
    EXPECT_EQ(StepKey(0), "Command0");
    EXPECT_EQ(StepKey(12), "Command12");
    // NextStep only adds one, so -1 (no step run yet) leads to step 0.
    EXPECT_EQ(NextStep(-1), 0);
    EXPECT_EQ(NextStep(0), 1);
    EXPECT_EQ(NextStep(4), 5);
    // An empty table leaves the choice without selection: format 0.
    EXPECT_EQ(EffectiveOutputFormat(-1), 0);
    EXPECT_EQ(EffectiveOutputFormat(0), 0);
    EXPECT_EQ(EffectiveOutputFormat(3), 3);
}

TEST(ConversionChainTest, OutputBase)
{
    // OutputBase drops the last extension, or the pair .tmp.mp4 at once; a dot in a folder name is
    // not taken for one, and a last part with no dot comes back whole ("/out/v1.2.flv" loses only
    // ".flv").
    const struct {
        const char* download;
        const char* base;
    } cases[] = {
        {"/out/Title.flv", "/out/Title"},
        {"/out/Title.tmp.mp4", "/out/Title"},
        {"/out/Title.mp4", "/out/Title"},
        {"/out/a.b/Title.flv", "/out/a.b/Title"},
        {"/out/v1.2.flv", "/out/v1.2"},
        {"/out/a.b/Title", "/out/a.b/Title"},
    };
    // The download is streamed after each failed check so the failing case is named.
    for (const auto& c : cases) EXPECT_EQ(OutputBase(c.download), c.base) << c.download;
}

TEST(ConversionChainTest, StepFromDefaultTableCommand)
{
    // Trace: <%AppPath%> becomes "." and the program loses its quotes; the input keeps the double
    // quotes around it; the output base "/out/My Clip" (.tmp.mp4 dropped) gets " (unfinished)"
    // before the command's last extension, ".mp3".
    const Step step = BuildStep(kMp3, "/out/My Clip.tmp.mp4");
    ASSERT_TRUE(step.ok) << step.error;
    // The step writes its output's working name; it is renamed when the step ended well.
    EXPECT_EQ(step.command,
              "./cores_macosx/ffmpeg -nostdin -y -i \"/out/My Clip.tmp.mp4\" -vn \"/out/My Clip (unfinished).mp3\"");
    // outputFile is the name the output takes once the step ended well, workingFile the name the
    // command writes, and toolName the last part of the program's path.
    EXPECT_EQ(step.outputFile, "/out/My Clip.mp3");
    EXPECT_EQ(step.workingFile, "/out/My Clip (unfinished).mp3");
    EXPECT_EQ(step.toolName, "ffmpeg");
}

// A later step reads an earlier step's finished output and writes its own
// under the working name; only the placeholder that names the output (the
// last) is the working one, and the extension stays last.
TEST(ConversionChainTest, ALaterStepReadsTheFinishedOutputOfAnEarlierOne)
{
    // Three <%OutputFile%> placeholders: the first two read the finished .wav and .srt of earlier
    // steps and stay plain, only the last gets the working suffix.
    const Step step = BuildStep(
        "\"\"ffmpeg\" -i \"<%OutputFile%>.wav\" -i \"<%OutputFile%>.srt\" \"<%OutputFile%>.mp3\"\"", "/o/T.tmp.mp4");
    ASSERT_TRUE(step.ok) << step.error;
    EXPECT_EQ(step.command, "ffmpeg -i \"/o/T.wav\" -i \"/o/T.srt\" \"/o/T (unfinished).mp3\"");
    EXPECT_EQ(step.outputFile, "/o/T.mp3");
    EXPECT_EQ(step.workingFile, "/o/T (unfinished).mp3");
}

TEST(ConversionChainTest, ConstantPlaceholdersAndSinglePass)
{
    // The download path itself holds placeholder text, which must come out literally: <%APP%>
    // becomes an -app argument, <%TimeStamp%> becomes 0, and text inserted once is not searched
    // again.
    const Step step = BuildStep("\"\"/bin/tool\" <%APP%> -t <%TimeStamp%> -i \"<%InputFile%>\" \"<%OutputFile%>.out\"\"",
                                "/o/<%APP%>/<%OutputFile%>.flv");
    ASSERT_TRUE(step.ok) << step.error;
    // Inserted paths are never read again as placeholders.
    EXPECT_EQ(step.command,
              "/bin/tool -app Pellavo2.app -t 0 -i \"/o/<%APP%>/<%OutputFile%>.flv\" "
              "\"/o/<%APP%>/<%OutputFile%> (unfinished).out\"");
    // The tool name is the program path's last part, "/bin/tool" giving "tool".
    EXPECT_EQ(step.toolName, "tool");
}

TEST(ConversionChainTest, RefusedSteps)
{
    // Each case breaks one rule: both placeholders inside double quotes (not single quotes, not
    // straight after a closing quote), a real program word, an output with an extension and
    // nothing after it, and an output that is not the download itself.
    const struct {
        const char* name;
        const char* value;
        const char* download;
    } cases[] = {
        {"input unquoted", "\"\"ffmpeg\" -i <%InputFile%> \"<%OutputFile%>.mp3\"\"", "/o/T.flv"},
        {"output unquoted", "\"\"ffmpeg\" -i \"<%InputFile%>\" <%OutputFile%>.mp3\"", "/o/T.flv"},
        {"single quotes", "\"\"ffmpeg\" -i '<%InputFile%>' \"<%OutputFile%>.mp3\"\"", "/o/T.flv"},
        {"program word", "\"\"<%InputFile%>\" -x \"<%OutputFile%>.mp3\"\"", "/o/T.flv"},
        {"after a closed quote", "\"\"ffmpeg\" -i \"a\"<%InputFile%> \"<%OutputFile%>.mp3\"\"", "/o/T.flv"},
        {"no extension", "\"\"ffmpeg\" -i \"<%InputFile%>\" \"<%OutputFile%>\"\"", "/o/T.flv"},
        {"no dot at all", "\"\"ffmpeg\" -version\"", "/o/T.flv"},
        {"text after the output", "\"\"ffmpeg\" -i \"<%InputFile%>\" \"<%OutputFile%>.mp3\" 2>/dev/null\"", "/o/T.flv"},
        {"output is input", "\"\"ffmpeg\" -i \"<%InputFile%>\" \"<%OutputFile%>.flv\"\"", "/o/T.flv"},
    };
    // Every refused step must carry an error text; the command built so far is printed to show
    // what would have run.
    for (const auto& c : cases) {
        const Step step = BuildStep(c.value, c.download);
        EXPECT_FALSE(step.ok) << c.name << ": " << step.command;
        EXPECT_FALSE(step.error.empty()) << c.name;
    }
    // An escaped quote does not open a quoted stretch.
    EXPECT_FALSE(BuildStep("\"\"ffmpeg\" -i \\\"<%InputFile%>\\\" \"<%OutputFile%>.mp3\"\"", "/o/T.flv").ok);
    // The same command with a download of another extension runs.
    EXPECT_TRUE(BuildStep("\"\"ffmpeg\" -i \"<%InputFile%>\" \"<%OutputFile%>.flv\"\"", "/o/T.tmp.mp4").ok);
}

// The filled command goes through the real /bin/sh and hands the tool each
// hostile path as exactly one argument, byte for byte.
TEST(ConversionChainTest, HostilePathsReachTheToolIntact)
{
    // The folder is real because each command below is run and must write its output there.
    TempFolder folder;
    // Every name holds a character the shell treats specially: a double quote, $( ), backquotes, a
    // backslash, a newline, a leading dash, non-ASCII bytes, a $ variable, ; and &.
    const std::string names[] = {
        "q\"uote", "$(touch pwned)", "`touch pwned`", "back\\slash", "line\nfeed", "-leading", "\xe5\x8b\x95\xe7\x94\xbb",
        "dollar$HOME", "semi;colon & amp",
    };
    // sh -c gets the input as $1 and the working output as $2; printf writes $1 into $2, so the
    // working file ends up holding exactly the path the tool received.
    const wxString value =
        "\"\"/bin/sh\" -c 'printf %s \"$1\" > \"$2\"' sh \"<%InputFile%>\" \"<%OutputFile%>.txt\"\"";
    for (const std::string& name : names) {
        const wxString download = folder.File(name + ".flv");
        const Step step = BuildStep(value, download);
        ASSERT_TRUE(step.ok) << name << ": " << step.error;
        EXPECT_EQ(step.outputFile, folder.File(name + ".txt"));
        EXPECT_EQ(step.workingFile, folder.File(name + " (unfinished).txt"));
        wxString out, err;
        // SyncExecute runs the filled command through /bin/sh; a zero exit and a file under the
        // working name show both paths arrived as single arguments.
        EXPECT_EQ(SyncExecute(step.command, &out, &err), 0) << name << ": " << err;
        const std::string written = testsupport::ReadFile(std::string(step.workingFile.fn_str()));
        // The file must hold the UTF-8 bytes of the download path, newline, quotes and backslash
        // included.
        EXPECT_EQ(written, std::string(download.utf8_str())) << name;
    }
    // A file named pwned, in the folder or the current directory, would show that a name's $( ) or
    // backquotes had run.
    EXPECT_FALSE(testsupport::FileExists(folder.path + "/pwned"));
    EXPECT_FALSE(testsupport::FileExists("pwned"));
}

// Inside "$(...)", backquotes or "${...}" the shell reads the text again,
// so a path placed there is no longer quoted: a title such as x;cmd;y would
// run cmd. Such steps are refused like unquoted ones.
TEST(ConversionChainTest, PlaceholdersInsideSubstitutionsAreRefused)
{
    // Each case puts a placeholder where the shell expands text a second time, even when the
    // placeholder sits in its own double quotes; "never closed" leaves $( open, so all that
    // follows counts as inside it.
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"unquoted inside $()", "\"\"ffmpeg\" -i \"$(printf %s <%InputFile%>)\" \"<%OutputFile%>.mp3\"\""},
        {"quoted inside $()", "\"\"ffmpeg\" -i \"$(printf %s \"<%InputFile%>\")\" \"<%OutputFile%>.mp3\"\""},
        {"backquotes", "\"\"ffmpeg\" -i \"`printf %s \"<%InputFile%>\"`\" \"<%OutputFile%>.mp3\"\""},
        {"parameter expansion", "\"\"ffmpeg\" -i \"${x:-<%InputFile%>}\" \"<%OutputFile%>.mp3\"\""},
        {"a brace inside quotes does not close it", "\"\"ffmpeg\" -i \"${x:-\"}\"<%InputFile%>\"}\" \"<%OutputFile%>.mp3\"\""},
        {"arithmetic", "\"\"ffmpeg\" -i \"$((<%InputFile%>))\" \"<%OutputFile%>.mp3\"\""},
        {"nested", "\"\"ffmpeg\" -i \"$(echo $(echo \"<%InputFile%>\"))\" \"<%OutputFile%>.mp3\"\""},
        {"the output inside", "\"\"ffmpeg\" -i \"<%InputFile%>\" \"$(echo \"<%OutputFile%>\").mp3\"\""},
        {"never closed", "\"\"ffmpeg\" -t \"$(echo 1\" -i \"<%InputFile%>\" \"<%OutputFile%>.mp3\"\""},
        {"unquoted $()", "\"\"ffmpeg\" -i $(echo \"<%InputFile%>\") \"<%OutputFile%>.mp3\"\""},
    };
    for (const auto& c : cases) {
        // The download's name holds ";touch pwned;", so a case that passed by mistake would show
        // the command in its failure message.
        const Step step = BuildStep(c.value, "/o/x;touch pwned;y.flv");
        EXPECT_FALSE(step.ok) << c.name << ": " << step.command;
        EXPECT_FALSE(step.error.empty()) << c.name;
    }
}

// Substitutions that hold no path are the table's own affair: once they
// are closed, a path in double quotes after them runs as one argument
// through the real /bin/sh.
TEST(ConversionChainTest, ClosedSubstitutionsLeaveLaterPathsQuoted)
{
    TempFolder folder;
    // Each value closes its substitution before the placeholders: $( ), backquotes, ${ }, $(( )),
    // a quoted ( inside $( ), and an escaped \$( that opens nothing.
    const char* values[] = {
        "\"\"/bin/sh\" -c 'printf %s \"$1\" > \"$2\"' \"$(echo sh)\" \"<%InputFile%>\" \"<%OutputFile%>.txt\"\"",
        "\"\"/bin/sh\" -c 'printf %s \"$1\" > \"$2\"' \"`echo sh`\" \"<%InputFile%>\" \"<%OutputFile%>.txt\"\"",
        "\"\"/bin/sh\" -c 'printf %s \"$1\" > \"$2\"' \"s${NOTHING_HERE}h\" \"<%InputFile%>\" \"<%OutputFile%>.txt\"\"",
        "\"\"/bin/sh\" -c 'printf %s \"$1\" > \"$2\"' \"sh$((1-1))\" \"<%InputFile%>\" \"<%OutputFile%>.txt\"\"",
        "\"\"/bin/sh\" -c 'printf %s \"$1\" > \"$2\"' \"$(echo \"(\")\" \"<%InputFile%>\" \"<%OutputFile%>.txt\"\"",
        "\"\"/bin/sh\" -c 'printf %s \"$1\" > \"$2\"' \"\\$(\" \"<%InputFile%>\" \"<%OutputFile%>.txt\"\"",
    };
    // The names carry ) and } as well, checking that characters inside a path never close or open
    // anything for the shell.
    const std::string names[] = {"x;touch pwned;y", "$(touch pwned)", "`touch pwned`", "a)b}c", "q\"uote"};
    // Every value meets every name: six commands times five names, thirty runs.
    for (const char* value : values) {
        for (const std::string& name : names) {
            const wxString download = folder.File(name + ".flv");
            const Step step = BuildStep(value, download);
            ASSERT_TRUE(step.ok) << value << " / " << name << ": " << step.error;
            wxString out, err;
            // The substitution only fills sh's $0; whatever it yields, $1 and $2 are still the two
            // paths, each as one argument.
            EXPECT_EQ(SyncExecute(step.command, &out, &err), 0) << step.command << ": " << err;
            EXPECT_EQ(testsupport::ReadFile(std::string(step.workingFile.fn_str())), std::string(download.utf8_str()))
                << step.command;
        }
    }
    EXPECT_FALSE(testsupport::FileExists(folder.path + "/pwned"));
    EXPECT_FALSE(testsupport::FileExists("pwned"));
}

TEST(ConversionChainTest, DigestCommand)
{
    // Every digest option is text, so the builder must turn numbers and flags from strings.
    DigestOptions o;
    o.width = "160";
    o.height = "120";
    o.rows = "4";
    o.cols = "4";
    o.format = "0";
    o.printInfo = "1";
    o.printTimes = "1";
    // Trace: rows and cols "4" become -r=5 and -c=5, one more than the entry; printInfo and
    // printTimes "1" add -i and -t; format "0" gives jpg; width and height go inside double
    // quotes; -app, -vid, -post, -o and the input are fixed values.
    EXPECT_EQ(BuildDigestCommand(o), "./Snap -i -t -app=Pellavo2.app -vid=\"Pellavo\" -post=\"PostfixDummy\" -f=jpg "
                                     "-w=\"160\" -h=\"120\" -r=5 -c=5 -o=\"imgfileDummy\" \"flvfileDummy\"");

    // The first rows entry passes 1; text that is no number counts as 0;
    // flags other than "1" add nothing; format 1 is BMP.
    o.rows = "0";
    o.cols = "many";
    o.printInfo = "0";
    o.printTimes = "";
    o.format = "1";
    // Width and height now carry shell characters: in the expected command $, " and each backquote
    // get a backslash, so inside the double quotes the shell passes them as text.
    o.width = "1$(touch x)";
    o.height = "2\"`y`";
    EXPECT_EQ(BuildDigestCommand(o), "./Snap -app=Pellavo2.app -vid=\"Pellavo\" -post=\"PostfixDummy\" -f=bmp "
                                     "-w=\"1\\$(touch x)\" -h=\"2\\\"\\`y\\`\" -r=1 -c=1 -o=\"imgfileDummy\" "
                                     "\"flvfileDummy\"");
}

TEST(ConversionChainTest, DigestSheetIsNotTheBareStem)
{
    // Trace: "/out/Title.tmp.mp4" loses ".tmp.mp4", gains the postfix and format 0's ".jpg";
    // below, the slash of "a/b" becomes "_", keeping the sheet in the output's folder.
    DigestOptions o;
    o.format = "0";
    o.postfix = "_sheet";
    EXPECT_EQ(DigestSheetPath("/out/Title.tmp.mp4", o), "/out/Title_sheet.jpg");
    o.format = "1";
    o.postfix = "a/b";
    EXPECT_EQ(DigestSheetPath("/out/Title.flv", o), "/out/Titlea_b.bmp");
}

TEST(ConversionChainTest, DownloadRemovedOnlyWhenSafe)
{
    // Three real files, since the answer depends on the output on disk: a download, a non-empty
    // output and an empty one.
    TempFolder folder;
    const wxString download = folder.File("T.tmp.mp4");
    const wxString good = folder.File("T.mp3");
    const wxString empty = folder.File("E.mp3");
    testsupport::WriteFile(std::string(download.fn_str()), "video");
    testsupport::WriteFile(std::string(good.fn_str()), "audio");
    testsupport::WriteFile(std::string(empty.fn_str()), "");

    // Builds the one ItemEnd for which removal is expected, lets each case change a single field,
    // and returns ShouldRemoveDownload's answer, so each false result isolates one condition.
    auto end = [&](auto change) {
        ItemEnd e;
        e.fetchedThisRun = true;
        e.downloadedExt = "mp4";
        e.saveFLV = false;
        e.outputFormat = 1;
        e.downloadedFile = download;
        e.lastOutput = good;
        change(e);
        return ShouldRemoveDownload(e);
    };
    EXPECT_TRUE(end([](ItemEnd&) {}));
    EXPECT_FALSE(end([](ItemEnd& e) { e.fetchedThisRun = false; })) << "an existing file of the user";
    // Only some downloaded extensions qualify: mp4 does, swf does not.
    EXPECT_FALSE(end([](ItemEnd& e) { e.downloadedExt = "swf"; }));
    EXPECT_FALSE(end([](ItemEnd& e) { e.saveFLV = true; }));
    // Keeping the download (saveFLV) or output format 0 each leave it in place.
    EXPECT_FALSE(end([](ItemEnd& e) { e.outputFormat = 0; }));
    EXPECT_FALSE(end([](ItemEnd& e) { e.lastOutput.clear(); })) << "no step ran";
    EXPECT_FALSE(end([&](ItemEnd& e) { e.lastOutput = empty; })) << "an empty output";
    // An output that is not on disk counts like an empty one.
    EXPECT_FALSE(end([&](ItemEnd& e) { e.lastOutput = folder.File("missing.mp3"); }));
    EXPECT_FALSE(end([&](ItemEnd& e) { e.lastOutput = download; })) << "output is the download";
}

TEST(ConversionChainTest, ItemListedByIdOrFile)
{
    wxArrayString errors;
    // An error line may be a page address or a download path; an id matches only as the whole
    // value after "v=", never as a prefix or suffix of it.
    errors.Add("http://www.yt.localhost:1/watch?v=avone2");
    errors.Add("/out/Some Title.tmp.mp4");
    EXPECT_TRUE(IsItemListed(errors, "avone2", ""));
    EXPECT_FALSE(IsItemListed(errors, "avone", "")) << "a longer id is another item";
    EXPECT_FALSE(IsItemListed(errors, "one2", ""));
    // A download path matches when it equals a listed line, whatever the id.
    EXPECT_TRUE(IsItemListed(errors, "x", "/out/Some Title.tmp.mp4"));
    EXPECT_FALSE(IsItemListed(errors, "", "/out/Other.tmp.mp4"));
    // An empty list matches nothing.
    EXPECT_FALSE(IsItemListed(wxArrayString(), "avone2", "/out/Some Title.tmp.mp4"));
}

TEST(ConversionChainTest, BatchListLines)
{
    // Trace: the text splits at "\r\n" into four parts; the empty one is dropped and the leading
    // and trailing spaces of the second stay, leaving three lines.
    const wxArrayString lines = SplitBatchList("http://a/watch?v=1\r\n\r\n  http://b/watch?v=2 \r\nlast");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "http://a/watch?v=1");
    EXPECT_EQ(lines[1], "  http://b/watch?v=2 ");
    EXPECT_EQ(lines[2], "last");
    // Line breaks only give no lines at all.
    EXPECT_TRUE(SplitBatchList("\n\r\n").empty());
    // A lone "\r" or "\n" also ends a line, so "a\rb\nc" gives three.
    EXPECT_EQ(SplitBatchList("a\rb\nc").size(), 3u);
}
