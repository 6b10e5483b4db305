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
    // pool: in a table of every cell of the bounds where it fits the buckets' room, else bucket by
    // bucket. Adding an item returns the grid to its chains until packed again.
    void packItems();
    int queryItems(const float* bounds, unsigned short* ids, int maxIds) const;
    int getItemCountAt(int x, int z) const;
    void getCellSize(float* size) const;
    const int* getBounds() const { return m_Bounds; }

private:
    struct Item
    {
        unsigned short id;
        unsigned short next;
        short x, z;
    };
    struct PackedItem
    {
        unsigned short id;
        short x, z;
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
    bool fitsCellTable() const;
    // given(id, ids, count) says whether an item of the cell is new to the output.
    template<typename Given>
    void appendCell(int x, int z, unsigned short* ids, int& count, int maxIds, Given& given) const;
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
    unsigned short* m_PackedStarts; // m_BucketsSize + 1 offsets into m_Packed
    int m_CellsWide;
    int m_MaxId; // the largest id added since the grid was cleared, -1 for none
    Layout m_Layout;
    int m_Bounds[4];
};

dtProximityGrid* dtAllocProximityGrid();
void dtFreeProximityGrid(dtProximityGrid* grid);
