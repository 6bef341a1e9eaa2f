#include "core/ChildExitWatch.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <map>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include "core/ChildSpawn.h"
#include "core/OrphanReaper.h"

namespace {

// The epoll key of the SIGCHLD pipe. A watched child's descriptors have the
// keys handle * kSlots + slot: slot 0 its pidfd, then the pipes to drain.
constexpr uint64_t kSignalKey = 0;
constexpr uint64_t kSlots = 4;

int g_signalPipe[2] = {-1, -1};
struct sigaction g_previousAction;

// Only async-signal-safe work: one byte into the non-blocking pipe, then the
// handler that was there before us, if any.
void OnChildSignal(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const char byte = 0;
    ssize_t written = write(g_signalPipe[1], &byte, 1);
    (void)written;
    if (g_previousAction.sa_flags & SA_SIGINFO) {
        if (g_previousAction.sa_sigaction) g_previousAction.sa_sigaction(signal, info, context);
    } else if (g_previousAction.sa_handler != SIG_DFL && g_previousAction.sa_handler != SIG_IGN) {
        g_previousAction.sa_handler(signal);
    }
    errno = savedErrno;
}

void DrainSignalPipe()
{
    char buf[256];
    while (read(g_signalPipe[0], buf, sizeof buf) > 0) {
    }
}

class Watcher : public wxEventLoopSourceHandler {
public:
    static Watcher& Get()
    {
        // Left alive to the end of the process: the toolkit may still hold
        // the source while it shuts down.
        static Watcher* watcher = new Watcher;
        return *watcher;
    }

    bool Start()
    {
        if (m_epoll < 0 && !MakeEpollSet()) return false;
        // Retried on each use: there may be no application object yet.
        if (!m_source && wxAppConsole::GetInstance())
            m_source = wxEventLoopBase::AddSourceForFD(m_epoll, this, wxEVENT_SOURCE_INPUT);
        return m_source != nullptr;
    }

    int Watch(int pid, ChildExitWatch::Callback callback, std::vector<int> drainFds)
    {
        if (pid <= 0 || drainFds.size() >= kSlots || !Start()) return 0;
        const int pidfd = OpenPidFd(pid);
        if (pidfd < 0) return 0;
        const int handle = m_nextHandle++;
        if (!Add(pidfd, handle, 0)) {
            close(pidfd);
            return 0;
        }
        Entry entry{pidfd, std::move(callback), {}};
        for (size_t i = 0; i < drainFds.size(); ++i)
            if (drainFds[i] >= 0 && Add(drainFds[i], handle, i + 1)) entry.drainFds.push_back(drainFds[i]);
        m_entries[handle] = std::move(entry);
        return handle;
    }

    void Unwatch(int handle)
    {
        auto it = m_entries.find(handle);
        if (it == m_entries.end()) return;
        for (int fd : it->second.drainFds) epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, it->second.pidfd, nullptr);
        close(it->second.pidfd);
        m_entries.erase(it);
    }

    void OnReadWaiting() override
    {
        DrainSignalPipe();
        epoll_event events[32];
        const int n = epoll_wait(m_epoll, events, 32, 0);
        std::vector<int> ended;
        for (int i = 0; i < n; ++i) {
            const uint64_t key = events[i].data.u64;
            if (key == kSignalKey) continue;
            const int handle = static_cast<int>(key / kSlots);
            if (key % kSlots == 0) ended.push_back(handle);
            else DrainPipe(handle, static_cast<size_t>(key % kSlots) - 1);
        }
        // A callback may watch or unwatch others: look each one up afresh.
        for (int handle : ended) {
            auto it = m_entries.find(handle);
            if (it == m_entries.end()) continue;
            ChildExitWatch::Callback callback = std::move(it->second.callback);
            Unwatch(handle);
            if (callback) callback();
        }
        OrphanReaper::ReapOrphans();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    struct Entry {
        int pidfd;
        ChildExitWatch::Callback callback;
        std::vector<int> drainFds;
    };

    bool Add(int fd, int handle, uint64_t slot)
    {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = static_cast<uint64_t>(handle) * kSlots + slot;
        return epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) == 0;
    }

    // Discards what the pipe holds; at its end it leaves the set, which would
    // otherwise find it readable for ever.
    void DrainPipe(int handle, size_t index)
    {
        auto it = m_entries.find(handle);
        if (it == m_entries.end() || index >= it->second.drainFds.size()) return;
        const int fd = it->second.drainFds[index];
        if (fd >= 0 && !DrainFd(fd)) {
            epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
            it->second.drainFds[index] = -1;
        }
    }

    bool MakeEpollSet()
    {
        OrphanReaper::Enable();
        if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        m_epoll = epoll_create1(EPOLL_CLOEXEC);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = kSignalKey;
        if (m_epoll < 0 || epoll_ctl(m_epoll, EPOLL_CTL_ADD, g_signalPipe[0], &ev) != 0) {
            if (m_epoll >= 0) close(m_epoll);
            close(g_signalPipe[0]);
            close(g_signalPipe[1]);
            g_signalPipe[0] = g_signalPipe[1] = -1;
            m_epoll = -1;
            return false;
        }
        // SIGCHLD tells of the orphans: they have no pidfd of ours.
        struct sigaction action {};
        action.sa_sigaction = &OnChildSignal;
        action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
        sigemptyset(&action.sa_mask);
        sigaction(SIGCHLD, &action, &g_previousAction);
        return true;
    }

    int m_epoll = -1;
    wxEventLoopSource* m_source = nullptr;
    int m_nextHandle = 1;
    std::map<int, Entry> m_entries;
};

}  // namespace

namespace ChildExitWatch {

int Watch(int pid, Callback callback, std::vector<int> drainFds)
{
    return Watcher::Get().Watch(pid, std::move(callback), std::move(drainFds));
}

void Unwatch(int handle)
{
    if (handle > 0) Watcher::Get().Unwatch(handle);
}

bool Start()
{
    return Watcher::Get().Start();
}

}  // namespace ChildExitWatch
