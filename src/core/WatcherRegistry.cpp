/*
 * Owns watchers in unique_ptrs and deletes a released one on a later event-loop turn, so a watcher
 * may ask for its release from its own callback.
 */
#include "core/WatcherRegistry.h"

#include <algorithm>

#include <wx/app.h>

WatcherRegistry::~WatcherRegistry()
{
    *m_alive = false;
    Clear();
}

void WatcherRegistry::Add(AsyncTimer* watcher)
{
    if (watcher) m_watchers.emplace_back(watcher);
}

bool WatcherRegistry::Holds(const AsyncTimer* watcher) const
{
    return std::any_of(m_watchers.begin(), m_watchers.end(),
                       [watcher](const std::unique_ptr<AsyncTimer>& w) { return w.get() == watcher; });
}

void WatcherRegistry::Release(AsyncTimer* watcher)
{
    if (!Holds(watcher)) return;
    // Stopped now so it does not tick again before the deferred deletion.
    watcher->Stop();
    // Without an application object there is no event loop to defer to, so it is deleted at once.
    if (!wxAppConsole::GetInstance()) {
        DeleteNow(watcher);
        return;
    }
    // The weak pointer expires when the registry is destroyed, so a deletion queued before that
    // does nothing.
    std::weak_ptr<bool> alive = m_alive;
    wxAppConsole::GetInstance()->CallAfter([this, alive, watcher] {
        if (alive.lock()) DeleteNow(watcher);
    });
}

void WatcherRegistry::DeleteNow(AsyncTimer* watcher)
{
    auto it = std::find_if(m_watchers.begin(), m_watchers.end(),
                           [watcher](const std::unique_ptr<AsyncTimer>& w) { return w.get() == watcher; });
    if (it != m_watchers.end()) m_watchers.erase(it);
}

void WatcherRegistry::Clear()
{
    // The destructors stop the timers, kill the process groups and reap.
    m_watchers.clear();
}
