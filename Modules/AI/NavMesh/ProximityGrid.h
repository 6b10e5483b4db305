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
    // pool: in a table of every cell of the bounds where it takes no more than the buckets' room or
    // 65,536 cells, else bucket by bucket. Adding an item returns the grid to its chains until
    // packed again.
    void packItems();
    // The ids of the items sharing a cell with bounds, each item once and at most maxIds of them.
    // When every entry of the query's cells fits the output they come row by row; when they may
    // not, the cells are read from the centre outwards so the nearest fill the output first.
    int queryItems(const float* bounds, unsigned short* ids, int maxIds) const;
    int getItemCountAt(int x, int z) const;
    void getCellSize(float* size) const;
    const int* getBounds() const { return m_Bounds; }

private:
    // Which edges of its item's cells an entry lies on: a query reading its cells row by row
    // lists an item at the entry in the first column and the first row the two share, with no
    // record of the ids already given.
    enum FirstCell
    {
        kFirstColumn = 1,
        kFirstRow = 2
    };
    struct Item
    {
        unsigned short id;
        unsigned short next;
        short x, z;
        unsigned short first; // FirstCell bits
    };
    // A packed entry as the row-by-row query reads it, kept small so the rows of a query stay in
    // the nearest cache; where it lies is kept beside it in m_PackedPlaces.
    struct PackedItem
    {
        unsigned short id;
        // A query's row lists the entry where its first column is at or past listFrom: the
        // lowest column on the item's first column, the entry's own column elsewhere, and past
        // every column in the rows after the query's first unless on the item's first row.
        // [0] for the query's first row, [1] for the rows after it.
        short listFrom[2];
    };
    struct PackedPlace
    {
        short x, z;
        unsigned short first; // FirstCell bits
    };
    enum Layout
    {
        kChains,
        kPackedBuckets,
        kPackedCells
    };
    int bucketOf(int x, int z) const;
    // Where a cell's items start in m_PackedStarts when packed by cell.
    int cellOf(int x, int z) const { return (z - m_Bounds[1]) * m_CellsWide + (x - m_Bounds[0]); }
    // Whether the bounds' cells fit a table of cells, growing its room where that is all they lack.
    bool fitsCellTable();
    // visit(id, first) for each entry of the cell, until it returns false.
    template<typename Visit>
    void visitCell(int x, int z, Visit& visit) const;
    // given(id, ids, count) says whether an item of the cell is new to the output.
    template<typename Given>
    void appendCell(int x, int z, unsigned short* ids, int& count, int maxIds, Given& given) const;
    // How many entries the cells of the range hold: the most a query of them can list.
    int countEntries(int x0, int z0, int x1, int z1) const;
    // Every item of the range, row by row; the output must have room for all of the range's entries.
    int appendRows(int x0, int z0, int x1, int z1, unsigned short* ids) const;
    // The entries [begin, end) of a row of the range from column x0 that list their items,
    // written without a branch an entry; later is 1 past the range's first row.
    static int appendFirstCells(const PackedItem* begin, const PackedItem* end, int x0, int later, unsigned short* ids);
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
    PackedItem* m_Packed;
    PackedPlace* m_PackedPlaces; // beside m_Packed, entry by entry
    unsigned short* m_PackedStarts; // m_StartsSize + 1 offsets into m_Packed
    int m_StartsSize; // at least m_BucketsSize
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
