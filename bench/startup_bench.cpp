// What a long keyword history and a large transcoding table add to the start
// of the main window, in pairs run A B A B:
//   1. the whole window start with empty files (A) and with a 10,000-line
//      history and a 5,000-section table (B); goal: B - A below 1 s;
//   2. the history into the search box as it was filled before (one insert
//      at position 1 per line, A) and as it is now (B);
//   3. the table read again for every section as before (A) and read once
//      as now (B).
// The slow "before" pairs run at most 3 rounds.
// Prints medians with min and max. A benchmark reports: it always exits 0
// once it could run. Needs an X display (run it through startup_bench.sh).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/convauto.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/textfile.h>

#include "convert/ReadTransCoding.h"
#include "core/CredentialStore.h"
#include "core/Events.h"
#include "engine/KeywordDB.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/main/KeywordHistoryBox.h"
#include "ui/main/frmMain.h"

class BenchApp : public wxApp {
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        return true;
    }
};

namespace {

constexpr int kHistoryLines = 10000;
constexpr int kTableSections = 5000;
constexpr double kGoalSeconds = 1.0;

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
    std::vector<double> runs;
    double Median() const
    {
        std::vector<double> s = runs;
        std::sort(s.begin(), s.end());
        const size_t n = s.size();
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
    double Min() const { return *std::min_element(runs.begin(), runs.end()); }
    double Max() const { return *std::max_element(runs.begin(), runs.end()); }
};

std::string Shown(const Figures& f)
{
    char buf[80];
    std::snprintf(buf, sizeof(buf), "%7.3f s [%.3f, %.3f]", f.Median(), f.Min(), f.Max());
    return buf;
}

// Runs A and B in turn, rounds times each.
void Pair(const char* name, const char* a, const char* b, int rounds, const std::function<double()>& runA,
          const std::function<double()>& runB, bool goal)
{
    Figures fa, fb;
    for (int i = 0; i < rounds; ++i) {
        fa.runs.push_back(runA());
        fb.runs.push_back(runB());
    }
    std::printf("\n%s (%d rounds, A B A B)\n", name, rounds);
    std::printf("  A %-34s %s\n", a, Shown(fa).c_str());
    std::printf("  B %-34s %s\n", b, Shown(fb).c_str());
    const double delta = fb.Median() - fa.Median();
    if (goal)
        std::printf("  B - A: %+.3f s (goal below %.1f s: %s)\n", delta, kGoalSeconds,
                    delta < kGoalSeconds ? "met" : "MISSED");
    else
        std::printf("  A / B: %.0fx\n", fb.Median() > 0 ? fa.Median() / fb.Median() : 0.0);
    std::fflush(stdout);
}

void WriteText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string HistoryText(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) text += "keyword " + std::to_string(i) + " \xE5\x8B\x95\xE7\x94\xBB\n";
    return text;
}

std::string TableText(int sections)
{
    std::string text = "; generated\n";
    for (int i = 0; i < sections; ++i)
        text += "[" + std::to_string(i) + "]\nTitle=Format " + std::to_string(i) +
                "\nCommand0=\"\"<%AppPath%>/cores_macosx/ffmpeg\" -nostdin -y -i \"<%InputFile%>\" -vn \"<%OutputFile%>."
                "mp3\"\"\n";
    return text;
}

// The run folder: data/, temp/ and cores_macosx/ of its own, every other
// entry of the built run folder linked in (pictures, rules).
bool MakeRunFolder(const std::string& built, const std::string& folder)
{
    if (mkdir(folder.c_str(), 0700) != 0 || mkdir((folder + "/data").c_str(), 0700) != 0 || mkdir((folder + "/temp").c_str(), 0700) != 0 ||
        mkdir((folder + "/cores_macosx").c_str(), 0700) != 0)
        return false;
    DIR* dir = opendir(built.c_str());
    if (!dir) return false;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || name == "data" || name == "temp" || name == "cores_macosx") continue;
        if (symlink((built + "/" + name).c_str(), (folder + "/" + name).c_str()) != 0) return false;
    }
    closedir(dir);
    return true;
}

// The whole start of the main window, then its shut-down (not timed).
double WindowStart()
{
    frmMain* window = nullptr;
    const double seconds = Seconds([&] {
        window = new frmMain(nullptr, ID_FRMMAIN, wxEmptyString, wxDefaultPosition, wxSize(700, 500),
                             wxDEFAULT_FRAME_STYLE);
    });
    delete window;
    wxTheApp->ProcessPendingEvents();
    return seconds;
}

// The history into a fresh search box, by the given fill.
double HistoryFill(const std::function<void(wxComboBox*)>& fill)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "history");
    auto* box = new wxComboBox(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxCB_DROPDOWN);
    frame->Show();
    const double seconds = Seconds([&] { fill(box); });
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    return seconds;
}

