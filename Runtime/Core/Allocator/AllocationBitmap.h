#pragma once

#include "Runtime/Core/Utilities/BranchHints.h"

#include <cstddef>
#include <cstdint>

// Records, for every 16-byte granule of the address space, whether a live block begins there, so an
// allocator can answer exactly whether a pointer is one of its blocks. Each 4 GiB window (the upper
// address bits) has a root table of its 1 MiB regions, and each region in use has one dense table of
// bits: a test, a set or a clear is the window, one root entry and one bit word, and a region's table
// is made and released only as its first block comes and its last goes. The list of windows grows as
// the process touches new ones; the window last looked up is kept beside the list, so a request in
// the same window as the one before (nearly every request: a heap spans few windows) does not walk it.
// Not thread-safe: the owner locks.
class AllocationBitmap
{
public:
    // Bytes of address space one bit table covers.
    static const size_t kRegionBytes = size_t(1) << 20;
    // Bytes at the bitmap's front that every set, clear and test reads: the window last looked up.
    static const size_t kHotBytes = 16;

    AllocationBitmap();
    ~AllocationBitmap();

    // False when a table could not be allocated; the bitmap is then unchanged.
    inline bool Set(const void* pointer);
    // False when the granule was not set.
    inline bool Clear(const void* pointer);
    inline bool Test(const void* pointer) const;

    // The work of nearly every set and clear, for an owner that keeps its own request free of calls:
    // the set when the pointer's region has a table in the window last looked up, the clear when
    // the granule is set there and the region keeps others. False, the bitmap unchanged, otherwise:
    // Set or Clear then answers.
    inline bool SetInKnownTable(const void* pointer);
    inline bool ClearLeavingTable(const void* pointer);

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
    };
    // A region's set granules are counted beside its table pointer, on the line the request reads
    // anyway, rather than behind the table's bits, a line of its own.
    struct RegionEntry
    {
        BitTable* table;
        uint32_t count;
    };
    struct RootTable
    {
        RegionEntry regions[kRegionsPerWindow];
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
    // A set, clear or test that finds its region's table in the window last looked up is a few loads
    // and a bit operation, inline in the allocators' every request. Looking another window up, and
    // making and releasing tables, is kept out of line, and finds the granule again from the pointer
    // so the inline request never keeps its index in memory.
    __attribute__((noinline)) bool SetElsewhere(const void* pointer);
    // Every clear that ClearLeavingTable does not make: another window, a granule not set, a region's last.
    __attribute__((noinline)) bool ClearElsewhere(const void* pointer);
    void ReleaseEmptiedTable(const void* pointer, RootTable* root);
    RootTable* FindRoot(uint32_t upperBits) const;
    // Looks the window up in the list and remembers it, one without a root too; null for none.
    RootTable* FindAndRememberRoot(uint32_t upperBits);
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

    // The window last looked up and its root, first: the requests read them on the line of the
    // owner's lock. A window without a root is remembered with s_NoRoot, whose regions have no
    // table, so the inline requests find "no table" without asking whether there is a root; it is
    // never written. The rest is packed so that the bitmap is small beside it.
    static RootTable s_NoRoot;
    RootTable* m_LastRoot;
    uint32_t m_LastUpperBits;
    int m_Count;
    PageAllocationElement* m_Elements;
    int m_Capacity;
    int m_SpareBitTableCount;
    size_t m_MemoryUsage;
    size_t m_SpareMemoryUsage;
    BitTable* m_SpareBitTables[kSpareTables];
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

inline bool AllocationBitmap::SetInKnownTable(const void* pointer)
{
    const GranuleIndex index = IndexOf(pointer);
    if (VELTO_UNLIKELY(index.upper != m_LastUpperBits))
        return false;
    RegionEntry& region = m_LastRoot->regions[index.region];
    if (VELTO_UNLIKELY(region.table == nullptr))
        return false;
    uint64_t& word = region.table->bits[index.word];
    if (VELTO_LIKELY((word & index.mask) == 0))
    {
        word |= index.mask;
        region.count++;
    }
    return true;
}

inline bool AllocationBitmap::Set(const void* pointer)
{
    return SetInKnownTable(pointer) || SetElsewhere(pointer);
}

// A root counts its regions in use, a region its set granules.
inline bool AllocationBitmap::ClearLeavingTable(const void* pointer)
{
    const GranuleIndex index = IndexOf(pointer);
    if (VELTO_UNLIKELY(index.upper != m_LastUpperBits))
        return false;
    RegionEntry& region = m_LastRoot->regions[index.region];
    if (VELTO_UNLIKELY(
            region.table == nullptr || (region.table->bits[index.word] & index.mask) == 0 || region.count == 1))
        return false;
    region.table->bits[index.word] &= ~index.mask;
    region.count--;
    return true;
}

inline bool AllocationBitmap::Clear(const void* pointer)
{
    return ClearLeavingTable(pointer) || ClearElsewhere(pointer);
}

// A test changes nothing, not even the window remembered.
inline bool AllocationBitmap::Test(const void* pointer) const
{
    const GranuleIndex index = IndexOf(pointer);
    const RootTable* root = index.upper == m_LastUpperBits ? m_LastRoot : FindRoot(index.upper);
    const BitTable* bits = root != nullptr ? root->regions[index.region].table : nullptr;
    return bits != nullptr && (bits->bits[index.word] & index.mask) != 0;
}
