#include "Modules/AI/NavMesh/ProximityGrid.h"

#include "Modules/AI/NavMesh/NavMeshAlloc.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace
{
const unsigned short kEmpty = 0xffff;
// A tile's low where it is its item's first along an axis: below every cell of the bounds, to
// which a query's first cell is clamped.
const short kNoLimit = SHRT_MIN;
// The most cells a table of cells may take (eight bytes a cell), however few the buckets: past it
// a sparse floor's table would cost its packing more than the hashed buckets cost its queries.
const int kMaxTableCells = 1 << 15;

// The cell of a coordinate: its truncation, one less where that rounded up, with neither the
// library's call nor its branches for large values. Clamped to well within an int first (NaN to
// the top), where a cell is as lost as it would be beyond.
inline int FloorToInt(float v)
{
    const float kLimit = 1.0e9f;
    v = v < kLimit ? v : kLimit;
    v = v > -kLimit ? v : -kLimit;
    const int truncated = int(v);
    return truncated - int(float(truncated) > v);
}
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
    , m_PackedTiles(nullptr)
    , m_PackedCells(nullptr)
    , m_PackedStarts(nullptr)
    , m_StartsSize(0)
    , m_CellsWide(0)
    , m_RowSlots(0)
    , m_LaterTiles(false)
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
    dtFree(m_PackedTiles);
    dtFree(m_PackedCells);
    dtFree(m_PackedStarts);
    m_Pool = nullptr;
    m_Buckets = nullptr;
    m_PackedIds = nullptr;
    m_PackedTiles = nullptr;
    m_PackedCells = nullptr;
    m_PackedStarts = nullptr;
    m_Layout = kChains;
    m_PoolSize = m_BucketsSize = m_PoolHead = m_StartsSize = 0;
}

bool dtProximityGrid::init(int maxItems)
{
    release();
    m_PoolSize = maxItems < 65535 ? (maxItems > 0 ? maxItems : 0) : 65535;
    const int room = m_PoolSize > 0 ? m_PoolSize : 1;
    int buckets = 1;
    while (buckets < m_PoolSize)
        buckets <<= 1;
    m_Pool = static_cast<Item*>(dtAlloc(int(sizeof(Item)) * room));
    m_Buckets = static_cast<unsigned short*>(dtAlloc(int(sizeof(unsigned short)) * buckets));
    m_PackedIds = static_cast<unsigned short*>(dtAlloc(int(sizeof(unsigned short)) * (m_PoolSize + kCopyBlock)));
    m_PackedTiles = static_cast<Tile*>(dtAlloc(int(sizeof(Tile)) * room));
    m_PackedCells = static_cast<PackedCell*>(dtAlloc(int(sizeof(PackedCell)) * room));
    m_PackedStarts = static_cast<unsigned short*>(dtAlloc(startsBytes(kEntryPlaces * buckets)));
    if (m_Pool == nullptr || m_Buckets == nullptr || m_PackedIds == nullptr || m_PackedTiles == nullptr
        || m_PackedCells == nullptr || m_PackedStarts == nullptr)
    {
        release();
        return false;
    }
    // Read, never listed, past the last run.
    std::memset(m_PackedIds, 0, sizeof(unsigned short) * size_t(m_PoolSize + kCopyBlock));
    m_BucketsSize = buckets;
    m_StartsSize = kEntryPlaces * buckets;
    m_InvCellX = m_InvCellZ = 1.0f;
    clear();
    return true;
}

void dtProximityGrid::clear()
{
    if (m_Buckets)
        std::memset(m_Buckets, 0xff, sizeof(unsigned short) * size_t(m_BucketsSize));
    m_PoolHead = 0;
    m_LaterTiles = false;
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
    // The starts of the slots and their end.
    return int(sizeof(unsigned short)) * (slots + 1);
}

