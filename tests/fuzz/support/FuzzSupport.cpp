/*
 * Prepares one process for every fuzz run and gives the targets their file and check helpers.
 * StartOnce, guarded by a static flag, fixes locale and time zone, makes a fresh temporary run
 * folder that becomes both the working directory and HOME, starts the toolkit, and then sends
 * toolkit assertions and the main-window host's message boxes to abort so the fuzzer records them
 * as crashes. WriteFile and RunFolder build on the folder string MakeRunFolder fills, so they need
 * StartOnce to have run first.
 */
#include "FuzzSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <wx/init.h>
#include <wx/log.h>

#include "core/MainWindowHost.h"
#include "core/TextHelpers.h"

namespace fuzz {

namespace {

// A function-local static, so the string exists before any caller uses it; it stays empty until
// MakeRunFolder sets it.
std::string& Folder()
{
    static std::string folder;
    return folder;
}

void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    fprintf(stderr, "toolkit assertion: %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
            static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
            static_cast<const char*>(msg.utf8_str()));
    abort();
}

[[noreturn]] void AbortOnMessageBox(const wxString& message, const wxString& caption)
{
    fprintf(stderr, "message box: %s: %s\n", static_cast<const char*>(caption.utf8_str()),
            static_cast<const char*>(message.utf8_str()));
    abort();
}

// The main window as the readers see it: a message box or a question is a
// fault; everything else goes nowhere.
class AbortingHost : public MainWindowHost {
public:
    int GetYouTubeQualitySelection() const override { return 0; }
    void SetDownloadedFile(const wxString&) override {}
    void SetOutputFile(const wxString&) override {}
    void ShowHDMark(bool) override {}
    void EnableStopButton(bool) override {}
    void SetStatusText0(const wxString&) override {}
    void ShowStatus(const wxString&) override {}
    void AppendErrorList(const wxString&) override {}
    ServerDefinedParam* GetServerDefinedParam() override { return nullptr; }
    wxString GetNicoMail() const override { return wxString(); }
    wxString GetNicoPass() const override { return wxString(); }
    wxString GetYoutubeMail() const override { return wxString(); }
    wxString GetYoutubePass() const override { return wxString(); }
    void UseSafari(const wxString&) override {}
    bool AddDownloadEntryBatch(const wxString&) override { return false; }
    void SelectBatchPage() override {}
    // AbortOnMessageBox never returns, so no bool is needed after it.
    bool AskQuestion(const wxString& message, const wxString& caption) override
    {
        AbortOnMessageBox(message, caption);
    }
    void ShowMessage(const wxString& message, const wxString& caption) override
    {
        AbortOnMessageBox(message, caption);
    }
    wxEvtHandler* GetNotificationTarget() override { return nullptr; }
    // No events are served: the wait ends at once, returning whether done already holds.
    bool ServeEventsUntil(const std::function<bool()>& done, int) override { return done(); }
};

void MakeRunFolder()
{
    const char* base = getenv("TMPDIR");
    // mkdtemp rewrites the six X's in place, so the string's own buffer is passed; an unset or
    // empty TMPDIR falls back to /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/strimora-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        perror("mkdtemp");
        abort();
    }
    Folder() = pattern + "/";
    // Failures here are not checked; WriteFile aborts later when its folder is missing.
    for (const char* sub : {"data", "temp", "cores_macosx", "home"}) mkdir((Folder() + sub).c_str(), 0700);
    // Readers that open relative paths such as "data/keyword-utf8.txt" then land inside the run
    // folder.
    if (chdir(pattern.c_str()) != 0) abort();
    setenv("HOME", (Folder() + "home").c_str(), 1);
    // The folder goes with the process when it ends normally; a crash keeps
    // it for a look.
    atexit([] {
        std::error_code error;
        std::filesystem::remove_all(Folder(), error);
        if (error) fprintf(stderr, "could not remove %s\n", Folder().c_str());
    });
}

void StartToolkit()
{
    // Static because the toolkit may keep the argv it was started with.
    static int argc = 1;
    static char name[] = "strimora-fuzz";
    static char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv)) abort();
    // SetActiveTarget hands back the previous target, which is deleted here; log output then goes
    // to stderr.
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

}  // namespace

void StartOnce()
{
    static bool started = false;
    if (started) return;
    started = true;
    // Set before the toolkit starts so its locale and time handling see UTF-8 and UTC from the
    // start.
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TZ", "UTC", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    tzset();
    MakeRunFolder();
    StartToolkit();
    wxSetAssertHandler(AbortOnAssert);
    // Static so the host outlives every run that reaches it through the override.
    static AbortingHost host;
    SetMainWindowHostOverride(&host);
}

const std::string& RunFolder() { return Folder(); }

wxString WriteFile(const std::string& relativePath, const uint8_t* data, size_t size)
{
    const std::string path = Folder() + relativePath;
    // Truncation keeps a shorter input from leaving bytes of an earlier, longer one behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Tested after close so a failed final flush also aborts.
    if (!out) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        abort();
    }
    return wxString::FromUTF8(path.c_str());
}

std::string Bytes(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

wxString PageText(const uint8_t* data, size_t size) { return DecodeUtf8Lossy(Bytes(data, size)); }

bool IsValidText(const wxString& text)
{
    for (wxUniChar c : text) {
        const wxUint32 v = c.GetValue();
        // For example 0xD800 (a lone surrogate) or 0x110000 makes the result false.
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
    }
    return true;
}

void Fail(const char* file, int line, const char* what)
{
    fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    abort();
}

}  // namespace fuzz
