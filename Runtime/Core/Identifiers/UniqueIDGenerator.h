#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

// Bits 24..31 a version, bits 0..23 an index.
typedef uint32_t UniqueSmallID;

// Hands out small ids that can be freed and reused. Reusing an index bumps its version, so a
// stale id no longer Exists (until the version wraps after 256 reuses). Index 0 is never used.
class UniqueIDGenerator
{
public:
    enum
    {
        kIndexBits = 24,
        kIndexMask = 0x00FFFFFF,
        kVersionIncrement = 0x01000000
    };

    explicit UniqueIDGenerator(MemLabelIdentifier label);
    ~UniqueIDGenerator();

    UniqueIDGenerator(const UniqueIDGenerator&) = delete;
    UniqueIDGenerator& operator=(const UniqueIDGenerator&) = delete;

    // Returns 0 when the table is out of indices or memory (0 is never a valid id).
    UniqueSmallID CreateID();
    uint32_t CreatePureIndex() { return CreateID() & kIndexMask; }

    // Ids that do not exist and indices that are not allocated are refused with an error,
    // so a double free cannot corrupt the free list.
    void DestroyID(UniqueSmallID id);
    void DestroyPureIndex(uint32_t index);
    void DestroyAllIndices();

    bool Exists(UniqueSmallID id) const;

    // Frees the table; the generator hands out nothing until it is constructed again.
    void Cleanup();

    size_t GetEntryCount() const { return m_Count; }

private:
    bool IsAllocatedIndex(uint32_t index) const;
    bool Grow();

    uint32_t* m_Entries;
    size_t m_Count;
    size_t m_Capacity;
    int m_FreeHead;
    MemLabelIdentifier m_Label;
};
