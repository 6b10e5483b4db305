#include "Runtime/Core/Allocator/AllocationBitmap.h"

#include "Runtime/Core/Allocator/MemoryManager.h"

#include <cstddef>

AllocationBitmap::RootTable AllocationBitmap::s_NoRoot;

AllocationBitmap::AllocationBitmap()
    : m_LastRoot(&s_NoRoot)
    , m_LastUpperBits(0)
    , m_Count(0)
    , m_Elements(nullptr)
    , m_Capacity(0)
    , m_SpareBitTableCount(0)
    , m_MemoryUsage(0)
    , m_SpareMemoryUsage(0)
    , m_SpareBitTables()
{
    static_assert(
        sizeof(GranuleIndex::mask) * 8 * kWordsPerRegion == kRegionBytes >> kGranuleShift, "a bit per granule");
    static_assert(
        offsetof(AllocationBitmap, m_LastUpperBits) + sizeof(m_LastUpperBits) <= kHotBytes, "the last window leads");
}

AllocationBitmap::~AllocationBitmap()
{
    for (int e = 0; e < m_Count; ++e)
    {
        RootTable* root = m_Elements[e].root;
        for (const RegionEntry& region : root->regions)
            if (region.table != nullptr)
                DeleteTable(region.table);
        DeleteTable(root);
    }
    MemoryManager::LowLevelFree(m_Elements, m_Capacity * sizeof(PageAllocationElement));
    ReleaseSpares();
}

template<class Table>
Table* AllocationBitmap::NewTable()
{
    Table* table = static_cast<Table*>(MemoryManager::LowLevelCAllocate(1, sizeof(Table)));
    if (table != nullptr)
        m_MemoryUsage += sizeof(Table);
    return table;
}

template<class Table>
void AllocationBitmap::DeleteTable(Table* table)
{
    m_MemoryUsage -= sizeof(Table);
    MemoryManager::LowLevelFree(table, sizeof(Table));
}

// A table is retired only once its count is back to zero, so every bit in it is zero again: it is
// handed out as it was kept.
AllocationBitmap::BitTable* AllocationBitmap::ReuseOrNewBitTable()
{
    if (m_SpareBitTableCount == 0)
        return NewTable<BitTable>();
    BitTable* table = m_SpareBitTables[--m_SpareBitTableCount];
    m_SpareMemoryUsage -= sizeof(BitTable);
    m_MemoryUsage += sizeof(BitTable);
    return table;
}

void AllocationBitmap::RetireBitTable(BitTable* table)
{
    if (m_SpareBitTableCount == kSpareTables)
    {
        DeleteTable(table);
        return;
    }
    m_SpareBitTables[m_SpareBitTableCount++] = table;
    m_MemoryUsage -= sizeof(BitTable);
    m_SpareMemoryUsage += sizeof(BitTable);
}

void AllocationBitmap::ReleaseSpares()
{
    for (int i = 0; i < m_SpareBitTableCount; ++i)
        MemoryManager::LowLevelFree(m_SpareBitTables[i], sizeof(BitTable));
    m_SpareBitTableCount = 0;
    m_SpareMemoryUsage = 0;
}

AllocationBitmap::RootTable* AllocationBitmap::FindAndRememberRoot(uint32_t upperBits)
{
    RootTable* root = FindRoot(upperBits);
    m_LastUpperBits = upperBits;
    m_LastRoot = root != nullptr ? root : &s_NoRoot;
    return root;
}

AllocationBitmap::RootTable* AllocationBitmap::CreateRoot(uint32_t upperBits)
{
    if (m_Count == m_Capacity)
    {
        const int capacity = m_Capacity == 0 ? 4 : m_Capacity * 2;
        void* grown = MemoryManager::LowLevelReallocate(
            m_Elements, capacity * sizeof(PageAllocationElement), m_Capacity * sizeof(PageAllocationElement));
        if (grown == nullptr)
            return nullptr;
        m_MemoryUsage += (capacity - m_Capacity) * sizeof(PageAllocationElement);
        m_Elements = static_cast<PageAllocationElement*>(grown);
        m_Capacity = capacity;
    }
    RootTable* root = NewTable<RootTable>();
    if (root == nullptr)
        return nullptr;
    m_Elements[m_Count].upperBits = upperBits;
    m_Elements[m_Count].root = root;
    ++m_Count;
    m_LastUpperBits = upperBits;
    m_LastRoot = root;
    return root;
}

void AllocationBitmap::RemoveRoot(uint32_t upperBits)
{
    for (int e = 0; e < m_Count; ++e)
    {
        if (m_Elements[e].upperBits != upperBits)
            continue;
        DeleteTable(m_Elements[e].root);
        if (m_LastUpperBits == upperBits)
            m_LastRoot = &s_NoRoot;
        m_Elements[e] = m_Elements[m_Count - 1];
        --m_Count;
        if (m_Count == 0)
        {
            // An allocator with no blocks left holds no bookkeeping memory at all, spares included.
            ReleaseSpares();
            MemoryManager::LowLevelFree(m_Elements, m_Capacity * sizeof(PageAllocationElement));
            m_MemoryUsage -= m_Capacity * sizeof(PageAllocationElement);
            m_Elements = nullptr;
            m_Capacity = 0;
        }
        return;
    }
}

// The pointer is in another window than the last, or its region has no table yet (nor, perhaps, its
// window a root).
bool AllocationBitmap::SetElsewhere(const void* pointer)
{
    const GranuleIndex index = IndexOf(pointer);
    RootTable* root = FindAndRememberRoot(index.upper);
    if (root != nullptr && root->regions[index.region].table != nullptr)
        return SetInKnownTable(pointer);
    const bool hadRoot = root != nullptr;
    if (!hadRoot)
        root = CreateRoot(index.upper);
    if (root == nullptr)
        return false;

    BitTable* bits = ReuseOrNewBitTable();
    if (bits == nullptr)
    {
        // Out of memory: undo the window made for this call only.
        if (!hadRoot)
            RemoveRoot(index.upper);
        return false;
    }
    root->regions[index.region].table = bits;
    root->regions[index.region].count = 1;
    root->count++;
    bits->bits[index.word] = index.mask;
    return true;
}

bool AllocationBitmap::ClearElsewhere(const void* pointer)
{
    const GranuleIndex index = IndexOf(pointer);
    RootTable* root = FindAndRememberRoot(index.upper);
    if (root == nullptr)
        return false;
    RegionEntry& region = root->regions[index.region];
    if (region.table == nullptr || (region.table->bits[index.word] & index.mask) == 0)
        return false;
    region.table->bits[index.word] &= ~index.mask;
    if (--region.count == 0)
        ReleaseEmptiedTable(pointer, root);
    return true;
}

// The region's last granule was cleared.
void AllocationBitmap::ReleaseEmptiedTable(const void* pointer, RootTable* root)
{
    const GranuleIndex index = IndexOf(pointer);
    RetireBitTable(root->regions[index.region].table);
    root->regions[index.region].table = nullptr;
    if (--root->count == 0)
        RemoveRoot(index.upper);
}