// As the history was loaded before: the toolkit's text reader, then one
// insert at position 1 per line.
void FillOneByOne(wxComboBox* box)
{
    box->Insert(_("(Clean History)"), 0);
    wxTextFile file;
    if (!file.Open(KeywordDB::FilePath(), wxConvAuto())) return;
    for (size_t i = 0; i < file.GetLineCount(); ++i) box->Insert(file.GetLine(i), 1);
    if (file.GetLineCount() > 0) box->SetValue(file.GetLine(file.GetLineCount() - 1));
}

void FillInOneCall(wxComboBox* box)
{
    KeywordDB history;
    ShowKeywordHistory(box, history);
}

// As the table was read before: its lines read and decoded for the list of
// names, and again for every section (the earlier reader's own steps).
std::vector<wxString> LinesAsBefore(const std::string& path)
{
    std::vector<wxString> lines;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return lines;
    std::string bytes;
    char block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof(block), f)) > 0) bytes.append(block, n);
    std::fclose(f);
    const wxString text(bytes.data(), wxConvAuto(), bytes.size());
    wxString line;
    auto finish = [&lines](wxString& current) {
        current.Trim(true);
        if (!current.empty() && current[0] != ';') lines.push_back(current);
        current.clear();
    };
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n') ++i;
            finish(line);
        } else {
            line += c;
        }
    }
    finish(line);
    return lines;
}

bool IsHeader(const wxString& line) { return line.length() >= 2 && line[0] == '[' && line.Last() == ']'; }

size_t ReadPerSection(const std::string& path)
{
    // The names that fit in 4096 characters, one terminator each.
    std::vector<wxString> names;
    size_t used = 0;
    for (const wxString& line : LinesAsBefore(path)) {
        if (!IsHeader(line)) continue;
        if (used + line.length() - 1 > 4096) break;
        used += line.length() - 1;
        names.push_back(line.Mid(1, line.length() - 2));
    }
    for (const wxString& name : names) {
        std::map<wxString, wxString> section;
        bool inRun = false;
        for (const wxString& line : LinesAsBefore(path)) {
            if (IsHeader(line)) inRun = line.Mid(1, line.length() - 2) == name;
            else if (inRun) section[line.BeforeFirst('=')] = line.AfterFirst('=');
        }
    }
    return names.size();
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    const std::string built = argc > 1 ? argv[1] : "build/run";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    char builtPath[4096];
    if (!realpath(built.c_str(), builtPath)) {
        std::fprintf(stderr, "no run folder at %s\n", built.c_str());
        return 2;
    }
    char folderTemplate[] = "/tmp/strimora-startup-bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) return 2;
    const std::string folder = folderTemplate;
    const std::string home = folder + "/home";
    mkdir(home.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    if (!MakeRunFolder(builtPath, folder + "/run") || chdir((folder + "/run").c_str()) != 0) return 2;

    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
    int boxes = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        // What a real start would show goes to standard error; boxes are
        // counted, the keyring is a memory one.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        SetMessageBoxHandler([&boxes](const wxString&, const wxString&, long) {
            ++boxes;
            return wxOK;
        });
        SetCredentialStore(std::make_unique<MemoryCredentialStore>());
        // No update routine at start: the version is the running one.
        WriteText(home + "/.strimora2", "[param]\nVersion=1_3_3\n");

        const std::string history = HistoryText(kHistoryLines);
        const std::string table = TableText(kTableSections);
        const std::string smallTable = TableText(3);
        auto empty = [&] {
            unlink(KeywordDB::FilePath().fn_str());
            WriteText("cores_macosx/Transcoding.ini", smallTable);
        };
        auto loaded = [&] {
            WriteText(std::string(KeywordDB::FilePath().fn_str()), history);
            WriteText("cores_macosx/Transcoding.ini", table);
        };

        std::printf("Start-up with a %d-line keyword history and a %d-section transcoding table\n", kHistoryLines,
                    kTableSections);
        Pair("1. main window start", "empty history, 3-section table", "10,000 lines, 5,000 sections", rounds,
             [&] {
                 empty();
                 return WindowStart();
             },
             [&] {
                 loaded();
                 return WindowStart();
             },
             true);

        loaded();
        const int slowRounds = std::min(rounds, 3);
        Pair("2. history into the search box", "one insert per line (before)", "history read, one call (now)",
             slowRounds, [] { return HistoryFill(FillOneByOne); }, [] { return HistoryFill(FillInOneCall); }, false);

        const std::string tablePath = "cores_macosx/Transcoding.ini";
        size_t listed = 0;
        Pair("3. transcoding table", "read again per section (before)", "read and decoded once (now)", slowRounds,
             [&] { return Seconds([&] { listed = ReadPerSection(tablePath); }); },
             [&] { return Seconds([&] { ReadTransCoding once{wxString(tablePath)}; }); }, false);
        std::printf("  sections listed (names within the 4096-character limit): %zu\n", listed);
        std::printf("\nmessage boxes shown: %d\n", boxes);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::error_code error;
    if (chdir("/") != 0 || std::filesystem::remove_all(folder, error) == static_cast<std::uintmax_t>(-1))
        std::fprintf(stderr, "could not remove %s\n", folder.c_str());
    return 0;
}
