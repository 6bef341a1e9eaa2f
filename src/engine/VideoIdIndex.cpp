/*
 * Maps a video id to its position in the store's entry vector with an open-addressing table and
 * linear probing. The slot array's size is a power of two and it is kept at most half full. Insert
 * grows the table before it probes. Probe stops at the matching id or at the first empty slot, and
 * Find turns that slot back into a zero-based position. Slots hold position plus one, so zero
 * marks an empty slot.
 */
#include "engine/VideoIdIndex.h"

#include <functional>
#include <string_view>

namespace {

// Slot counts are powers of two, at most half full.
size_t SlotsFor(size_t count)
{
    // Example: for 20 ids, 40 slots are needed, so 16 doubles to 32 and then to 64.
    size_t slots = 16;
    while (slots < count * 2) slots *= 2;
    return slots;
}

}  // namespace

uint32_t VideoIdIndex::Hash(const wxString& vid)
{
    return static_cast<uint32_t>(std::hash<std::wstring_view>()(std::wstring_view(vid.wc_str(), vid.length())));
}

void VideoIdIndex::Clear()
{
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_count = 0;
}

void VideoIdIndex::Reserve(size_t count)
{
    size_t wanted = SlotsFor(count);
    if (wanted > m_slots.size()) Rehash(wanted);
}

size_t VideoIdIndex::Probe(const wxString& vid, uint32_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    // The loop always ends, because Insert never lets the table fill up.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.position == 0) return i;
        if (slot.hash == hash && m_entries[slot.position - 1]->vid == vid) return i;
    }
}

size_t VideoIdIndex::Find(const wxString& vid) const
{
    // An index without ids may have no slots at all, and masking a size of zero would not give a
    // valid slot.
    if (m_count == 0) return npos;
    const Slot& slot = m_slots[Probe(vid, Hash(vid))];
    return slot.position == 0 ? npos : slot.position - 1;
}

std::pair<size_t, bool> VideoIdIndex::Insert(const wxString& vid, size_t position)
{
    if ((m_count + 1) * 2 > m_slots.size()) Rehash(SlotsFor(m_count + 1));
    const uint32_t hash = Hash(vid);
    Slot& slot = m_slots[Probe(vid, hash)];
    if (slot.position != 0) return {slot.position - 1, false};
    // Positions are narrowed to 32 bits here.
    slot = {hash, static_cast<uint32_t>(position + 1)};
    ++m_count;
    return {position, true};
}

void VideoIdIndex::Rehash(size_t slotCount)
{
    std::vector<Slot> old(slotCount, Slot{0, 0});
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.position == 0) continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].position != 0) i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}
