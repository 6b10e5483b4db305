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
// The most cells a table of cells may take (two bytes a cell), however few the buckets: past it a
// sparse floor's table would cost its packing more than the hashed buckets cost its queries.
const int kMaxTableCells = 1 << 16;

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
    , m_Packed(nullptr)
    , m_PackedPlaces(nullptr)
    , m_PackedStarts(nullptr)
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
    dtFree(m_Packed);
    dtFree(m_PackedPlaces);
    dtFree(m_PackedStarts);
    m_Pool = nullptr;
    m_Buckets = nullptr;
    m_Packed = nullptr;
    m_PackedPlaces = nullptr;
    m_PackedStarts = nullptr;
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
    m_Packed = static_cast<PackedItem*>(dtAlloc(int(sizeof(PackedItem)) * (m_PoolSize > 0 ? m_PoolSize : 1)));
    m_PackedPlaces = static_cast<PackedPlace*>(dtAlloc(int(sizeof(PackedPlace)) * (m_PoolSize > 0 ? m_PoolSize : 1)));
    m_PackedStarts = static_cast<unsigned short*>(dtAlloc(int(sizeof(unsigned short)) * (buckets + 1)));
    if (m_Pool == nullptr || m_Buckets == nullptr || m_Packed == nullptr || m_PackedPlaces == nullptr
        || m_PackedStarts == nullptr)
    {
        release();
        return false;
    }
    m_BucketsSize = buckets;
    m_StartsSize = buckets;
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
            item.first = (unsigned short)((x == x0 ? kFirstColumn : 0) | (z == z0 ? kFirstRow : 0));
            item.next = m_Buckets[bucket];
            m_Buckets[bucket] = (unsigned short)m_PoolHead;
            ++m_PoolHead;
        }
    }
}

bool dtProximityGrid::fitsCellTable()
{
    // The items keep their cells in shorts: beyond them a cell's index could not be rebuilt. The
    // largest column is kept for the entries a query's row never lists.
    if (m_Bounds[0] > m_Bounds[2] || m_Bounds[1] > m_Bounds[3] || m_Bounds[0] < SHRT_MIN || m_Bounds[1] < SHRT_MIN
        || m_Bounds[2] >= SHRT_MAX || m_Bounds[3] > SHRT_MAX)
        return false;
    const long long cells = (long long)(m_Bounds[2] - m_Bounds[0] + 1) * (long long)(m_Bounds[3] - m_Bounds[1] + 1);
    if (cells <= m_StartsSize)
        return true;
    if (cells > kMaxTableCells)
        return false;
    // Grown by powers of two, so a floor whose items spread a little further each frame
    // reallocates seldom; where the memory is refused the buckets serve.
    int size = m_StartsSize > 0 ? m_StartsSize : 1;
    while (size < cells)
        size <<= 1;
    unsigned short* starts = static_cast<unsigned short*>(dtAlloc(int(sizeof(unsigned short)) * (size + 1)));
    if (starts == nullptr)
        return false;
    dtFree(m_PackedStarts);
    m_PackedStarts = starts;
    m_StartsSize = size;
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
    const int slots = byCell ? m_CellsWide * (m_Bounds[3] - m_Bounds[1] + 1) : m_BucketsSize;
    const auto slotOf
        = [this, byCell](const Item& item) { return byCell ? cellOf(item.x, item.z) : bucketOf(item.x, item.z); };
    // A counting sort by slot. A chain runs from the item added last to the first, so the pool
    // is walked backwards to keep that order within a cell.
    std::memset(m_PackedStarts, 0, sizeof(unsigned short) * size_t(slots + 1));
    for (int i = 0; i < m_PoolHead; ++i)
        ++m_PackedStarts[slotOf(m_Pool[i]) + 1];
    for (int b = 0; b < slots; ++b)
        m_PackedStarts[b + 1] = (unsigned short)(m_PackedStarts[b + 1] + m_PackedStarts[b]);
    // Each slot fills from its start; the starts are restored by the shift afterwards.
    for (int i = m_PoolHead - 1; i >= 0; --i)
    {
        const Item& item = m_Pool[i];
        const int at = m_PackedStarts[slotOf(item)]++;
        const short fromColumn = (item.first & kFirstColumn) != 0 ? short(SHRT_MIN) : item.x;
        m_Packed[at].id = item.id;
        m_Packed[at].listFrom[0] = fromColumn;
        m_Packed[at].listFrom[1] = (item.first & kFirstRow) != 0 ? fromColumn : short(SHRT_MAX);
        m_PackedPlaces[at].x = item.x;
        m_PackedPlaces[at].z = item.z;
        m_PackedPlaces[at].first = item.first;
    }
    std::memmove(m_PackedStarts + 1, m_PackedStarts, sizeof(unsigned short) * size_t(slots));
    m_PackedStarts[0] = 0;
    m_Layout = byCell ? kPackedCells : kPackedBuckets;
}

