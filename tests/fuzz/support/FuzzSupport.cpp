#include "FuzzSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "core/MessageBox.h"
#include "core/TextHelpers.h"

namespace fuzz {

namespace {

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

int AbortOnMessageBox(const wxString& message, const wxString& caption, long)
{
    fprintf(stderr, "message box: %s: %s\n", static_cast<const char*>(caption.utf8_str()),
            static_cast<const char*>(message.utf8_str()));
    abort();
}

void MakeRunFolder()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/strimora-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        perror("mkdtemp");
        abort();
    }
    Folder() = pattern + "/";
    for (const char* sub : {"data", "temp", "cores_macosx", "home"}) mkdir((Folder() + sub).c_str(), 0700);
    if (chdir(pattern.c_str()) != 0) abort();
    setenv("HOME", (Folder() + "home").c_str(), 1);
    // The folder goes with the process when it ends normally; a crash keeps
    // it for a look.
    atexit([] {
        std::string command = "rm -rf '" + Folder() + "'";
        if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", Folder().c_str());
    });
}

void StartToolkit(bool withWindows)
{
    static int argc = 1;
    static char name[] = "strimora-fuzz";
    static char* argv[] = {name, nullptr};
    if (withWindows) {
        if (!getenv("DISPLAY")) {
            fprintf(stderr, "this target opens windows: run it under an X display (xvfb-run)\n");
            abort();
        }
        wxApp::SetInstance(new wxApp);
    }
    if (!wxEntryStart(argc, argv)) abort();
    if (withWindows && !wxTheApp->CallOnInit()) abort();
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

}  // namespace

void StartOnce(bool withWindows)
{
    static bool started = false;
    if (started) return;
    started = true;
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TZ", "UTC", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    tzset();
    MakeRunFolder();
    StartToolkit(withWindows);
    wxSetAssertHandler(AbortOnAssert);
    SetMessageBoxHandler(AbortOnMessageBox);
}

const std::string& RunFolder() { return Folder(); }

wxString WriteFile(const std::string& relativePath, const uint8_t* data, size_t size)
{
    const std::string path = Folder() + relativePath;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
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