int dtProximityGrid::bucketOf(int x, int z) const
{
    return int((unsigned(x) * 73856093u ^ unsigned(z) * 19349663u) & unsigned(m_BucketsSize - 1));
}

dtProximityGrid::EntryPlace dtProximityGrid::placeOf(const Item& item)
{
    if (item.tile.lowX != kNoLimit || item.tile.lowZ != kNoLimit)
        return kLaterTile;
    return item.tile.highX > item.x ? kFirstWide : kFirstNarrow;
}

bool dtProximityGrid::addTile(unsigned short id, int x, int z, const Tile& tile)
{
    if (m_PoolHead >= m_PoolSize)
        return false;
    const int bucket = bucketOf(x, z);
    Item& item = m_Pool[m_PoolHead];
    item.id = id;
    item.x = short(x);
    item.z = short(z);
    item.tile = tile;
    item.next = m_Buckets[bucket];
    m_Buckets[bucket] = (unsigned short)m_PoolHead;
    ++m_PoolHead;
    return true;
}

void dtProximityGrid::addItem(unsigned short id, const float* bounds)
{
    if (m_BucketsSize == 0)
        return;
    m_Layout = kChains;
    const int x0 = FloorToInt(bounds[0] * m_InvCellX), z0 = FloorToInt(bounds[1] * m_InvCellZ);
    const int x1 = FloorToInt(bounds[2] * m_InvCellX), z1 = FloorToInt(bounds[3] * m_InvCellZ);
    m_Bounds[0] = x0 < m_Bounds[0] ? x0 : m_Bounds[0];
    m_Bounds[1] = z0 < m_Bounds[1] ? z0 : m_Bounds[1];
    m_Bounds[2] = x1 > m_Bounds[2] ? x1 : m_Bounds[2];
    m_Bounds[3] = z1 > m_Bounds[3] ? z1 : m_Bounds[3];
    if (x1 - x0 < kTileCells && z1 - z0 < kTileCells)
    {
        // An item no wider than a tile, as most are.
        const Tile tile = { kNoLimit, kNoLimit, short(x1), short(z1) };
        addTile(id, x0, z0, tile);
        return;
    }
    m_LaterTiles = true;
    for (int z = z0; z <= z1; z += kTileCells)
    {
        for (int x = x0; x <= x1; x += kTileCells)
        {
            const Tile tile = { x == x0 ? kNoLimit : short(x), z == z0 ? kNoLimit : short(z),
                short(x1 - x < kTileCells ? x1 : x + kTileCells - 1),
                short(z1 - z < kTileCells ? z1 : z + kTileCells - 1) };
            if (!addTile(id, x, z, tile))
                return;
        }
    }
}

