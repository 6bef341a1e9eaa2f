#pragma once
#include <memory>
#include <vector>

#include "core/AsyncTimer.h"

// Owns the one-shot watchers (thumbnail fetch, browser sync) of a window.
// A watcher that has finished asks to be released; it is deleted later from
// the event loop, never inside its own tick. Destroying the registry stops,
// kills, reaps and deletes every watcher still held.
class WatcherRegistry {
public:
    WatcherRegistry() = default;
    ~WatcherRegistry();
    WatcherRegistry(const WatcherRegistry&) = delete;
    WatcherRegistry& operator=(const WatcherRegistry&) = delete;

    // Takes ownership.
    void Add(AsyncTimer* watcher);
    // Deletes the watcher on a later turn of the event loop (CallAfter).
    // Nothing happens when the registry no longer holds it.
    void Release(AsyncTimer* watcher);
    bool Holds(const AsyncTimer* watcher) const;
    size_t Count() const { return m_watchers.size(); }
    // Stops, kills, reaps and deletes every watcher now.
    void Clear();

private:
    void DeleteNow(AsyncTimer* watcher);

    std::vector<std::unique_ptr<AsyncTimer>> m_watchers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
