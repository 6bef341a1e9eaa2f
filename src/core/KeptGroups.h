#pragma once

// Process groups held until no process is left in them: the keeper's
// (KeeperProcess), and the program's own record of what it told the keeper
// (ChildKeeper). A table of fixed size and only async-signal-safe calls, so
// the keeper, forked from a threaded program, never allocates. A group is
// forgotten once no process is left in it: its id is then free to name
// another program's group, which must never be killed.
class KeptGroups {
public:
    static constexpr int kCapacity = 1024;

    // Holds the group (once). Ids <= 1 are refused: kill(-1) would reach
    // every process of the user. A full table first forgets the groups that
    // are gone; false when there is still no room.
    bool Keep(int pgid);
    // Forgets the group if no process is left in it (its leader has been
    // reaped and no orphan of it runs).
    void ForgetIfGone(int pgid);
    // Forgets every group with no process left.
    void ForgetGone();
    // SIGKILL to every group held.
    void KillAll() const;

    bool Holds(int pgid) const { return IndexOf(pgid) >= 0; }
    int Count() const { return m_count; }
    const int* begin() const { return m_groups; }
    const int* end() const { return m_groups + m_count; }

private:
    int IndexOf(int pgid) const;
    void RemoveAt(int index);

    int m_groups[kCapacity] = {};
    int m_count = 0;
};
