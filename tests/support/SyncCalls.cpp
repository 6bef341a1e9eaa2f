/*
 * Defines fsync, fdatasync, syncfs, sync and sync_file_range with C linkage, so a program linking
 * this file reaches these first. Each one adds one to a shared atomic count, then calls the next
 * definition the dynamic linker finds. SyncCallsSoFar reads that count.
 */
#include "SyncCalls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<int> g_calls{0};

// Counts a call and gives libc's own definition of the function.
template <typename Function>
Function* Counted(const char* name)
{
    ++g_calls;
    void* next = dlsym(RTLD_NEXT, name);
    // With no next definition there is nothing to forward to, so the process ends rather than give
    // a made-up result.
    if (!next) std::abort();
    return reinterpret_cast<Function*>(next);
}

}  // namespace

int testsupport::SyncCallsSoFar()
{
    return g_calls.load();
}

extern "C" {

int fsync(int fd)
{
    return Counted<decltype(fsync)>("fsync")(fd);
}

int fdatasync(int fd)
{
    return Counted<decltype(fdatasync)>("fdatasync")(fd);
}

int syncfs(int fd) noexcept
{
    return Counted<decltype(syncfs)>("syncfs")(fd);
}

void sync() noexcept
{
    Counted<decltype(sync)>("sync")();
}

int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags)
{
    return Counted<decltype(sync_file_range)>("sync_file_range")(fd, offset, count, flags);
}

}  // extern "C"
