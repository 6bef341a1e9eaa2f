#include "core/SyncExecute.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "core/ChildSpawn.h"
#include "core/RelayScript.h"
#include "core/TempNames.h"

namespace {

// Appends what fd holds now; returns false at end of file or on an error.
bool ReadAvailable(int fd, std::string* sink)
{
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof(buf));
        if (n > 0) {
            sink->append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// Reads both pipes together until each reaches end of file, so a child
// that fills one never waits on the other.
void ReadBoth(int outFd, int errFd, std::string* out, std::string* err)
{
    struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {out, err};
    int open = 2;
    while (open > 0) {
        int rc = poll(fds, 2, -1);
        if (rc < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            if (!ReadAvailable(fds[i].fd, sinks[i])) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& p : fds)
        if (p.fd >= 0) close(p.fd);
}

wxString BytesAsLatin1(const std::string& bytes)
{
    wxString text;
    text.reserve(bytes.size());
    for (unsigned char c : bytes) text += wxUniChar(static_cast<unsigned>(c));
    return text;
}

}  // namespace

int SyncExecuteBytes(const wxString& command, std::string* out, std::string* err)
{
    out->clear();
    err->clear();
    int outFd = -1, errFd = -1;
    int pid = SpawnShellChild(command, &outFd, &errFd);
    if (pid <= 0) return -1;
    ReadBoth(outFd, errFd, out, err);
    int status = -1;
    if (WaitPidRetry(pid, &status, 0) != pid) return -1;
    return status;
}

int SyncExecute(const wxString& command, wxString* out, wxString* err)
{
    std::string outBytes, errBytes;
    int status = SyncExecuteBytes(command, &outBytes, &errBytes);
    *out = BytesAsLatin1(outBytes);
    *err = BytesAsLatin1(errBytes);
    return status;
}

int SyncExecuteUsingJava(const wxString& command, wxString* /*out*/, wxString* /*err*/)
{
    if (!WriteRelayScript(RelayForm::Synchronous, command)) return -1;
    std::string dropOut, dropErr;
    return SyncExecuteBytes(TempNames::RelayScript, &dropOut, &dropErr);
}