template<typename Visit>
void dtProximityGrid::visitCell(int x, int z, Visit& visit) const
{
    if (m_Layout == kPackedCells)
    {
        const int cell = cellOf(x, z);
        for (int i = m_PackedStarts[cell], end = m_PackedStarts[cell + 1]; i != end; ++i)
            if (!visit(m_Packed[i].id, m_PackedPlaces[i].first))
                return;
        return;
    }
    if (m_Layout == kPackedBuckets)
    {
        const int bucket = bucketOf(x, z);
        for (int i = m_PackedStarts[bucket], end = m_PackedStarts[bucket + 1]; i != end; ++i)
        {
            const PackedPlace& place = m_PackedPlaces[i];
            if (place.x == x && place.z == z && !visit(m_Packed[i].id, place.first))
                return;
        }
        return;
    }
    for (unsigned short i = m_Buckets[bucketOf(x, z)]; i != kEmpty; i = m_Pool[i].next)
    {
        const Item& item = m_Pool[i];
        if (item.x == x && item.z == z && !visit(item.id, item.first))
            return;
    }
}

template<typename Given>
void dtProximityGrid::appendCell(int x, int z, unsigned short* ids, int& count, int maxIds, Given& given) const
{
    if (count >= maxIds)
        return;
    auto append = [&](unsigned short id, unsigned)
    {
        if (given(id, ids, count))
            ids[count++] = id;
        return count < maxIds;
    };
    visitCell(x, z, append);
}

int dtProximityGrid::countEntries(int x0, int z0, int x1, int z1) const
{
    int count = 0;
    if (m_Layout == kPackedCells)
    {
        for (int z = z0; z <= z1; ++z)
            count += m_PackedStarts[cellOf(x1, z) + 1] - m_PackedStarts[cellOf(x0, z)];
        return count;
    }
    auto tally = [&count](unsigned short, unsigned)
    {
        ++count;
        return true;
    };
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
            visitCell(x, z, tally);
    return count;
}

int dtProximityGrid::appendFirstCells(
    const PackedItem* begin, const PackedItem* end, int x0, int later, unsigned short* ids)
{
    // Every id is written and the count advanced by the test, so an entry of an item listed at
    // another cell costs no mispredicted branch; the next id overwrites it.
    unsigned short* out = ids;
    for (const PackedItem* item = begin; item != end; ++item)
    {
        *out = item->id;
        out += item->listFrom[later] <= x0 ? 1 : 0;
    }
    return int(out - ids);
}

int dtProximityGrid::appendRows(int x0, int z0, int x1, int z1, unsigned short* ids) const
{
    // An item is listed at the first column and the first row it shares with the range: an entry
    // in the range's first column lists it wherever the item starts, one further right only on
    // its item's first column, and so for the rows.
    int count = 0;
    for (int z = z0; z <= z1; ++z)
    {
        const int later = z == z0 ? 0 : 1;
        if (m_Layout == kPackedCells)
        {
            // The cells of a row lie side by side: one run.
            const int cell = cellOf(x0, z);
            const PackedItem* begin = m_Packed + m_PackedStarts[cell];
            const PackedItem* end = m_Packed + m_PackedStarts[cell + (x1 - x0) + 1];
            count += appendFirstCells(begin, end, x0, later, ids + count);
            continue;
        }
        const unsigned rowNeed = later != 0 ? unsigned(kFirstRow) : 0u;
        for (int x = x0; x <= x1; ++x)
        {
            const unsigned need = rowNeed | (x == x0 ? 0u : unsigned(kFirstColumn));
            auto append = [ids, need, &count](unsigned short id, unsigned first)
            {
                ids[count] = id;
                count += int((first & need) == need);
                return true;
            };
            visitCell(x, z, append);
        }
    }
    return count;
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
    // lists the same items with no record of those given; only a query that may be cut must read
    // the nearest cells first.
    if (countEntries(x0, z0, x1, z1) <= maxIds)
        return appendRows(x0, z0, x1, z1, ids);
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
