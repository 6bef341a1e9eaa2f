#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "engine/DataEntry.h"

// Finds a stored entry's position by its video id. Open addressing over the
// positions of the store's own list: each slot keeps the id's hash beside
// the position, so a probe reads an entry only on a likely match, and no
// slot is a separate allocation. The ids of stored entries never change.
class VideoIdIndex {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    explicit VideoIdIndex(const std::vector<std::unique_ptr<DataEntry>>& entries) : m_entries(entries) {}

    void Clear();
    // Room for count ids without growing.
    void Reserve(size_t count);
    // The position of the id, or npos.
    size_t Find(const wxString& vid) const;
    // Adds the id at position unless it is known. Returns the id's position
    // (the earlier one when known) and whether it was added.
    std::pair<size_t, bool> Insert(const wxString& vid, size_t position);

private:
    struct Slot {
        uint32_t hash;
        uint32_t position;  // position + 1; 0 marks an empty slot
    };

    static uint32_t Hash(const wxString& vid);
    // The slot holding the id, or the empty slot where it would go.
    size_t Probe(const wxString& vid, uint32_t hash) const;
    void Rehash(size_t slotCount);

    const std::vector<std::unique_ptr<DataEntry>>& m_entries;
    std::vector<Slot> m_slots;
    size_t m_count = 0;
};
