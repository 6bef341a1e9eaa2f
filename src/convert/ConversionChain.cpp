#include "convert/ConversionChain.h"

#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "core/ShellQuote.h"
#include "core/TextHelpers.h"
#include "core/WorkingName.h"

namespace ConversionChain {

namespace {

const wxString kTmpMp4 = ".tmp.mp4";

// A placeholder of a table command and what replaces it.
struct Placeholder {
    const char* token;
    bool isPath;  // a file path: escaped, and only inside double quotes
};

const wxString kOutputToken = "<%OutputFile%>";

const Placeholder kPlaceholders[] = {
    {"<%AppPath%>", false}, {"<%InputFile%>", true}, {"<%OutputFile%>", true},
    {"<%APP%>", false},     {"<%TimeStamp%>", false},
};

wxString PlaceholderValue(const wxString& token, const wxString& input, const wxString& outputBase)
{
    if (token == "<%AppPath%>") return ".";
    if (token == "<%InputFile%>") return input;
    if (token == "<%OutputFile%>") return outputBase;
    if (token == "<%APP%>") return "-app Pellavo2.app";
    return "0";  // <%TimeStamp%>
}

// The table value without the double quotes around it and around its
// program word.
wxString UnwrapCommand(const wxString& value)
{
    wxString body = value;
    if (body.length() >= 2 && body[0] == '"' && body.Last() == '"') body = body.Mid(1, body.length() - 2);
    const int blank = body.Find(' ');
    wxString program = blank == wxNOT_FOUND ? body : body.Left(blank);
    program.Replace("\"", "");
    return blank == wxNOT_FOUND ? program : program + " " + body.Mid(blank + 1);
}

enum class Quoting { None, Double, Single };

// Where the shell reads a character: its quoting, and how deep inside
// "$(...)", "`...`" or "${...}" it stands. Inside one of those the shell
// parses the text again, so a value inserted there is no longer quoted.
// Where the shell's own reading is in doubt, a substitution is taken to
// go on: that refuses a step rather than letting one run.
class ShellContext {
public:
    // Follows one character (the next one is given for "$(" and "${").
    // Returns how many characters it took (2 for "$(" and "${").
    size_t Follow(wxUniChar c, wxUniChar next)
    {
        Frame& top = m_frames.back();
        if (top.quoting == Quoting::Single) {
            if (c == '\'') top.quoting = Quoting::None;
            return 1;
        }
        if (c == '$' && (next == '(' || next == '{')) {
            m_frames.push_back({next == '(' ? Kind::Command : Kind::Parameter});
            return 2;
        }
        if (c == '`') {
            if (top.kind == Kind::Backquote) m_frames.pop_back();
            else m_frames.push_back({Kind::Backquote});
            return 1;
        }
        if (c == '"') {
            top.quoting = top.quoting == Quoting::Double ? Quoting::None : Quoting::Double;
        } else if (c == '\'' && top.quoting == Quoting::None) {
            top.quoting = Quoting::Single;
        } else if (top.quoting == Quoting::None && top.kind == Kind::Command) {
            if (c == '(') ++top.parens;
            else if (c == ')' && top.parens-- == 0) m_frames.pop_back();
        } else if (c == '}' && top.quoting == Quoting::None && top.kind == Kind::Parameter) {
            m_frames.pop_back();
        }
        return 1;
    }

    // True where a value in the shell's double quotes stays one word.
    bool InPlainDoubleQuotes() const { return m_frames.size() == 1 && m_frames.back().quoting == Quoting::Double; }
    bool InSubstitution() const { return m_frames.size() > 1; }
    bool InSingleQuotes() const { return m_frames.back().quoting == Quoting::Single; }

private:
    enum class Kind { Top, Command, Backquote, Parameter };
    struct Frame {
        Kind kind;
        Quoting quoting = Quoting::None;
        int parens = 0;
    };
    std::vector<Frame> m_frames{{Kind::Top}};
};

// The two values of <%OutputFile%>: the finished output base, and its
// working name for the placeholder at workingAt (where the output is named).
struct OutputBases {
    wxString finished;
    wxString working;
    size_t workingAt;
};

// Fills the placeholders in one pass while following the shell's quoting,
// so a path is only ever inserted inside double quotes at the top level.
// False, with the reason, when a path placeholder stands anywhere else.
bool FillPlaceholders(const wxString& body, const wxString& input, const OutputBases& output, wxString* out,
                      wxString* error)
{
    ShellContext shell;
    out->clear();
    size_t i = 0;
    const size_t n = body.length();
    while (i < n) {
        bool replaced = false;
        for (const Placeholder& p : kPlaceholders) {
            const wxString token = p.token;
            if (body.compare(i, token.length(), token) != 0) continue;
            const wxString& base = i == output.workingAt ? output.working : output.finished;
            const wxString value = PlaceholderValue(token, input, base);
            if (p.isPath) {
                if (shell.InSubstitution()) {
                    *error = wxString::Format(
                        _("%s stands inside $(...), `...` or ${...}, where it is not quoted; the step is not run."),
                        token);
                    return false;
                }
                if (!shell.InPlainDoubleQuotes()) {
                    *error = wxString::Format(_("%s is not inside double quotes; the step is not run."), token);
                    return false;
                }
                *out += EscapeForDoubleQuotes(value);
            } else {
                *out += value;
            }
            i += token.length();
            replaced = true;
            break;
        }
        if (replaced) continue;

        const wxUniChar c = body[i];
        if (c == '\\' && !shell.InSingleQuotes()) {
            // The escaped character is taken as it is, unless a placeholder
            // begins there.
            *out += c;
            ++i;
            if (i < n && body[i] != '<') *out += body[i++];
            continue;
        }
        const size_t taken = shell.Follow(c, i + 1 < n ? body[i + 1] : wxUniChar(0));
        for (size_t k = 0; k < taken; ++k) *out += body[i + k];
        i += taken;
    }
    return true;
}

// A plain file extension: letters, digits and a few marks, nothing that
// could leave the folder or end a word.
bool IsPlainExtension(const wxString& ext)
{
    if (ext.empty()) return false;
    for (wxUniChar c : ext) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '+' || c == '~';
        if (!plain) return false;
    }
    return true;
}

// Whether id stands in text as a whole word of id characters.
bool ContainsWholeId(const wxString& text, const wxString& id)
{
    auto isIdChar = [](wxUniChar c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    };
    size_t from = 0;
    while (true) {
        const size_t at = text.find(id, from);
        if (at == wxString::npos) return false;
        const size_t end = at + id.length();
        const bool startOk = at == 0 || !isIdChar(text[at - 1]);
        const bool endOk = end >= text.length() || !isIdChar(text[end]);
        if (startOk && endOk) return true;
        from = at + 1;
    }
}

// A stored choice position; bounded, so adding 1 cannot overflow.
long NumberOrZero(const wxString& text)
{
    constexpr long kLimit = 1000000L;
    long value = 0;
    if (!text.ToLong(&value)) return 0;
    return value < -kLimit ? -kLimit : value > kLimit ? kLimit : value;
}

wxString SheetExtension(const DigestOptions& options) { return options.format == "0" ? "jpg" : "bmp"; }

}  // namespace

