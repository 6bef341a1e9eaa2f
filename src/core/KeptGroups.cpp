/*
 * Holds group ids in no particular order: Keep appends, RemoveAt moves the last entry into the
 * hole, and a full table drops gone groups before it refuses.
 */
#include "core/KeptGroups.h"

#include <errno.h>
#include <signal.h>

namespace {

// No process of the group is left, not even a zombie waiting for its reaper.
bool IsGone(int pgid)
{
    // Signal 0 only checks the group; EPERM, a live group of another user, counts as not gone.
    return kill(-pgid, 0) != 0 && errno == ESRCH;
}

}  // namespace

bool KeptGroups::Keep(int pgid)
{
    if (pgid <= 1) return false;
    if (Holds(pgid)) return true;
    if (m_count == kCapacity) ForgetGone();
    if (m_count == kCapacity) return false;
    m_groups[m_count++] = pgid;
    return true;
}

void KeptGroups::ForgetIfGone(int pgid)
{
    const int index = IndexOf(pgid);
    if (index >= 0 && IsGone(pgid)) RemoveAt(index);
}

void KeptGroups::ForgetGone()
{
    // Walking down, the entry that RemoveAt moves into slot i was already checked, so none is
    // skipped.
    for (int i = m_count - 1; i >= 0; --i)
        if (IsGone(m_groups[i])) RemoveAt(i);
}

void KeptGroups::KillAll() const
{
    for (int i = 0; i < m_count; ++i) kill(-m_groups[i], SIGKILL);
}

int KeptGroups::IndexOf(int pgid) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_groups[i] == pgid) return i;
    return -1;
}

void KeptGroups::RemoveAt(int index)
{
    m_groups[index] = m_groups[--m_count];
}
