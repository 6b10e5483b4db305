#include "Modules/AI/NavMesh/ProximityGrid.h"

#include "Modules/AI/NavMesh/NavMeshAlloc.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace
{
const unsigned short kEmpty = 0xffff;
// The most cells a table of cells may take (eight bytes a cell), however few the buckets: past it
// a sparse floor's table would cost its packing more than the hashed buckets cost its queries.
const int kMaxTableCells = 1 << 15;

inline int FloorToInt(float v)
{
    return int(std::floor(v));
}

// The ids a query has given so far, so an item spanning several of its cells is given once: one
// bit an id on the stack, cleared up to the grid's largest id, where the ids are few enough.
class GivenIdBits
{
public:
    static const int kMaxIds = 4096;

    explicit GivenIdBits(int maxId) { std::memset(m_Words, 0, sizeof(uint64_t) * size_t(maxId / 64 + 1)); }
    // False when id was given before.
    bool add(unsigned short id)
    {
        uint64_t& word = m_Words[id >> 6];
        const uint64_t bit = uint64_t(1) << (id & 63);
        if ((word & bit) != 0)
            return false;
        word |= bit;
        return true;
    }

private:
    uint64_t m_Words[kMaxIds / 64];
};

// The same as an open-addressed set of the ids given, for a grid of larger ids: in place of a scan
// of the output for every item met.
class GivenIds
{
public:
    static const int kMaxIds = 128;

    GivenIds() { std::memset(m_Slots, 0xff, sizeof(m_Slots)); }
    // False when id was given before.
    bool add(unsigned short id)
    {
        unsigned slot = (unsigned(id) * 40503u >> 7) & (kSlots - 1);
        while (m_Slots[slot] != kEmpty)
        {
            if (m_Slots[slot] == id)
                return false;
            slot = (slot + 1) & (kSlots - 1);
        }
        m_Slots[slot] = id;
        return true;
    }

private:
    // Twice the ids it holds at most, so probes stay short; ids are below kEmpty.
    static const unsigned kSlots = 2 * kMaxIds;
    unsigned short m_Slots[kSlots];
};
} // namespace

dtProximityGrid::dtProximityGrid()
    : m_InvCellX(1.0f)
    , m_InvCellZ(1.0f)
    , m_Pool(nullptr)
    , m_PoolHead(0)
    , m_PoolSize(0)
    , m_Buckets(nullptr)
    , m_BucketsSize(0)
    , m_PackedIds(nullptr)
    , m_PackedCells(nullptr)
    , m_PackedStarts(nullptr)
    , m_CellStarts(nullptr)
    , m_StartsSize(0)
    , m_CellsWide(0)
    , m_MaxId(-1)
    , m_Layout(kChains)
{
    m_Bounds[0] = m_Bounds[1] = 0xffff;
    m_Bounds[2] = m_Bounds[3] = -0xffff;
}

dtProximityGrid::~dtProximityGrid()
{
    release();
}

void dtProximityGrid::release()
{
    dtFree(m_Pool);
    dtFree(m_Buckets);
    dtFree(m_PackedIds);
    dtFree(m_PackedCells);
    dtFree(m_PackedStarts);
    m_Pool = nullptr;
    m_Buckets = nullptr;
    m_PackedIds = nullptr;
    m_PackedCells = nullptr;
    m_PackedStarts = nullptr;
    m_CellStarts = nullptr;
    m_Layout = kChains;
    m_PoolSize = m_BucketsSize = m_PoolHead = m_StartsSize = 0;
}

bool dtProximityGrid::init(int maxItems)
{
    release();
    m_PoolSize = maxItems < 65535 ? (maxItems > 0 ? maxItems : 0) : 65535;
    int buckets = 1;
    while (buckets < m_PoolSize)
        buckets <<= 1;
    m_Pool = static_cast<Item*>(dtAlloc(int(sizeof(Item)) * (m_PoolSize > 0 ? m_PoolSize : 1)));
    m_Buckets = static_cast<unsigned short*>(dtAlloc(int(sizeof(unsigned short)) * buckets));
    m_PackedIds = static_cast<unsigned short*>(dtAlloc(int(sizeof(unsigned short)) * (m_PoolSize + kCopyBlock)));
    m_PackedCells = static_cast<PackedCell*>(dtAlloc(int(sizeof(PackedCell)) * (m_PoolSize > 0 ? m_PoolSize : 1)));
    m_PackedStarts = static_cast<unsigned short*>(dtAlloc(startsBytes(kEntryPlaces * buckets)));
    if (m_Pool == nullptr || m_Buckets == nullptr || m_PackedIds == nullptr || m_PackedCells == nullptr
        || m_PackedStarts == nullptr)
    {
        release();
        return false;
    }
    // Read, never listed, past the last run.
    std::memset(m_PackedIds, 0, sizeof(unsigned short) * size_t(m_PoolSize + kCopyBlock));
    m_BucketsSize = buckets;
    m_StartsSize = kEntryPlaces * buckets;
    m_CellStarts = m_PackedStarts + m_StartsSize + 1;
    m_InvCellX = m_InvCellZ = 1.0f;
    clear();
    return true;
}

