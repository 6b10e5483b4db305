#pragma once

#include <cstddef>
#include <cstdint>

// Records, for every 16-byte granule of the address space, whether a live block begins there, so an
// allocator can answer exactly whether a pointer is one of its blocks. The lower 32 address bits go
// through a four-level table; each 4 GiB window (the upper address bits) has its own root table, and
// the list of windows grows as the process touches new ones. Not thread-safe: the owner locks.
class AllocationBitmap
{
public:
    AllocationBitmap();
    ~AllocationBitmap();

    // False when a table could not be allocated; the bitmap is then unchanged.
    bool Set(const void* pointer);
    // False when the granule was not set.
    bool Clear(const void* pointer);
    bool Test(const void* pointer) const;

    // Bytes spent on tables in use and the window list.
    size_t GetMemoryUsage() const { return m_MemoryUsage; }
    // Bytes of emptied tables kept for reuse: a few, all released with the last granule.
    size_t GetSpareMemoryUsage() const { return m_SpareMemoryUsage; }
    // Everything the bitmap holds: what an owner reports as its bookkeeping.
    size_t GetHeldMemoryUsage() const { return m_MemoryUsage + m_SpareMemoryUsage; }
    int GetWindowCount() const { return m_Count; }

    AllocationBitmap(const AllocationBitmap&) = delete;
    AllocationBitmap& operator=(const AllocationBitmap&) = delete;

private:
    struct BitTable
    {
        uint32_t bits[16];
        uint32_t count;
    };
    struct Level3Table
    {
        BitTable* tables[32];
        uint32_t count;
    };
    struct Level2Table
    {
        Level3Table* tables[128];
        uint32_t count;
    };
    struct RootTable
    {
        Level2Table* tables[128];
        uint32_t count;
    };
    struct PageAllocationElement
    {
        uint32_t upperBits;
        RootTable* root;
    };

    RootTable* FindRoot(uint32_t upperBits) const;
    RootTable* FindOrCreateRoot(uint32_t upperBits);
    void RemoveRoot(uint32_t upperBits);
    template<class Table>
    Table* NewTable();
    template<class Table>
    void DeleteTable(Table* table);
    template<class Table>
    Table* ReuseOrNewTable(Table** spares, int& spareCount);
    template<class Table>
    void RetireTable(Table* table, Table** spares, int& spareCount);
    void ReleaseSpares();

    // Blocks spread over the heap make and empty the tables of small regions at nearly every
    // allocation and free; a few emptied ones are kept so that churn does not reach the system
    // allocator each time.
    static const int kSpareTables = 16;

    PageAllocationElement* m_Elements;
    int m_Count;
    int m_Capacity;
    size_t m_MemoryUsage;
    size_t m_SpareMemoryUsage;
    BitTable* m_SpareBitTables[kSpareTables];
    int m_SpareBitTableCount;
    Level3Table* m_SpareLevel3Tables[kSpareTables];
    int m_SpareLevel3TableCount;
};
