/*
 * Runs a shell command to its end and collects its stdout and stderr. With a main window,
 * ServeChildRun waits while events keep flowing; without one, ReadBoth drains both pipes and
 * WaitForEnd reaps the child under one shared deadline. A child still running at the deadline has
 * its group killed.
 */
#include "core/SyncExecute.h"

#include <errno.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/ChildKeeper.h"
#include "core/ChildSpawn.h"
#include "core/CurlCommon.h"
#include "core/MainWindowHost.h"
#include "core/RelayScript.h"
#include "core/ServedChildRun.h"
#include "core/SyncCancelScope.h"
#include "core/TempNames.h"

namespace {

using Clock = std::chrono::steady_clock;

// Margin over the fetch time-out, in seconds.
constexpr long kDeadlineMarginSeconds = 10;

// Milliseconds left until the deadline, at least 0.
int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A passed deadline gives 0, which both loops take as time up.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads both pipes together until each reaches end of file, so a child
// that fills one never waits on the other. False when the deadline came
// first.
bool ReadBoth(int outFd, int errFd, std::string* out, std::string* err, Clock::time_point deadline)
{
    struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {out, err};
    int open = 2;
    bool inTime = true;
    while (open > 0) {
        const int left = MsLeft(deadline);
        if (left == 0) {
            inTime = false;
            break;
        }
        int rc = poll(fds, 2, left);
        if (rc < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            // A pipe that ReadAvailable reports finished leaves the poll set; poll ignores a
            // negative fd.
            if (!ReadAvailable(fds[i].fd, sinks[i])) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& p : fds)
        if (p.fd >= 0) close(p.fd);
    return inTime;
}

enum class End { Reaped, StillRunning, Lost };

// Waits for the child's end until the deadline and reaps it.
End WaitForEnd(int pid, Clock::time_point deadline, int* status)
{
    const int pidfd = OpenPidFd(pid);
    End end = End::StillRunning;
    for (;;) {
        const int rc = WaitPidRetry(pid, status, WNOHANG);
        if (rc != 0) {
            end = rc == pid ? End::Reaped : End::Lost;
            break;
        }
        const int left = MsLeft(deadline);
        if (left == 0) break;
        // A pidfd becomes readable when the child exits, so poll sleeps until then or the
        // deadline; without one, the loop checks at least every 10 ms.
        if (pidfd >= 0) {
            struct pollfd p = {pidfd, POLLIN, 0};
            poll(&p, 1, left);
        } else {
            usleep(static_cast<useconds_t>(std::min(left, 10)) * 1000);
        }
    }
    if (pidfd >= 0) close(pidfd);
    return end;
}

wxString BytesAsLatin1(const std::string& bytes)
{
    wxString text;
    text.reserve(bytes.size());
    // Each byte becomes the code point of the same value, so no input fails to convert; the UTF-8
    // bytes 0xC3 0xA9 come out as two characters, U+00C3 and U+00A9.
    for (unsigned char c : bytes) text += wxUniChar(static_cast<unsigned>(c));
    return text;
}

}  // namespace

int DefaultSyncDeadlineMs()
{
    // CurlMaxTime is in seconds: a value of 60 gives (60 + 10) * 1000 = 70000 ms.
    return static_cast<int>((CurlMaxTime + kDeadlineMarginSeconds) * 1000);
}

int SyncExecuteBytes(const wxString& command, std::string* out, std::string* err, int deadlineMs)
{
    out->clear();
    err->clear();
    // A cancelled owner starts nothing more.
    const SyncCancelScope* owner = SyncCancelScope::Innermost();
    if (owner && owner->Cancelled()) return -1;
    // The deadline is fixed before the spawn, so reading and waiting share one budget.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
    int outFd = -1, errFd = -1;
    int pid = SpawnShellChild(command, &outFd, &errFd);
    if (pid <= 0) return -1;
    // A run outside every scope passes no flag and watches only its deadline and session ends.
    if (MainWindowHost* host = FindMainWindowHost())
        return ServeChildRun(*host, pid, outFd, errFd, out, err, owner ? &owner->Flag() : nullptr, deadlineMs);
    int status = -1;
    // Waiting starts only once both pipes have closed in time; a deadline reached while reading
    // goes straight to the kill.
    const End end = ReadBoth(outFd, errFd, out, err, deadline) ? WaitForEnd(pid, deadline, &status) : End::StillRunning;
    if (end == End::StillRunning) return KillGroupAndReap(pid);
    // Lost: the id is no longer our child's, so nothing is signalled.
    ChildKeeper::LeaderReaped(pid);
    return end == End::Reaped ? status : -1;
}

int SyncExecute(const wxString& command, wxString* out, wxString* err, int deadlineMs)
{
    std::string outBytes, errBytes;
    int status = SyncExecuteBytes(command, &outBytes, &errBytes, deadlineMs);
    *out = BytesAsLatin1(outBytes);
    *err = BytesAsLatin1(errBytes);
    return status;
}

int SyncExecuteUsingJava(const wxString& command, wxString* /*out*/, wxString* /*err*/, int deadlineMs)
{
    // Only the wait status comes back: the tool's stderr goes to the synchronous stderr file, and
    // the collected pipe bytes are discarded.
    if (!WriteRelayScript(RelayForm::Synchronous, command)) return -1;
    std::string dropOut, dropErr;
    return SyncExecuteBytes(RelayScriptCommand(), &dropOut, &dropErr, deadlineMs);
}
