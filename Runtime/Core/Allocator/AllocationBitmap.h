#pragma once

#include <cstddef>
#include <cstdint>

// Records, for every 16-byte granule of the address space, whether a live block begins there, so an
// allocator can answer exactly whether a pointer is one of its blocks. Each 4 GiB window (the upper
// address bits) has a root table of its 1 MiB regions, and each region in use has one dense table of
// bits: a test, a set or a clear is the window, one root entry and one bit word, and a region's table
// is made and released only as its first block comes and its last goes. The list of windows grows as
// the process touches new ones. Not thread-safe: the owner locks.
class AllocationBitmap
{
public:
    // Bytes of address space one bit table covers.
    static const size_t kRegionBytes = size_t(1) << 20;

    AllocationBitmap();
    ~AllocationBitmap();

    // False when a table could not be allocated; the bitmap is then unchanged.
    inline bool Set(const void* pointer);
    // False when the granule was not set.
    inline bool Clear(const void* pointer);
    inline bool Test(const void* pointer) const;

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
    enum
    {
        kGranuleShift = 4,
        kRegionShift = 20,
        kRegionsPerWindow = 1 << (32 - kRegionShift),
        kWordsPerRegion = (1 << (kRegionShift - kGranuleShift)) / 64
    };
    struct BitTable
    {
        uint64_t bits[kWordsPerRegion];
        uint32_t count;
    };
    struct RootTable
    {
        BitTable* tables[kRegionsPerWindow];
        uint32_t count;
    };
    struct PageAllocationElement
    {
        uint32_t upperBits;
        RootTable* root;
    };
    struct GranuleIndex
    {
        uint32_t upper;
        uint32_t region, word;
        uint64_t mask;
    };

    static GranuleIndex IndexOf(const void* pointer);
    // A set, clear or test that finds its region's table is a few loads and a bit operation, inline in
    // the allocators' every request; making and releasing tables is kept out of line, and finds the
    // granule again from the pointer so the inline request never keeps its index in memory.
    bool SetInNewTable(const void* pointer);
    void ReleaseEmptiedTable(const void* pointer, RootTable* root);
    RootTable* FindRoot(uint32_t upperBits) const;
    RootTable* CreateRoot(uint32_t upperBits);
    void RemoveRoot(uint32_t upperBits);
    template<class Table>
    Table* NewTable();
    template<class Table>
    void DeleteTable(Table* table);
    BitTable* ReuseOrNewBitTable();
    void RetireBitTable(BitTable* table);
    void ReleaseSpares();

    // Blocks that come and go at the edge of the used heap make and empty a region's table now and
    // then; a few emptied ones are kept so that churn does not reach the system allocator each time.
    static const int kSpareTables = 4;

    PageAllocationElement* m_Elements;
    int m_Count;
    int m_Capacity;
    size_t m_MemoryUsage;
    size_t m_SpareMemoryUsage;
    BitTable* m_SpareBitTables[kSpareTables];
    int m_SpareBitTableCount;
};

inline AllocationBitmap::GranuleIndex AllocationBitmap::IndexOf(const void* pointer)
{
    const uint64_t address = reinterpret_cast<uintptr_t>(pointer);
    const uint32_t lower = static_cast<uint32_t>(address);
    GranuleIndex index;
    index.upper = static_cast<uint32_t>(address >> 32);
    index.region = lower >> kRegionShift;
    index.word = (lower >> (kGranuleShift + 6)) & (kWordsPerRegion - 1);
    index.mask = uint64_t(1) << ((lower >> kGranuleShift) & 63);
    return index;
}

inline AllocationBitmap::RootTable* AllocationBitmap::FindRoot(uint32_t upperBits) const
{
    for (int e = 0; e < m_Count; ++e)
        if (m_Elements[e].upperBits == upperBits)
            return m_Elements[e].root;
    return nullptr;
}

inline bool AllocationBitmap::Set(const void* pointer)
{
    const GranuleIndex index = IndexOf(pointer);
    const RootTable* root = FindRoot(index.upper);
    BitTable* bits = root != nullptr ? root->tables[index.region] : nullptr;
    if (bits == nullptr)
        return SetInNewTable(pointer);
    uint64_t& word = bits->bits[index.word];
    if ((word & index.mask) == 0)
    {
        word |= index.mask;
        bits->count++;
    }
    return true;
}

// A root counts its regions in use, a region its set granules.
inline bool AllocationBitmap::Clear(const void* pointer)
{
    const GranuleIndex index = IndexOf(pointer);
    RootTable* root = FindRoot(index.upper);
    BitTable* bits = root != nullptr ? root->tables[index.region] : nullptr;
    if (bits == nullptr || (bits->bits[index.word] & index.mask) == 0)
        return false;
    bits->bits[index.word] &= ~index.mask;
    if (--bits->count == 0)
        ReleaseEmptiedTable(pointer, root);
    return true;
}

inline bool AllocationBitmap::Test(const void* pointer) const
{
    const GranuleIndex index = IndexOf(pointer);
    const RootTable* root = FindRoot(index.upper);
    const BitTable* bits = root != nullptr ? root->tables[index.region] : nullptr;
    return bits != nullptr && (bits->bits[index.word] & index.mask) != 0;
}
