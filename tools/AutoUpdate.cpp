// The installer of the auto update:
//
//   AutoUpdate -old PATH -new FILE -exe PATH
//
// Started by the application once per file of a new build, after that file
// passed the signature check. It waits until the application has ended (its
// standard input is a pipe the application holds open until then), then replaces the installed file PATH by the downloaded FILE
// atomically: a temporary file in the same folder receives the bytes, is
// flushed to disk and given the installed file's mode, and is renamed over
// the installed file. FILE is removed afterwards. -exe names the installed
// file again; it is checked like -old and nothing is started.
//
// Both paths are relative to the install folder, the folder this program
// lies in. A path that would leave it (absolute, ".."), any symbolic link on
// the way or at the end, and anything but a regular file are refused, and
// nothing changes. Exit status: 0 replaced, 2 wrong arguments, 3 refused
// path, 4 the application did not end, 5 the replacement failed.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitRefused = 3;
constexpr int kExitStillRunning = 4;
constexpr int kExitFailed = 5;
constexpr int kWaitStepMs = 100;
constexpr int kWaitLimitMs = 10 * 60 * 1000;

[[noreturn]] void Fail(int status, const std::string& what)
{
    fprintf(stderr, "AutoUpdate: %s\n", what.c_str());
    exit(status);
}

std::string ErrnoText(const std::string& what) { return what + ": " + strerror(errno); }

// An open descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(Fd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    // Gives the descriptor up without closing it.
    int Release()
    {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    bool Valid() const { return m_fd >= 0; }
    void Reset()
    {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// A path inside the install folder: its folder components and its name.
struct InstallPath {
    std::string text;
    std::vector<std::string> folders;
    std::string name;
};

// Splits a relative path; a leading "./" is allowed, nothing else that
// could leave the folder or name it twice.
InstallPath ParsePath(const std::string& text)
{
    if (text.empty() || text[0] == '/') Fail(kExitRefused, "refused path (not inside the install folder): " + text);
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t slash = text.find('/', start);
        parts.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (parts.size() > 1 && parts.front() == ".") parts.erase(parts.begin());
    for (const std::string& part : parts)
        if (part.empty() || part == "." || part == "..")
            Fail(kExitRefused, "refused path (not inside the install folder): " + text);
    InstallPath path;
    path.text = text;
    path.name = parts.back();
    parts.pop_back();
    path.folders = parts;
    return path;
}

// The folder this program lies in.
Fd OpenInstallFolder()
{
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0) Fail(kExitFailed, ErrnoText("cannot find the install folder"));
    exe[n] = '\0';
    std::string folder(exe);
    folder.erase(folder.rfind('/'));
    if (folder.empty()) folder = "/";
    Fd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) Fail(kExitFailed, ErrnoText("cannot open the install folder " + folder));
    return fd;
}