void dtProximityGrid::clear()
{
    if (m_Buckets)
        std::memset(m_Buckets, 0xff, sizeof(unsigned short) * size_t(m_BucketsSize));
    m_PoolHead = 0;
    m_MaxId = -1;
    m_Layout = kChains;
    m_Bounds[0] = m_Bounds[1] = 0xffff;
    m_Bounds[2] = m_Bounds[3] = -0xffff;
}

void dtProximityGrid::resetCellSize(float cellX, float cellZ)
{
    clear();
    m_InvCellX = 1.0f / cellX;
    m_InvCellZ = 1.0f / cellZ;
}

void dtProximityGrid::getCellSize(float* size) const
{
    size[0] = 1.0f / m_InvCellX;
    size[1] = 1.0f / m_InvCellZ;
}

int dtProximityGrid::startsBytes(int slots)
{
    // The starts of the slots and their end, then those of the cells (a quarter as many) and theirs.
    return int(sizeof(unsigned short)) * (slots + 1 + slots / kEntryPlaces + 1);
}

int dtProximityGrid::bucketOf(int x, int z) const
{
    return int((unsigned(x) * 73856093u ^ unsigned(z) * 19349663u) & unsigned(m_BucketsSize - 1));
}

void dtProximityGrid::addItem(unsigned short id, const float* bounds)
{
    if (m_BucketsSize == 0)
        return;
    m_Layout = kChains;
    m_MaxId = id > m_MaxId ? id : m_MaxId;
    const int x0 = FloorToInt(bounds[0] * m_InvCellX), z0 = FloorToInt(bounds[1] * m_InvCellZ);
    const int x1 = FloorToInt(bounds[2] * m_InvCellX), z1 = FloorToInt(bounds[3] * m_InvCellZ);
    m_Bounds[0] = x0 < m_Bounds[0] ? x0 : m_Bounds[0];
    m_Bounds[1] = z0 < m_Bounds[1] ? z0 : m_Bounds[1];
    m_Bounds[2] = x1 > m_Bounds[2] ? x1 : m_Bounds[2];
    m_Bounds[3] = z1 > m_Bounds[3] ? z1 : m_Bounds[3];
    for (int z = z0; z <= z1; ++z)
    {
        for (int x = x0; x <= x1; ++x)
        {
            if (m_PoolHead >= m_PoolSize)
                return;
            const int bucket = bucketOf(x, z);
            Item& item = m_Pool[m_PoolHead];
            item.id = id;
            item.x = short(x);
            item.z = short(z);
            item.place = (unsigned short)(z == z0 ? (x == x0 ? kOnFirstCell : kOnFirstRow)
                                                  : (x == x0 ? kOnFirstColumn : kInside));
            item.next = m_Buckets[bucket];
            m_Buckets[bucket] = (unsigned short)m_PoolHead;
            ++m_PoolHead;
        }
    }
}

bool dtProximityGrid::fitsCellTable()
{
    // The items keep their cells in shorts: beyond them a cell's index could not be rebuilt.
    if (m_Bounds[0] > m_Bounds[2] || m_Bounds[1] > m_Bounds[3] || m_Bounds[0] < SHRT_MIN || m_Bounds[1] < SHRT_MIN
        || m_Bounds[2] > SHRT_MAX || m_Bounds[3] > SHRT_MAX)
        return false;
    const long long cells = (long long)(m_Bounds[2] - m_Bounds[0] + 1) * (long long)(m_Bounds[3] - m_Bounds[1] + 1);
    const long long slots = kEntryPlaces * cells;
    if (slots <= m_StartsSize)
        return true;
    if (cells > kMaxTableCells)
        return false;
    // Grown by powers of two, so a floor whose items spread a little further each frame
    // reallocates seldom; where the memory is refused the buckets serve.
    int size = m_StartsSize > 0 ? m_StartsSize : 1;
    while (size < slots)
        size <<= 1;
    unsigned short* starts = static_cast<unsigned short*>(dtAlloc(startsBytes(size)));
    if (starts == nullptr)
        return false;
    dtFree(m_PackedStarts);
    m_PackedStarts = starts;
    m_StartsSize = size;
    m_CellStarts = m_PackedStarts + m_StartsSize + 1;
    return true;
}