bool dtProximityGrid::fitsCellTable()
{
    // The items keep their cells in shorts: beyond them a cell's index could not be rebuilt.
    if (m_Bounds[0] > m_Bounds[2] || m_Bounds[1] > m_Bounds[3] || m_Bounds[0] <= SHRT_MIN || m_Bounds[1] <= SHRT_MIN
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
    return true;
}

void dtProximityGrid::packItems()
{
    if (m_BucketsSize == 0)
        return;
    // Where the bounds' cells fit a table a cell's entries are found by its index alone, with no
    // hash and no other cells' entries to step over.
    const bool byCell = fitsCellTable();
    m_CellsWide = byCell ? m_Bounds[2] - m_Bounds[0] + 1 : 0;
    // Without later tiles a row of the table keeps its first tiles alone.
    m_RowSlots = (m_LaterTiles ? kEntryPlaces : kLaterTile) * m_CellsWide;
    const int slots = byCell ? m_RowSlots * (m_Bounds[3] - m_Bounds[1] + 1) : kEntryPlaces * m_BucketsSize;
    const auto tableSlotOf = [this](const Item& item) { return tableSlot(item.x, item.z, placeOf(item)); };
    const auto bucketSlotOf
        = [this](const Item& item) { return bucketOf(item.x, item.z) * kEntryPlaces + int(placeOf(item)); };
    // A counting sort by slot: each slot's count, summed into where it ends, and each entry put
    // down from its slot's end, which leaves the slot's start behind. A chain runs from the item
    // added last to the first, and so, walking the pool forwards, does a slot.
    std::memset(m_PackedStarts, 0, sizeof(unsigned short) * size_t(slots));
    if (byCell)
    {
        for (int i = 0; i < m_PoolHead; ++i)
            ++m_PackedStarts[tableSlotOf(m_Pool[i])];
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
        // A table's slot names its cell, so its queries read the ids and tiles alone.
        for (int i = 0; i < m_PoolHead; ++i)
        {
            const Item& item = m_Pool[i];
            const int at = --m_PackedStarts[tableSlotOf(item)];
            m_PackedIds[at] = item.id;
            m_PackedTiles[at] = item.tile;
        }
    }
    else
    {
        for (int i = 0; i < m_PoolHead; ++i)
        {
            const Item& item = m_Pool[i];
            const int at = --m_PackedStarts[bucketSlotOf(item)];
            m_PackedIds[at] = item.id;
            m_PackedTiles[at] = item.tile;
            m_PackedCells[at].x = item.x;
            m_PackedCells[at].z = item.z;
        }
    }
    m_Layout = byCell ? kPackedCells : kPackedBuckets;
}

bool dtProximityGrid::queryCells(const float* bounds, QueryCells& q) const
{
    const int x0 = FloorToInt(bounds[0] * m_InvCellX), z0 = FloorToInt(bounds[1] * m_InvCellZ);
    const int x1 = FloorToInt(bounds[2] * m_InvCellX), z1 = FloorToInt(bounds[3] * m_InvCellZ);
    if (x0 > x1 || z0 > z1 || x0 > m_Bounds[2] || z0 > m_Bounds[3] || x1 < m_Bounds[0] || z1 < m_Bounds[1])
        return false;
    // Clamped to the bounds, the first cell tests every tile as before: no later tile starts
    // before the bounds' first cell, and every tile reaches it.
    q.firstX = x0 > m_Bounds[0] ? x0 : m_Bounds[0];
    q.firstZ = z0 > m_Bounds[1] ? z0 : m_Bounds[1];
    q.columnBefore = q.firstX > m_Bounds[0];
    q.rowBefore = q.firstZ > m_Bounds[1];
    // Tiles two cells wide reach in from one column and row before the first cell, which lie
    // inside the bounds wherever the first cell is past their start.
    static_assert(kTileCells == 2, "a query reads one column and row before its first cell");
    q.x0 = q.columnBefore ? q.firstX - 1 : q.firstX;
    q.z0 = q.rowBefore ? q.firstZ - 1 : q.firstZ;
    q.x1 = x1 < m_Bounds[2] ? x1 : m_Bounds[2];
    q.z1 = z1 < m_Bounds[3] ? z1 : m_Bounds[3];
    return true;
}

template<typename Visit>
bool dtProximityGrid::visitPlace(int x, int z, int place, Visit& visit) const
{
    if (m_Layout == kPackedCells)
    {
        if (place == kLaterTile && !m_LaterTiles)
            return true;
        const int slot = tableSlot(x, z, place);
        for (int i = m_PackedStarts[slot], end = m_PackedStarts[slot + 1]; i != end; ++i)
            if (!visit(m_PackedIds[i], m_PackedTiles[i]))
                return false;
        return true;
    }
    if (m_Layout == kPackedBuckets)
    {
        const int slot = bucketOf(x, z) * kEntryPlaces + place;
        for (int i = m_PackedStarts[slot], end = m_PackedStarts[slot + 1]; i != end; ++i)
            if (m_PackedCells[i].x == x && m_PackedCells[i].z == z && !visit(m_PackedIds[i], m_PackedTiles[i]))
                return false;
        return true;
    }
    for (unsigned short i = m_Buckets[bucketOf(x, z)]; i != kEmpty; i = m_Pool[i].next)
    {
        const Item& item = m_Pool[i];
        if (item.x == x && item.z == z && placeOf(item) == place && !visit(item.id, item.tile))
            return false;
    }
    return true;
}

template<typename Visit>
void dtProximityGrid::forEachRead(const QueryCells& q, Visit& visit) const
{
    // The narrow first tiles of the column before the query end before it.
    const int narrowFrom = q.columnBefore ? q.x0 + 1 : q.x0;
    for (int z = q.z0; z <= q.z1; ++z)
    {
        for (int x = q.x0; x <= q.x1; ++x)
        {
            if (x >= narrowFrom)
                visitPlace(x, z, kFirstNarrow, visit);
            visitPlace(x, z, kFirstWide, visit);
        }
        for (int x = q.x0; x <= q.x1; ++x)
            visitPlace(x, z, kLaterTile, visit);
    }
}

int dtProximityGrid::countEntries(const QueryCells& q) const
{
    int count = 0;
    auto tally = [&count](unsigned short, const Tile&)
    {
        ++count;
        return true;
    };
    forEachRead(q, tally);
    return count;
}

int dtProximityGrid::appendRead(const QueryCells& q, unsigned short* ids) const
{
    // Written whatever the test says and kept by advancing past it, so an entry costs no branch;
    // an id not kept is overwritten by the next.
    unsigned short* out = ids;
    const int firstX = q.firstX, firstZ = q.firstZ;
    auto append = [&out, firstX, firstZ](unsigned short id, const Tile& tile)
    {
        *out = id;
        out += lists(tile, firstX, firstZ);
        return true;
    };
    forEachRead(q, append);
    return int(out - ids);
}

template<bool kLaterTiles>
int dtProximityGrid::listPackedRows(const QueryCells& q, unsigned short* ids, int maxIds) const
{
    // Kept in locals: the copies of ids may write anything as far as the compiler knows.
    const unsigned short* starts = m_PackedStarts;
    const unsigned short* packed = m_PackedIds;
    const Tile* tiles = m_PackedTiles;
    const int firstX = q.firstX, firstZ = q.firstZ;
    unsigned short* out = ids;
    // Written whatever the test says and kept by advancing past it, as in appendRead.
    auto test = [packed, tiles, &out, firstX, firstZ](int begin, int end)
    {
        for (int i = begin; i < end; ++i)
        {
            *out = packed[i];
            out += lists(tiles[i], firstX, firstZ);
        }
    };
    // A row's entries are counted as it is reached; a row that takes them past the output's room
    // leaves the query to the nearest cells first.
    const int span = q.x1 - q.x0 + 1;
    const int rowSlots = m_RowSlots;
    int row = tableSlot(q.x0, q.z0, kFirstNarrow);
    int later = kLaterTiles ? tableSlot(q.x0, q.z0, kLaterTile) : 0;
    int entries = 0;
    int z = q.z0;
    if (q.rowBefore)
    {
        // The row before the query: each entry tested.
        const int begin = starts[row + (q.columnBefore ? kFirstWide : kFirstNarrow)], end = starts[row + 2 * span];
        entries = end - begin + (kLaterTiles ? starts[later + span] - starts[later] : 0);
        if (entries > maxIds)
            return -1;
        test(begin, end);
        if (kLaterTiles)
            test(starts[later], starts[later + span]);
        ++z;
        row += rowSlots;
        later += rowSlots;
    }
    // A row inside the query lists its first tiles, from the column before it the wide ones, on
    // whole, a block at a time where the output has a block's room past them: the first block
    // whatever the run's length, so a short run costs no branch, and what a block copies past
    // the run is overwritten by the next. Its later tiles are tested.
    const int firstTiles = q.columnBefore ? kFirstWide : kFirstNarrow;
    for (; z <= q.z1; ++z, row += rowSlots, later += rowSlots)
    {
        const int begin = starts[row + firstTiles], end = starts[row + 2 * span];
        const int length = end - begin;
        entries += length + (kLaterTiles ? starts[later + span] - starts[later] : 0);
        if (entries > maxIds)
            return -1;
        const unsigned short* from = packed + begin;
        if (entries + kCopyBlock <= maxIds)
        {
            std::memcpy(out, from, sizeof(unsigned short) * kCopyBlock);
            for (int i = kCopyBlock; i < length; i += kCopyBlock)
                std::memcpy(out + i, from + i, sizeof(unsigned short) * kCopyBlock);
        }
        else
        {
            for (int i = 0; i < length; ++i)
                out[i] = from[i];
        }
        out += length;
        if (kLaterTiles)
            test(starts[later], starts[later + span]);
    }
    return int(out - ids);
}

int dtProximityGrid::queryItems(const float* bounds, unsigned short* ids, int maxIds) const
{
    QueryCells q;
    if (m_BucketsSize == 0 || maxIds <= 0 || !queryCells(bounds, q))
        return 0;
    // Where the output holds every entry read nothing can be cut, and the rows list each item at
    // one tile with no record of those given. Only a query that may be cut reads the nearest
    // cells first.
    if (m_Layout == kPackedCells)
    {
        const int listed = m_LaterTiles ? listPackedRows<true>(q, ids, maxIds) : listPackedRows<false>(q, ids, maxIds);
        if (listed >= 0)
            return listed;
    }
    else if (countEntries(q) <= maxIds)
    {
        return appendRead(q, ids);
    }
    return spiralCells(q, ids, maxIds);
}

int dtProximityGrid::spiralCells(const QueryCells& q, unsigned short* ids, int maxIds) const
{
    int count = 0;
    const int firstX = q.firstX, firstZ = q.firstZ;
    auto append = [&](unsigned short id, const Tile& tile)
    {
        if (lists(tile, firstX, firstZ))
            ids[count++] = id;
        return count < maxIds;
    };
    // Spiral out from the centre cell so nearer cells fill the output first.
    int side = (q.x1 - q.x0 + 1) > (q.z1 - q.z0 + 1) ? (q.x1 - q.x0 + 1) : (q.z1 - q.z0 + 1);
    side |= 1;
    const int cx = (q.x0 + q.x1) / 2, cz = (q.z0 + q.z1) / 2;
    int x = 0, z = 0, dx = 0, dz = -1;
    for (int step = 0; step < side * side && count < maxIds; ++step)
    {
        const int cellX = cx + x, cellZ = cz + z;
        if (cellX >= q.x0 && cellX <= q.x1 && cellZ >= q.z0 && cellZ <= q.z1)
        {
            for (int place = 0; place < kEntryPlaces; ++place)
                if (!visitPlace(cellX, cellZ, place, append))
                    break;
        }
        if (x == z || (x < 0 && x == -z) || (x > 0 && x == 1 - z))
        {
            const int turned = -dz;
            dz = dx;
            dx = turned;
        }
        x += dx;
        z += dz;
    }
    return count;
}

int dtProximityGrid::getItemCountAt(int x, int z) const
{
    if (m_BucketsSize == 0)
        return 0;
    // Each item covering the cell has one tile over it, starting at most a tile's side before it.
    int count = 0;
    for (int tileZ = z - (kTileCells - 1); tileZ <= z; ++tileZ)
        for (int tileX = x - (kTileCells - 1); tileX <= x; ++tileX)
            for (unsigned short i = m_Buckets[bucketOf(tileX, tileZ)]; i != kEmpty; i = m_Pool[i].next)
            {
                const Item& item = m_Pool[i];
                count += item.x == tileX && item.z == tileZ && item.tile.highX >= x && item.tile.highZ >= z ? 1 : 0;
            }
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
