#pragma once

// A spatial hash of rectangles in the x-z plane, rebuilt every frame to find an agent's
// neighbours. Items link by 16-bit indices.
class dtProximityGrid
{
public:
    dtProximityGrid();
    ~dtProximityGrid();
    dtProximityGrid(const dtProximityGrid&) = delete;
    dtProximityGrid& operator=(const dtProximityGrid&) = delete;

    bool init(int maxItems);
    void clear();
    void resetCellSize(float cellX, float cellZ);
    // bounds: min x, min z, max x, max z.
    void addItem(unsigned short id, const float* bounds);
    // Lays the items out cell by cell, in the order their chains give them, so the queries that
    // follow read each cell's entries from consecutive memory in place of following links over
    // the pool: in a table of every cell of the bounds, row by row, where it takes no more than
    // the buckets' room or 32,768 cells, else bucket by bucket. Adding an item returns the grid to
    // its chains until packed again.
    void packItems();
    // The ids of the items sharing a cell with bounds, each item once and at most maxIds of them.
    // When every entry of the cells read fits the output they come row by row; when they may
    // not, the cells are read from the centre outwards so the nearest fill the output first, and
    // of two such outputs the smaller keeps the first ids of the larger.
    int queryItems(const float* bounds, unsigned short* ids, int maxIds) const;
    // How many items cover the cell.
    int getItemCountAt(int x, int z) const;
    void getCellSize(float* size) const;
    const int* getBounds() const { return m_Bounds; }

    // Ids a query copies at a time where its output has room past the items it lists.
    static const int kCopyBlock = 8;
    // The most cells a side of the tiles an item is kept as: an item as wide as the crowd's cells
    // spans two of them a side, and so is a single entry.
    static const int kTileCells = 2;

private:
    // A tile lists its item to a query whose first cell lies, along each axis, between its low
    // and its high: its high is its last cell, its low its first cell, or no limit where it is its
    // item's first tile along that axis. So a query lists an item at one tile only: the one
    // holding the query's first cell, or the item's first where the item starts inside the
    // query. A query reads its own cells and the column and row before them, where the tiles
    // reaching into it start.
    struct Tile
    {
        short lowX, lowZ, highX, highZ;
    };
    // A cell keeps apart its items' first tiles along both axes, by whether they span one column
    // or two, and their later tiles: each row of a query lists with no test its first tiles
    // inside the query, and of those in the column before it the two columns wide. Packed, a row
    // keeps each cell's first tiles, the narrow ones before the wide, and then every cell's later
    // tiles, so the first tiles a row lists are one run, copied whole.
    enum EntryPlace
    {
        kFirstNarrow,
        kFirstWide,
        kLaterTile,
        kEntryPlaces
    };
    struct Item
    {
        unsigned short id;
        unsigned short next;
        short x, z; // the tile's first cell
        Tile tile;
    };
    struct PackedCell
    {
        short x, z;
    };
    enum Layout
    {
        kChains,
        kPackedBuckets,
        kPackedCells
    };
    // The cells a query reads, clamped to the bounds, and its first cell, which the tiles read
    // are tested against.
    struct QueryCells
    {
        int firstX, firstZ;
        int x0, z0, x1, z1;
        bool columnBefore, rowBefore; // whether x0 and z0 lie before the query's first cell
    };
    static EntryPlace placeOf(const Item& item);
    static bool lists(const Tile& tile, int firstX, int firstZ)
    {
        return (tile.lowX <= firstX) & (firstX <= tile.highX) & (tile.lowZ <= firstZ) & (firstZ <= tile.highZ);
    }
    int bucketOf(int x, int z) const;
    // False where the pool is full.
    bool addTile(unsigned short id, int x, int z, const Tile& tile);
    // The bytes of m_PackedStarts for a room of slots.
    static int startsBytes(int slots);
    // Where the entries of a cell at a place start in m_PackedStarts when packed by cell: rows of
    // the bounds, in each the columns' first tiles, two places a column, then their later tiles
    // where the grid has any.
    int tableSlot(int x, int z, int place) const
    {
        const int row = (z - m_Bounds[1]) * m_RowSlots;
        const int column = x - m_Bounds[0];
        return place == kLaterTile ? row + 2 * m_CellsWide + column : row + 2 * column + place;
    }
    // Whether the bounds' cells fit a table of cells, growing its room where that is all they lack.
    bool fitsCellTable();
    // False where the query shares no cell with the bounds.
    bool queryCells(const float* bounds, QueryCells& q) const;
    // visit(id, tile) for each entry of the cell at the place, until it returns false; false then.
    template<typename Visit>
    bool visitPlace(int x, int z, int place, Visit& visit) const;
    // visit(id, tile) for each entry the query reads, row by row: a row's first tiles cell by
    // cell, then its later tiles. It reads no first tile that cannot reach the query.
    template<typename Visit>
    void forEachRead(const QueryCells& q, Visit& visit) const;
    // How many entries the cells read hold: the most a query of them can list.
    int countEntries(const QueryCells& q) const;
    // Every item the query lists, in the order of forEachRead. The output must have room for
    // every entry read.
    int appendRead(const QueryCells& q, unsigned short* ids) const;
    // The same from the table of cells, or -1 where the entries read pass maxIds. Without later
    // tiles in the grid their runs are not read.
    template<bool kLaterTiles>
    int listPackedRows(const QueryCells& q, unsigned short* ids, int maxIds) const;
    // The cells read from their centre outwards, so nearer cells fill the output first.
    int spiralCells(const QueryCells& q, unsigned short* ids, int maxIds) const;
    void release();

    float m_InvCellX;
    float m_InvCellZ;
    Item* m_Pool;
    int m_PoolHead;
    int m_PoolSize;
    unsigned short* m_Buckets;
    int m_BucketsSize;
    unsigned short* m_PackedIds; // the pool's room and kCopyBlock more, read past a run's end
    Tile* m_PackedTiles; // beside m_PackedIds, entry by entry
    PackedCell* m_PackedCells; // beside m_PackedIds, entry by entry, when packed by bucket
    unsigned short* m_PackedStarts; // m_StartsSize + 1 offsets into m_PackedIds
    int m_StartsSize; // at least kEntryPlaces * m_BucketsSize
    int m_CellsWide;
    int m_RowSlots; // the slots of a row of the table of cells
    bool m_LaterTiles; // whether any item added since the grid was cleared is more than one tile
    Layout m_Layout;
    int m_Bounds[4];
};

// The side of a cell for items whose extents along an axis sum to extentSum: their mean extent,
// so an item spans about two cells a side, and at least a metre; 1 with no items.
float dtProximityCellSize(float extentSum, int itemCount);

dtProximityGrid* dtAllocProximityGrid();
void dtFreeProximityGrid(dtProximityGrid* grid);