void dtProximityGrid::packItems()
{
    if (m_BucketsSize == 0)
        return;
    // Where the bounds' cells fit a table a cell's items are found by its index alone, with no
    // hash and no other cells' items to step over.
    const bool byCell = fitsCellTable();
    m_CellsWide = byCell ? m_Bounds[2] - m_Bounds[0] + 1 : 0;
    const int slots = kEntryPlaces * (byCell ? m_CellsWide * (m_Bounds[3] - m_Bounds[1] + 1) : m_BucketsSize);
    const auto tableSlotOf = [this](const Item& item) { return tableSlot(item.x, item.z, item.place); };
    const auto bucketSlotOf
        = [this](const Item& item) { return bucketOf(item.x, item.z) * kEntryPlaces + int(item.place); };
    // A counting sort by slot: each slot's count, summed into where it ends, and each entry put
    // down from its slot's end, which leaves the slot's start behind. A chain runs from the item
    // added last to the first, and so, walking the pool forwards, does a slot.
    std::memset(m_PackedStarts, 0, sizeof(unsigned short) * size_t(slots));
    if (byCell)
    {
        // With the entries before each cell, every place counted, so a query finds how many its
        // rows hold from two starts a row.
        const int cells = slots / kEntryPlaces;
        std::memset(m_CellStarts, 0, sizeof(unsigned short) * size_t(cells + 1));
        for (int i = 0; i < m_PoolHead; ++i)
        {
            const Item& item = m_Pool[i];
            ++m_PackedStarts[tableSlotOf(item)];
            ++m_CellStarts[cellOf(item.x, item.z) + 1];
        }
        for (int c = 1; c <= cells; ++c)
            m_CellStarts[c] = (unsigned short)(m_CellStarts[c] + m_CellStarts[c - 1]);
    }
    else
    {
        for (int i = 0; i < m_PoolHead; ++i)
            ++m_PackedStarts[bucketSlotOf(m_Pool[i])];
    }
    for (int b = 1; b < slots; ++b)
        m_PackedStarts[b] = (unsigned short)(m_PackedStarts[b] + m_PackedStarts[b - 1]);
    m_PackedStarts[slots] = (unsigned short)m_PoolHead;
    if (byCell)
    {
        // A table's slot names its cell, so its queries read the ids alone.
        for (int i = 0; i < m_PoolHead; ++i)
            m_PackedIds[--m_PackedStarts[tableSlotOf(m_Pool[i])]] = m_Pool[i].id;
    }
    else
    {
        for (int i = 0; i < m_PoolHead; ++i)
        {
            const Item& item = m_Pool[i];
            const int at = --m_PackedStarts[bucketSlotOf(item)];
            m_PackedIds[at] = item.id;
            m_PackedCells[at].x = item.x;
            m_PackedCells[at].z = item.z;
        }
    }
    m_Layout = byCell ? kPackedCells : kPackedBuckets;
}

template<typename Visit>
bool dtProximityGrid::visitPlace(int x, int z, int place, Visit& visit) const
{
    if (m_Layout == kPackedCells)
    {
        const int slot = tableSlot(x, z, place);
        for (int i = m_PackedStarts[slot], end = m_PackedStarts[slot + 1]; i != end; ++i)
            if (!visit(m_PackedIds[i]))
                return false;
        return true;
    }
    if (m_Layout == kPackedBuckets)
    {
        const int slot = bucketOf(x, z) * kEntryPlaces + place;
        for (int i = m_PackedStarts[slot], end = m_PackedStarts[slot + 1]; i != end; ++i)
            if (m_PackedCells[i].x == x && m_PackedCells[i].z == z && !visit(m_PackedIds[i]))
                return false;
        return true;
    }
    for (unsigned short i = m_Buckets[bucketOf(x, z)]; i != kEmpty; i = m_Pool[i].next)
    {
        const Item& item = m_Pool[i];
        if (item.x == x && item.z == z && item.place == place && !visit(item.id))
            return false;
    }
    return true;
}

