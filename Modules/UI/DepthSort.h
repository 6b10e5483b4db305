#pragma once

#include "Modules/UI/UIInstruction.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace UI
{
// One instruction's place in the depth sort; the texture fields ride along unused for ordering.
struct DepthSortEntry
{
    int32_t index;
    int32_t depth;
    int32_t material;
    uint32_t texture;
    float texelSizeX;
    float texelSizeY;
    float textureWidth;
    float textureHeight;
};

// An instruction's lower box followed by its upper box.
struct VectorizedBox
{
    Vector4f lower;
    Vector4f upper;
};

// By depth, then material (signed), texture (unsigned) and index: a total order, since indices
// are unique.
bool operator<(const DepthSortEntry& a, const DepthSortEntry& b);

// An entry's place in that order as two words compared high word first: the sort moves and
// compares 16 bytes instead of walking four fields.
struct DepthSortKey
{
    uint64_t high;
    uint64_t low;
};
DepthSortKey MakeDepthSortKey(const DepthSortEntry& entry);
inline bool operator<(const DepthSortKey& a, const DepthSortKey& b)
{
    return a.high < b.high || (a.high == b.high && a.low < b.low);
}
// The index an entry's key was made from.
int32_t DepthSortKeyIndex(const DepthSortKey& key);

// One cell of the grid: the entries recorded in it and their boxes, element for element.
struct DepthSortLayer
{
    dynamic_array<DepthSortEntry> entries { kMemTempAlloc };
    dynamic_array<VectorizedBox> boxes { kMemTempAlloc };

    // The depth the instruction would take in this cell alone: one above the highest depth it
    // overlaps, or that depth itself when it can batch with every entry there.
    int GetDepthFor(const RenderableUIInstruction& instruction, const RenderableUIInstruction* instructions) const;
};

// Cells of the canvas plane, each holding the instructions that cover it.
struct DepthSortGrid
{
    std::map<std::pair<int32_t, int32_t>, DepthSortLayer> cells;
    int32_t baseDepth = 0;

    // The instruction's depth over the cells it covers; records it in each of them. A cell size of
    // 0 puts every instruction in one cell.
    int AddAndGetDepthFor(
        const RenderableUIInstruction& instruction, const RenderableUIInstruction* instructions, int cellSize);
    void Clear(int base);
    // Cells from (x0, y0) on, width by height of them, live in one array instead of the map: every
    // cell the sort will touch, when there are few enough.
    void UseDenseCells(int32_t x0, int32_t y0, int32_t width, int32_t height);
    // Gives every dense cell room for as many records as capacities says, element for element,
    // carved from one block: the cells then fill without growing. A cell that gets more grows on its own.
    void ReserveDenseCells(const uint32_t* capacities);
    DepthSortLayer& LayerAt(int32_t x, int32_t y);

private:
    DepthSortLayer& CellAt(int32_t x, int32_t y);
    DepthSortLayer& SparseCellAt(int32_t x, int32_t y);

    // The cells of the instruction being added.
    dynamic_array<DepthSortLayer*> m_Covered { kMemTempAlloc };
    std::vector<DepthSortLayer> m_Dense;
    dynamic_array<uint32_t> m_TouchedDense { kMemTempAlloc };
    // The block the dense cells' records live in.
    dynamic_array<DepthSortEntry> m_EntryBlock { kMemTempAlloc };
    dynamic_array<VectorizedBox> m_BoxBlock { kMemTempAlloc };
    int32_t m_DenseX0 = 0, m_DenseY0 = 0, m_DenseWidth = 0, m_DenseHeight = 0;
};

// b cannot share a batch with a.
bool BreaksBatch(const RenderableUIInstruction& a, const RenderableUIInstruction& b);
// Two clip rects (x, y, width, height) that do not clip alike.
bool ClipRectsDiffer(const Vector4f& a, const Vector4f& b);

// Writes the instructions, each copied whole, into sorted in an order that groups material and
// texture while keeping every overlapping pair that cannot batch in hierarchy order. A cell size
// below 1 counts as 1; non-finite boxes share one cell, so the sort still ends and keeps the order.
void SortForBatching(
    const RenderableUIInstruction* instructions, int count, RenderableUIInstruction* sorted, int cellSize);
} // namespace UI
