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
    // follow read each cell's items from consecutive memory in place of following links over the
    // pool: in a table of every cell of the bounds, row by row, where it takes no more than the
    // buckets' room or 32,768 cells, else bucket by bucket. Adding an item returns the grid to its
    // chains until packed again.
    void packItems();
    // The ids of the items sharing a cell with bounds, each item once and at most maxIds of them.
    // When every entry of the query's cells fits the output they come row by row; when they may
    // not, the cells are read from the centre outwards so the nearest fill the output first.
    int queryItems(const float* bounds, unsigned short* ids, int maxIds) const;
    int getItemCountAt(int x, int z) const;
    void getCellSize(float* size) const;
    const int* getBounds() const { return m_Bounds; }

    // Ids a query copies at a time where its output has room past the items it lists.
    static const int kCopyBlock = 8;

private:
    // Where an entry lies among its item's cells. A query reading its cells row by row lists an
    // item once, at the first column and the first row the two share, with no record of the ids
    // given: an entry on its item's first cell wherever the query meets it, one on the item's
    // first row only in the query's first column, one on its first column only in the query's
    // first row, and one inside only in the query's first cell. Packed, a row of cells keeps its
    // entries place by place, so each of these is one run of the row.
    enum EntryPlace
    {
        kOnFirstCell,
        kOnFirstRow,
        kOnFirstColumn,
        kInside,
        kEntryPlaces
    };
    struct Item
    {
        unsigned short id;
        unsigned short next;
        short x, z;
        unsigned short place; // EntryPlace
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
    int bucketOf(int x, int z) const;
    // The bytes of m_PackedStarts with m_CellStarts after it, for a room of slots.
    static int startsBytes(int slots);
    // Where a cell's entries start in m_CellStarts when packed by cell.
    int cellOf(int x, int z) const { return (z - m_Bounds[1]) * m_CellsWide + (x - m_Bounds[0]); }
    // Where the entries of a cell at a place start in m_PackedStarts when packed by cell: rows of
    // the bounds, in each the places, in each the columns.
    int tableSlot(int x, int z, int place) const
    {
        return ((z - m_Bounds[1]) * kEntryPlaces + place) * m_CellsWide + (x - m_Bounds[0]);
    }
    // Whether the bounds' cells fit a table of cells, growing its room where that is all they lack.
    bool fitsCellTable();
    // visit(id) for each entry of the cell at the place, until it returns false; false then.
    template<typename Visit>
    bool visitPlace(int x, int z, int place, Visit& visit) const;
    // visit(id) for each entry of the cell, place by place, until it returns false.
    template<typename Visit>
    void visitCell(int x, int z, Visit& visit) const;
    // given(id, ids, count) says whether an item of the cell is new to the output.
    template<typename Given>
    void appendCell(int x, int z, unsigned short* ids, int& count, int maxIds, Given& given) const;
    // run(begin, end) for each run of packed entries a query of the range lists, in its order.
    template<typename Run>
    void forEachListedRun(int x0, int z0, int x1, int z1, Run& run) const;
    // visit(id) for each entry a query of the range lists, in the order of forEachListedRun.
    template<typename Visit>
    void forEachListed(int x0, int z0, int x1, int z1, Visit& visit) const;
    // How many entries the cells of the range hold: the most a query of them can list.
    int countEntries(int x0, int z0, int x1, int z1) const;
    // Every item of the range, row by row. The output must have room for all of them, and for
    // kCopyBlock ids more where inBlocks.
    int appendListed(int x0, int z0, int x1, int z1, unsigned short* ids, bool inBlocks) const;
    // The cells of the range from its centre outwards, so nearer cells fill the output first.
    template<typename Given>
    void spiralCells(int x0, int z0, int x1, int z1, unsigned short* ids, int& count, int maxIds, Given& given) const;
    void release();

    float m_InvCellX;
    float m_InvCellZ;
    Item* m_Pool;
    int m_PoolHead;
    int m_PoolSize;
    unsigned short* m_Buckets;
    int m_BucketsSize;
    unsigned short* m_PackedIds; // the pool's room and kCopyBlock more, read past a run's end
    PackedCell* m_PackedCells; // beside m_PackedIds, entry by entry, when packed by bucket
    unsigned short* m_PackedStarts; // m_StartsSize + 1 offsets into m_PackedIds
    unsigned short* m_CellStarts; // after m_PackedStarts: m_StartsSize / kEntryPlaces + 1 offsets
    int m_StartsSize; // at least kEntryPlaces * m_BucketsSize
    int m_CellsWide;
    int m_MaxId; // the largest id added since the grid was cleared, -1 for none
    Layout m_Layout;
    int m_Bounds[4];
};

// The side of a cell for items whose extents along an axis sum to extentSum: their mean extent,
// so an item spans about two cells a side, and at least a metre; 1 with no items.
float dtProximityCellSize(float extentSum, int itemCount);

dtProximityGrid* dtAllocProximityGrid();
void dtFreeProximityGrid(dtProximityGrid* grid);