wxString StepKey(int step) { return wxString::Format("Command%d", step); }

int NextStep(int finishedStep) { return finishedStep < 0 ? 0 : finishedStep + 1; }

int EffectiveOutputFormat(int selection) { return selection < 0 ? 0 : selection; }

wxString OutputBase(const wxString& downloadedFile)
{
    if (downloadedFile.EndsWith(kTmpMp4)) return downloadedFile.Left(downloadedFile.length() - kTmpMp4.length());
    wxFileName name(downloadedFile);
    if (!name.HasExt()) return downloadedFile;
    return downloadedFile.Left(downloadedFile.length() - name.GetExt().length() - 1);
}

Step BuildStep(const wxString& tableValue, const wxString& downloadedFile)
{
    Step step;
    const wxString body = UnwrapCommand(tableValue);

    wxString ext = body.AfterLast('.');
    ext.Replace("\"", "");
    if (body.Find('.') == wxNOT_FOUND || !IsPlainExtension(ext)) {
        step.error = _("the command names no output file with a plain extension; the step is not run.");
        return step;
    }

    const wxString base = OutputBase(downloadedFile);
    const OutputBases bases{base, base + kWorkingMark, body.rfind(kOutputToken)};
    if (!FillPlaceholders(body, downloadedFile, bases, &step.command, &step.error)) return step;

    step.outputFile = base + "." + ext;
    step.workingFile = bases.working + "." + ext;
    if (step.outputFile == downloadedFile) {
        step.error = _("the step would write over its own input; it is not run.");
        return step;
    }
    step.toolName = GetCommandNameFromPath(step.command);
    step.ok = true;
    return step;
}

wxString BuildDigestCommand(const DigestOptions& options)
{
    wxString command = "./Snap ";
    if (options.printInfo == "1") command += "-i ";
    if (options.printTimes == "1") command += "-t ";
    command += wxString::Format("-app=%s -vid=\"%s\" -post=\"%s\" -f=%s -w=\"%s\" -h=\"%s\" -r=%ld -c=%ld -o=\"%s\" \"%s\"",
                                "Pellavo2.app", "Pellavo", "PostfixDummy", SheetExtension(options),
                                EscapeForDoubleQuotes(options.width), EscapeForDoubleQuotes(options.height),
                                NumberOrZero(options.rows) + 1, NumberOrZero(options.cols) + 1, "imgfileDummy",
                                "flvfileDummy");
    return command;
}

wxString DigestSheetPath(const wxString& downloadedFile, const DigestOptions& options)
{
    wxString postfix = options.postfix;
    postfix.Replace("/", "_");
    return OutputBase(downloadedFile) + postfix + "." + SheetExtension(options);
}

bool ShouldRemoveDownload(const ItemEnd& end)
{
    if (!end.fetchedThisRun) return false;
    if (end.downloadedExt == "swf" || end.saveFLV || end.outputFormat == 0) return false;
    if (end.lastOutput.empty() || end.lastOutput == end.downloadedFile) return false;
    return IsNonEmptyFile(end.lastOutput);
}

bool IsNonEmptyFile(const wxString& path)
{
    if (path.empty() || !wxFileExists(path)) return false;
    const wxULongLong size = wxFileName::GetSize(path);
    return size != wxInvalidSize && size > 0;
}

bool IsItemListed(const wxArrayString& errors, const wxString& id, const wxString& file)
{
    for (const wxString& entry : errors) {
        if (!file.empty() && entry.Contains(file)) return true;
        if (!id.empty() && ContainsWholeId(entry, id)) return true;
    }
    return false;
}

wxArrayString SplitBatchList(const wxString& text)
{
    wxArrayString lines;
    wxString line;
    for (wxUniChar c : text) {
        if (c == '\r' || c == '\n') {
            if (!line.empty()) lines.Add(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.Add(line);
    return lines;
}

}  // namespace ConversionChain