template<typename Visit>
void dtProximityGrid::visitCell(int x, int z, Visit& visit) const
{
    for (int place = 0; place < kEntryPlaces; ++place)
        if (!visitPlace(x, z, place, visit))
            return;
}

template<typename Given>
void dtProximityGrid::appendCell(int x, int z, unsigned short* ids, int& count, int maxIds, Given& given) const
{
    if (count >= maxIds)
        return;
    auto append = [&](unsigned short id)
    {
        if (given(id, ids, count))
            ids[count++] = id;
        return count < maxIds;
    };
    visitCell(x, z, append);
}

template<typename Run>
void dtProximityGrid::forEachListedRun(int x0, int z0, int x1, int z1, Run& run) const
{
    // Each row lists the entries on their items' first cell along it and those on their items'
    // first row in its first cell; the first row adds the entries on their items' first column
    // along it and the inside ones in its first cell. Kept in locals: the runs' copies may
    // write anything as far as the compiler knows.
    const unsigned short* starts = m_PackedStarts;
    const int wide = m_CellsWide;
    const int span = x1 - x0 + 1;
    const int rowSlots = kEntryPlaces * wide;
    int row = tableSlot(x0, z0, kOnFirstCell);
    for (int z = z0; z <= z1; ++z, row += rowSlots)
    {
        const int onFirstRow = row + kOnFirstRow * wide;
        run(starts[row], starts[row + span]);
        run(starts[onFirstRow], starts[onFirstRow + 1]);
        if (z != z0)
            continue;
        const int onFirstColumn = row + kOnFirstColumn * wide, inside = row + kInside * wide;
        run(starts[onFirstColumn], starts[onFirstColumn + span]);
        run(starts[inside], starts[inside + 1]);
    }
}

template<typename Visit>
void dtProximityGrid::forEachListed(int x0, int z0, int x1, int z1, Visit& visit) const
{
    for (int z = z0; z <= z1; ++z)
    {
        for (int x = x0; x <= x1; ++x)
            visitPlace(x, z, kOnFirstCell, visit);
        visitPlace(x0, z, kOnFirstRow, visit);
        if (z != z0)
            continue;
        for (int x = x0; x <= x1; ++x)
            visitPlace(x, z, kOnFirstColumn, visit);
        visitPlace(x0, z, kInside, visit);
    }
}

int dtProximityGrid::countEntries(int x0, int z0, int x1, int z1) const
{
    int count = 0;
    if (m_Layout == kPackedCells)
    {
        for (int z = z0; z <= z1; ++z)
            count += m_CellStarts[cellOf(x1, z) + 1] - m_CellStarts[cellOf(x0, z)];
        return count;
    }
    auto tally = [&count](unsigned short)
    {
        ++count;
        return true;
    };
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
            visitCell(x, z, tally);
    return count;
}

int dtProximityGrid::appendListed(int x0, int z0, int x1, int z1, unsigned short* ids, bool inBlocks) const
{
    unsigned short* out = ids;
    if (m_Layout == kPackedCells && inBlocks)
    {
        // A block at a time, its first one whatever the run's length, so a short run costs no
        // branch; what a block copies past the run is overwritten by the next.
        const unsigned short* packed = m_PackedIds;
        auto copy = [packed, &out](int begin, int end)
        {
            const unsigned short* from = packed + begin;
            const int length = end - begin;
            std::memcpy(out, from, sizeof(unsigned short) * kCopyBlock);
            for (int i = kCopyBlock; i < length; i += kCopyBlock)
                std::memcpy(out + i, from + i, sizeof(unsigned short) * kCopyBlock);
            out += length;
        };
        forEachListedRun(x0, z0, x1, z1, copy);
        return int(out - ids);
    }
    if (m_Layout == kPackedCells)
    {
        const unsigned short* packed = m_PackedIds;
        auto copy = [packed, &out](int begin, int end)
        {
            for (int i = begin; i < end; ++i)
                *out++ = packed[i];
        };
        forEachListedRun(x0, z0, x1, z1, copy);
        return int(out - ids);
    }
    auto append = [&out](unsigned short id)
    {
        *out++ = id;
        return true;
    };
    forEachListed(x0, z0, x1, z1, append);
    return int(out - ids);
}