// Opens the folder that holds the path, one component at a time, never
// following a symbolic link.
Fd OpenParent(const Fd& root, const InstallPath& path)
{
    Fd current(dup(root.Get()));
    for (const std::string& folder : path.folders) {
        Fd next(openat(current.Get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.Valid()) {
            if (errno == ELOOP || errno == ENOTDIR)
                Fail(kExitRefused, "refused path (symbolic link or not a folder on the way): " + path.text);
            Fail(kExitRefused, ErrnoText("cannot open the folder of " + path.text));
        }
        current = std::move(next);
    }
    return current;
}

// The downloaded file, opened for reading: a regular file, not a link.
Fd OpenNewFile(const Fd& parent, const InstallPath& path, struct stat* st)
{
    Fd fd(openat(parent.Get(), path.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) {
        if (errno == ELOOP) Fail(kExitRefused, "refused file (symbolic link): " + path.text);
        Fail(kExitRefused, ErrnoText("cannot open " + path.text));
    }
    if (fstat(fd.Get(), st) != 0 || !S_ISREG(st->st_mode))
        Fail(kExitRefused, "refused file (not a regular file): " + path.text);
    return fd;
}

// The installed file's state: absent, or a regular file (its mode is kept).
// Returns false when it does not exist yet.
bool StatInstalled(const Fd& parent, const InstallPath& path, struct stat* st)
{
    if (fstatat(parent.Get(), path.name.c_str(), st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return false;
        Fail(kExitRefused, ErrnoText("cannot examine " + path.text));
    }
    if (S_ISLNK(st->st_mode)) Fail(kExitRefused, "refused file (symbolic link): " + path.text);
    if (!S_ISREG(st->st_mode)) Fail(kExitRefused, "refused file (not a regular file): " + path.text);
    return true;
}

// Everything that can be refused is refused before the wait.
void CheckPaths(const Fd& root, const InstallPath& oldPath, const InstallPath& newPath, const InstallPath& exePath)
{
    struct stat newSt, oldSt, exeSt;
    Fd newParent = OpenParent(root, newPath);
    OpenNewFile(newParent, newPath, &newSt);
    Fd oldParent = OpenParent(root, oldPath);
    if (StatInstalled(oldParent, oldPath, &oldSt) && oldSt.st_dev == newSt.st_dev && oldSt.st_ino == newSt.st_ino)
        Fail(kExitRefused, "the new file is the installed file: " + newPath.text);
    Fd exeParent = OpenParent(root, exePath);
    StatInstalled(exeParent, exePath, &exeSt);
}

// Waits until the application has ended. It hands us the read end of a
// pipe as standard input and holds the write end until it ends, so end of
// file is its end, with no race against its exit. Started by hand without
// such a pipe, we wait until our parent has gone instead.
void WaitForApplicationEnd()
{
    struct stat st;
    if (fstat(0, &st) == 0 && S_ISFIFO(st.st_mode)) {
        char buf[256];
        for (int waited = 0;;) {
            struct pollfd in = {0, POLLIN, 0};
            int ready = poll(&in, 1, kWaitStepMs);
            if (ready < 0 && errno != EINTR) Fail(kExitFailed, ErrnoText("cannot wait for the application"));
            if (ready > 0) {
                ssize_t got = read(0, buf, sizeof buf);
                if (got == 0) return;
                if (got < 0 && errno != EINTR && errno != EAGAIN)
                    Fail(kExitFailed, ErrnoText("cannot wait for the application"));
                continue;
            }
            waited += kWaitStepMs;
            if (waited >= kWaitLimitMs) Fail(kExitStillRunning, "the application did not end; nothing was replaced");
        }
    }
    const pid_t starter = getppid();
    if (starter == 1) return;
    for (int waited = 0; getppid() == starter; waited += kWaitStepMs) {
        if (waited >= kWaitLimitMs) Fail(kExitStillRunning, "the application did not end; nothing was replaced");
        usleep(kWaitStepMs * 1000);
    }
}

bool CopyAll(int from, int to)
{
    char buf[65536];
    for (;;) {
        ssize_t got = read(from, buf, sizeof buf);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            ssize_t n = write(to, buf + done, static_cast<size_t>(got - done));
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += n;
        }
    }
}

// A new file beside the target, for this user only until it is complete.
Fd CreateTemporary(const Fd& parent, const std::string& name, std::string* tempName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempName = "." + name + ".autoupdate-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        Fd fd(openat(parent.Get(), tempName->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.Valid() || errno != EEXIST) return fd;
    }
    return Fd();
}

void Replace(const Fd& root, const InstallPath& oldPath, const InstallPath& newPath)
{
    struct stat newSt, oldSt;
    Fd newParent = OpenParent(root, newPath);
    Fd source = OpenNewFile(newParent, newPath, &newSt);
    Fd oldParent = OpenParent(root, oldPath);
    const mode_t mode = StatInstalled(oldParent, oldPath, &oldSt) ? (oldSt.st_mode & 07777) : 0644;

    std::string tempName;
    Fd temp = CreateTemporary(oldParent, oldPath.name, &tempName);
    if (!temp.Valid()) Fail(kExitFailed, ErrnoText("cannot create a temporary file beside " + oldPath.text));
    const int out = temp.Release();
    bool ok = CopyAll(source.Get(), out) && fchmod(out, mode) == 0 && fsync(out) == 0;
    ok = (close(out) == 0) && ok;
    ok = ok && renameat(oldParent.Get(), tempName.c_str(), oldParent.Get(), oldPath.name.c_str()) == 0;
    if (!ok) {
        std::string why = ErrnoText("cannot replace " + oldPath.text);
        unlinkat(oldParent.Get(), tempName.c_str(), 0);
        Fail(kExitFailed, why + "; the installed file is unchanged");
    }
    fsync(oldParent.Get());
    if (unlinkat(newParent.Get(), newPath.name.c_str(), 0) != 0)
        fprintf(stderr, "AutoUpdate: %s\n", ErrnoText("cannot remove " + newPath.text).c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 7 || strcmp(argv[1], "-old") != 0 || strcmp(argv[3], "-new") != 0 || strcmp(argv[5], "-exe") != 0)
        Fail(kExitUsage, "usage: AutoUpdate -old PATH -new FILE -exe PATH");
    const InstallPath oldPath = ParsePath(argv[2]);
    const InstallPath newPath = ParsePath(argv[4]);
    const InstallPath exePath = ParsePath(argv[6]);
    const Fd root = OpenInstallFolder();
    CheckPaths(root, oldPath, newPath, exePath);
    WaitForApplicationEnd();
    Replace(root, oldPath, newPath);
    return 0;
}
