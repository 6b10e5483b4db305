#include "Runtime/Core/Allocator/AllocationBitmap.h"

#include "Runtime/Core/Allocator/MemoryManager.h"

#include <cstring>

namespace
{
struct GranuleIndex
{
    uint32_t upper;
    uint32_t level1, level2, level3, word, bit;
};

GranuleIndex IndexOf(const void* pointer)
{
    const uint64_t address = reinterpret_cast<uintptr_t>(pointer);
    const uint32_t lower = static_cast<uint32_t>(address);
    GranuleIndex index;
    index.upper = static_cast<uint32_t>(address >> 32);
    index.level1 = (lower >> 25) & 127;
    index.level2 = (lower >> 18) & 127;
    index.level3 = (lower >> 13) & 31;
    index.word = (lower >> 9) & 15;
    index.bit = (lower >> 4) & 31;
    return index;
}
} // namespace

AllocationBitmap::AllocationBitmap()
    : m_Elements(nullptr)
    , m_Count(0)
    , m_Capacity(0)
    , m_MemoryUsage(0)
    , m_SpareMemoryUsage(0)
    , m_SpareBitTables()
    , m_SpareBitTableCount(0)
    , m_SpareLevel3Tables()
    , m_SpareLevel3TableCount(0)
{
}

AllocationBitmap::~AllocationBitmap()
{
    for (int e = 0; e < m_Count; ++e)
    {
        RootTable* root = m_Elements[e].root;
        for (Level2Table* level2 : root->tables)
        {
            if (level2 == nullptr)
                continue;
            for (Level3Table* level3 : level2->tables)
            {
                if (level3 == nullptr)
                    continue;
                for (BitTable* bits : level3->tables)
                    if (bits != nullptr)
                        DeleteTable(bits);
                DeleteTable(level3);
            }
            DeleteTable(level2);
        }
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

// A table is retired only once its count is back to zero, so every bit and pointer in it is zero
// again: it is handed out as it was kept.
template<class Table>
Table* AllocationBitmap::ReuseOrNewTable(Table** spares, int& spareCount)
{
    if (spareCount == 0)
        return NewTable<Table>();
    Table* table = spares[--spareCount];
    m_SpareMemoryUsage -= sizeof(Table);
    m_MemoryUsage += sizeof(Table);
    return table;
}

template<class Table>
void AllocationBitmap::RetireTable(Table* table, Table** spares, int& spareCount)
{
    if (spareCount == kSpareTables)
    {
        DeleteTable(table);
        return;
    }
    spares[spareCount++] = table;
    m_MemoryUsage -= sizeof(Table);
    m_SpareMemoryUsage += sizeof(Table);
}

void AllocationBitmap::ReleaseSpares()
{
    for (int i = 0; i < m_SpareBitTableCount; ++i)
        MemoryManager::LowLevelFree(m_SpareBitTables[i], sizeof(BitTable));
    for (int i = 0; i < m_SpareLevel3TableCount; ++i)
        MemoryManager::LowLevelFree(m_SpareLevel3Tables[i], sizeof(Level3Table));
    m_SpareBitTableCount = 0;
    m_SpareLevel3TableCount = 0;
    m_SpareMemoryUsage = 0;
}

AllocationBitmap::RootTable* AllocationBitmap::FindRoot(uint32_t upperBits) const
{
    for (int e = 0; e < m_Count; ++e)
        if (m_Elements[e].upperBits == upperBits)
            return m_Elements[e].root;
    return nullptr;
}

AllocationBitmap::RootTable* AllocationBitmap::FindOrCreateRoot(uint32_t upperBits)
{
    if (RootTable* root = FindRoot(upperBits))
        return root;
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
    return root;
}

void AllocationBitmap::RemoveRoot(uint32_t upperBits)
{
    for (int e = 0; e < m_Count; ++e)
    {
        if (m_Elements[e].upperBits != upperBits)
            continue;
        DeleteTable(m_Elements[e].root);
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

bool AllocationBitmap::Set(const void* pointer)
{
    const GranuleIndex index = IndexOf(pointer);
    const bool hadRoot = FindRoot(index.upper) != nullptr;
    RootTable* root = FindOrCreateRoot(index.upper);
    if (root == nullptr)
        return false;

    Level2Table*& level2 = root->tables[index.level1];
    const bool newLevel2 = level2 == nullptr;
    if (newLevel2)
        level2 = NewTable<Level2Table>();
    Level3Table** level3 = level2 != nullptr ? &level2->tables[index.level2] : nullptr;
    const bool newLevel3 = level3 != nullptr && *level3 == nullptr;
    if (newLevel3)
        *level3 = ReuseOrNewTable(m_SpareLevel3Tables, m_SpareLevel3TableCount);
    BitTable** bits = (level3 != nullptr && *level3 != nullptr) ? &(*level3)->tables[index.level3] : nullptr;
    const bool newBits = bits != nullptr && *bits == nullptr;
    if (newBits)
        *bits = ReuseOrNewTable(m_SpareBitTables, m_SpareBitTableCount);

    if (bits == nullptr || *bits == nullptr)
    {
        // Out of memory part way: undo the tables made for this call only.
        if (newLevel3 && level3 != nullptr && *level3 != nullptr)
        {
            DeleteTable(*level3);
            *level3 = nullptr;
        }
        if (newLevel2 && level2 != nullptr)
        {
            DeleteTable(level2);
            level2 = nullptr;
        }
        if (!hadRoot)
            RemoveRoot(index.upper);
        return false;
    }

    uint32_t& word = (*bits)->bits[index.word];
    const uint32_t mask = 1u << index.bit;
    if (word & mask)
        return true;
    word |= mask;
    (*bits)->count++;
    (*level3)->count++;
    level2->count++;
    root->count++;
    return true;
}

bool AllocationBitmap::Clear(const void* pointer)
{
    const GranuleIndex index = IndexOf(pointer);
    RootTable* root = FindRoot(index.upper);
    if (root == nullptr)
        return false;
    Level2Table*& level2 = root->tables[index.level1];
    if (level2 == nullptr)
        return false;
    Level3Table*& level3 = level2->tables[index.level2];
    if (level3 == nullptr)
        return false;
    BitTable*& bits = level3->tables[index.level3];
    if (bits == nullptr)
        return false;
    const uint32_t mask = 1u << index.bit;
    if ((bits->bits[index.word] & mask) == 0)
        return false;

    bits->bits[index.word] &= ~mask;
    if (--bits->count == 0)
    {
        RetireTable(bits, m_SpareBitTables, m_SpareBitTableCount);
        bits = nullptr;
    }
    if (--level3->count == 0)
    {
        RetireTable(level3, m_SpareLevel3Tables, m_SpareLevel3TableCount);
        level3 = nullptr;
    }
    if (--level2->count == 0)
    {
        DeleteTable(level2);
        level2 = nullptr;
    }
    if (--root->count == 0)
        RemoveRoot(index.upper);
    return true;
}

bool AllocationBitmap::Test(const void* pointer) const
{
    const GranuleIndex index = IndexOf(pointer);
    const RootTable* root = FindRoot(index.upper);
    if (root == nullptr)
        return false;
    const Level2Table* level2 = root->tables[index.level1];
    if (level2 == nullptr)
        return false;
    const Level3Table* level3 = level2->tables[index.level2];
    if (level3 == nullptr)
        return false;
    const BitTable* bits = level3->tables[index.level3];
    if (bits == nullptr)
        return false;
    return (bits->bits[index.word] >> index.bit) & 1u;
}