int dtProximityGrid::queryItems(const float* bounds, unsigned short* ids, int maxIds) const
{
    if (m_BucketsSize == 0)
        return 0;
    int x0 = FloorToInt(bounds[0] * m_InvCellX), z0 = FloorToInt(bounds[1] * m_InvCellZ);
    int x1 = FloorToInt(bounds[2] * m_InvCellX), z1 = FloorToInt(bounds[3] * m_InvCellZ);
    x0 = x0 < m_Bounds[0] ? m_Bounds[0] : x0;
    z0 = z0 < m_Bounds[1] ? m_Bounds[1] : z0;
    x1 = x1 > m_Bounds[2] ? m_Bounds[2] : x1;
    z1 = z1 > m_Bounds[3] ? m_Bounds[3] : z1;
    int count = 0;
    if (x0 > x1 || z0 > z1)
        return 0;
    if (x0 == x1 && z0 == z1)
    {
        auto any = [](unsigned short, const unsigned short*, int) { return true; };
        appendCell(x0, z0, ids, count, maxIds, any);
        return count;
    }
    // Where the output holds every entry of the range nothing can be cut, and reading by rows
    // lists its items with no record of those given. Only a query that may be cut reads the
    // nearest cells first, and of two such outputs the smaller keeps the first ids of the larger.
    const int entries = countEntries(x0, z0, x1, z1);
    if (entries <= maxIds)
        return appendListed(x0, z0, x1, z1, ids, entries + kCopyBlock <= maxIds);
    if (m_MaxId < GivenIdBits::kMaxIds)
    {
        GivenIdBits given(m_MaxId);
        auto once = [&given](unsigned short id, const unsigned short*, int) { return given.add(id); };
        spiralCells(x0, z0, x1, z1, ids, count, maxIds, once);
    }
    else if (maxIds <= GivenIds::kMaxIds)
    {
        GivenIds given;
        auto once = [&given](unsigned short id, const unsigned short*, int) { return given.add(id); };
        spiralCells(x0, z0, x1, z1, ids, count, maxIds, once);
    }
    else
    {
        auto scanned = [](unsigned short id, const unsigned short* out, int outCount)
        {
            for (int k = 0; k < outCount; ++k)
                if (out[k] == id)
                    return false;
            return true;
        };
        spiralCells(x0, z0, x1, z1, ids, count, maxIds, scanned);
    }
    return count;
}

template<typename Given>
void dtProximityGrid::spiralCells(
    int x0, int z0, int x1, int z1, unsigned short* ids, int& count, int maxIds, Given& given) const
{
    // Spiral out from the centre cell so nearer cells fill the output first.
    int side = (x1 - x0 + 1) > (z1 - z0 + 1) ? (x1 - x0 + 1) : (z1 - z0 + 1);
    side |= 1;
    const int cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
    int x = 0, z = 0, dx = 0, dz = -1;
    for (int step = 0; step < side * side && count < maxIds; ++step)
    {
        const int cellX = cx + x, cellZ = cz + z;
        if (cellX >= x0 && cellX <= x1 && cellZ >= z0 && cellZ <= z1)
            appendCell(cellX, cellZ, ids, count, maxIds, given);
        if (x == z || (x < 0 && x == -z) || (x > 0 && x == 1 - z))
        {
            const int turned = -dz;
            dz = dx;
            dx = turned;
        }
        x += dx;
        z += dz;
    }
}

int dtProximityGrid::getItemCountAt(int x, int z) const
{
    if (m_BucketsSize == 0)
        return 0;
    int count = 0;
    for (unsigned short i = m_Buckets[bucketOf(x, z)]; i != kEmpty; i = m_Pool[i].next)
        count += (m_Pool[i].x == x && m_Pool[i].z == z) ? 1 : 0;
    return count;
}

float dtProximityCellSize(float extentSum, int itemCount)
{
    if (itemCount <= 0)
        return 1.0f;
    const float mean = extentSum / float(itemCount);
    return mean > 1.0f ? mean : 1.0f;
}

dtProximityGrid* dtAllocProximityGrid()
{
    void* memory = dtAlloc(int(sizeof(dtProximityGrid)));
    return memory ? new (memory) dtProximityGrid() : nullptr;
}

void dtFreeProximityGrid(dtProximityGrid* grid)
{
    if (grid == nullptr)
        return;
    grid->~dtProximityGrid();
    dtFree(grid);
}
