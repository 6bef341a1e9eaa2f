#include "core/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <wx/intl.h>

#include "core/Paths.h"
#include "core/WriteAllBytes.h"

namespace fs = std::filesystem;

namespace {

// As many links as the system follows in one path.
constexpr int kMaxLinks = 40;

// The file a path names, its symbolic links followed as far as they lead;
// a dangling link leads to the name it holds. A relative target counts
// from the link's own folder. False, with errno set, on a loop or an
// unreadable link.
bool FollowLinks(fs::path path, fs::path* file)
{
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *file = path;
            return true;
        }
        std::error_code error;
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            errno = error.value();
            return false;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    errno = ELOOP;
    return false;
}

// The side file of a file: "<file>.new" beside it.
std::string SideFile(const fs::path& file) { return file.native() + ".new"; }

// The side file of the file a path names, its links followed; false when
// they cannot be.
bool FindSideFile(const wxString& path, std::string* side)
{
    fs::path file;
    if (path.empty() || !FollowLinks(fs::path(std::string(path.fn_str())), &file)) return false;
    *side = SideFile(file);
    return true;
}

wxString FromNative(const std::string& path) { return wxString(path.c_str(), *wxConvFileName); }

// Whether the writer waits until the bytes are on the disk.
enum class Sync { ToDisk, None };

bool Fail(int error, wxString* why)
{
    if (why) *why = std::strerror(error ? error : EIO);
    return false;
}

// Something the writer may not remove stands where the side file goes: a
// folder, or another user's file in a sticky folder.
bool PlaceTaken(const std::string& side, wxString* why)
{
    if (why) *why = wxString::Format(_("its side file's place, %s, is taken"), WholePath(FromNative(side)));
    return false;
}

// Makes the side file fresh and writes it whole, synced when asked; false,
// with the reason in *why, when it cannot (a side file that was made is
// removed).
bool WriteSideFile(const std::string& side, const std::string& bytes, const FileMode& mode, const struct stat* old,
                   Sync sync, wxString* why)
{
    // A leftover file or link goes; a link is never followed.
    if (unlink(side.c_str()) != 0 && errno != ENOENT)
        return errno == EISDIR || errno == EPERM ? PlaceTaken(side, why) : Fail(errno, why);
    const bool setMode = mode.exact || old;
    const int fd = open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, setMode ? 0600 : mode.bits);
    if (fd < 0) return errno == EEXIST ? PlaceTaken(side, why) : Fail(errno, why);
    const mode_t bits = mode.exact ? mode.bits : old ? old->st_mode & 07777 : 0;
    bool ok = WriteAllBytes(fd, bytes) && (!setMode || fchmod(fd, bits) == 0) &&
              (sync == Sync::None || fsync(fd) == 0);
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) return true;
    unlink(side.c_str());
    return Fail(error, why);
}

// Makes a rename in the folder durable. The file is in place by then, so
// a folder that cannot be opened changes nothing for the caller.
void SyncFolder(const fs::path& folder)
{
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Writes the file whole by a rename, synced when asked.
bool ReplaceFile(const wxString& path, const std::string& bytes, FileMode mode, Sync sync, wxString* why)
{
    fs::path file;
    if (path.empty()) return Fail(ENOENT, why);
    if (!FollowLinks(fs::path(std::string(path.fn_str())), &file)) return Fail(errno, why);
    struct stat old;
    const bool exists = stat(file.c_str(), &old) == 0;
    // A folder, a device or a pipe is never swapped for a plain file.
    if (exists && S_ISDIR(old.st_mode)) return Fail(EISDIR, why);
    if (exists && !S_ISREG(old.st_mode)) {
        if (why) *why = _("Not a regular file");
        return false;
    }
    const std::string side = SideFile(file);
    if (!WriteSideFile(side, bytes, mode, exists ? &old : nullptr, sync, why)) return false;
    if (std::rename(side.c_str(), file.c_str()) != 0) {
        const int error = errno;
        unlink(side.c_str());
        return Fail(error, why);
    }
    if (sync == Sync::ToDisk) SyncFolder(file.parent_path());
    return true;
}

}  // namespace

bool ReplaceFileBytes(const wxString& path, const std::string& bytes, FileMode mode, wxString* why)
{
    return ReplaceFile(path, bytes, mode, Sync::ToDisk, why);
}

bool WriteWorkingFile(const wxString& path, const std::string& bytes, FileMode mode, wxString* why)
{
    return ReplaceFile(path, bytes, mode, Sync::None, why);
}

wxString SideFileOf(const wxString& path)
{
    std::string side;
    return FindSideFile(path, &side) ? FromNative(side) : wxString();
}

void RemoveLeftoverSideFile(const wxString& path)
{
    std::string side;
    struct stat st;
    if (!FindSideFile(path, &side) || lstat(side.c_str(), &st) != 0) return;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) unlink(side.c_str());
}
