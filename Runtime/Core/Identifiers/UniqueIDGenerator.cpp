#include "Runtime/Core/Identifiers/UniqueIDGenerator.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"

UniqueIDGenerator::UniqueIDGenerator(MemLabelIdentifier label)
    : m_Entries(nullptr)
    , m_Count(0)
    , m_Capacity(0)
    , m_FreeHead(1)
    , m_Label(label)
{
    if (!Grow())
    {
        m_FreeHead = -1;
        return;
    }
    m_Entries[0] = kIndexMask; // reserved: never handed out
    m_Count = 1;
}

UniqueIDGenerator::~UniqueIDGenerator()
{
    Cleanup();
}

bool UniqueIDGenerator::Grow()
{
    const size_t capacity = m_Capacity == 0 ? 1 : m_Capacity * 2;
    void* entries = realloc_internal(m_Entries, capacity * sizeof(uint32_t), kDefaultMemoryAlignment, m_Label,
        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (entries == nullptr)
        return false;
    m_Entries = static_cast<uint32_t*>(entries);
    m_Capacity = capacity;
    return true;
}

UniqueSmallID UniqueIDGenerator::CreateID()
{
    if (m_FreeHead < 0)
    {
        ErrorString("UniqueIDGenerator used after Cleanup");
        return 0;
    }
    if (size_t(m_FreeHead) == m_Count)
    {
        // Every index below 2^24 is taken; one more would spill into the version bits.
        if (m_Count > kIndexMask)
        {
            ErrorString("UniqueIDGenerator is out of indices");
            return 0;
        }
        if (m_Count == m_Capacity && !Grow())
        {
            ErrorString("UniqueIDGenerator could not grow its table");
            return 0;
        }
        m_Entries[m_Count] = uint32_t(m_FreeHead + 1) & kIndexMask;
        ++m_Count;
    }

    const uint32_t index = uint32_t(m_FreeHead);
    const uint32_t oldWord = m_Entries[index];
    m_FreeHead = int(oldWord & kIndexMask);
    const UniqueSmallID id = ((oldWord & ~uint32_t(kIndexMask)) | index) + kVersionIncrement;
    m_Entries[index] = id;
    return id;
}

bool UniqueIDGenerator::IsAllocatedIndex(uint32_t index) const
{
    return index != 0 && index < m_Count && (m_Entries[index] & kIndexMask) == index;
}

void UniqueIDGenerator::DestroyID(UniqueSmallID id)
{
    if (!Exists(id))
    {
        ErrorString("UniqueIDGenerator::DestroyID of an id that does not exist");
        return;
    }
    DestroyPureIndex(id & kIndexMask);
}

void UniqueIDGenerator::DestroyPureIndex(uint32_t index)
{
    if (!IsAllocatedIndex(index))
    {
        ErrorString("UniqueIDGenerator::DestroyPureIndex of an index that is not allocated");
        return;
    }
    m_Entries[index] = (m_Entries[index] & ~uint32_t(kIndexMask)) | (uint32_t(m_FreeHead) & kIndexMask);
    m_FreeHead = int(index);
}

void UniqueIDGenerator::DestroyAllIndices()
{
    for (size_t index = 1; index < m_Count; ++index)
        if (IsAllocatedIndex(uint32_t(index)))
            DestroyPureIndex(uint32_t(index));
}

bool UniqueIDGenerator::Exists(UniqueSmallID id) const
{
    const uint32_t index = id & kIndexMask;
    return index < m_Count && m_Entries[index] == id;
}

void UniqueIDGenerator::Cleanup()
{
    if (m_Entries != nullptr)
        free_alloc_internal(m_Entries, m_Label);
    m_Entries = nullptr;
    m_Count = 0;
    m_Capacity = 0;
    m_FreeHead = -1;
}
