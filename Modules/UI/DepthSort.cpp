#include "Modules/UI/DepthSort.h"

#include "Runtime/Core/Math/Simd/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace UI
{
namespace
{
// Two clip rects closer than this in every component clip alike.
const float kClipRectTolerance = 0.000001f;

DepthSortEntry MakeEntry(const RenderableUIInstruction& instruction, int depth)
{
    return DepthSortEntry { instruction.index, depth, instruction.material, instruction.textureID,
        instruction.texelSizeX, instruction.texelSizeY, instruction.textureWidth, instruction.textureHeight };
}

bool IsFiniteBox(const Vector4f& box)
{
    return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.z) && std::isfinite(box.w);
}

// An element spans at most this many cells along either axis: a cell size far below the elements'
// sizes would otherwise cost a walk over millions of cells.
const double kMaxCellsPerAxis = 64.0;
// Grids of at most this many cells are one array rather than a map.
const int64_t kMaxDenseCells = 16384;
// Cell coordinates stay well inside int32.
const double kMaxCellCoordinate = 1073741824.0;

bool IsDepthSortable(const RenderableUIInstruction& instruction)
{
    return instruction.flat && !instruction.nestedCanvas;
}

// The cells a lower box covers: x from x0 up to x1, y from y0 up to y1. A cell size of 0 means the
// one cell (0, 0).
struct CellRange
{
    int32_t x0 = 0, x1 = 1, y0 = 0, y1 = 1;
};

// The floor of a finite value well inside int32, as an int32: the grid keeps its coordinates there,
// and this costs a conversion and a compare instead of a library call.
inline int32_t FloorToCell(float value)
{
    const int32_t truncated = static_cast<int32_t>(value);
    return truncated - (value < static_cast<float>(truncated) ? 1 : 0);
}

inline CellRange CoveredCells(const Vector4f& lowerBox, int cellSize)
{
    CellRange range;
    if (cellSize > 0)
    {
        const float reciprocal = 1.0f / static_cast<float>(cellSize);
        range.x0 = FloorToCell(lowerBox.x * reciprocal);
        range.x1 = -FloorToCell(lowerBox.z * reciprocal);
        range.y0 = FloorToCell(lowerBox.y * reciprocal);
        range.y1 = -FloorToCell(lowerBox.w * reciprocal);
    }
    return range;
}

// What one walk over the depth-sortable instructions finds: the widest element and the farthest
// coordinate, which choose the cell size, and the lowest value of each lower-box lane, which bounds
// the cells. Scaling by a positive reciprocal and flooring keep the order of values, so the lowest
// lane gives the lowest cell.
struct SortableExtent
{
    bool any = false;
    bool finite = true;
    double span = 0.0;
    double reach = 0.0;
    Vector4f lowest = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
};

SortableExtent MeasureSortable(const RenderableUIInstruction* instructions, int count)
{
    SortableExtent extent;
    for (int i = 0; i < count; ++i)
    {
        const RenderableUIInstruction& instruction = instructions[i];
        if (!IsDepthSortable(instruction))
            continue;
        const Vector4f& box = instruction.lowerBox;
        if (!IsFiniteBox(box))
        {
            extent.finite = false;
            return extent;
        }
        extent.span = std::max(extent.span, std::max(-double(box.z) - box.x, -double(box.w) - box.y));
        extent.reach = std::max(extent.reach,
            std::max(std::max(std::fabs(double(box.x)), std::fabs(double(box.y))),
                std::max(std::fabs(double(box.z)), std::fabs(double(box.w)))));
        if (!extent.any)
            extent.lowest = box;
        else
            extent.lowest = Vector4f(std::min(extent.lowest.x, box.x), std::min(extent.lowest.y, box.y),
                std::min(extent.lowest.z, box.z), std::min(extent.lowest.w, box.w));
        extent.any = true;
    }
    return extent;
}

// The cell size the sort uses: at least 1 and at least the caller's, grown until no element
// spans more than kMaxCellsPerAxis cells; 0 when the elements share one cell (non-finite boxes, or
// coordinates too far out for the grid). Larger cells change only how many entries a cell holds,
// never a depth.
int ChooseCellSize(const SortableExtent& extent, int cellSize)
{
    if (!extent.finite)
        return 0;
    double size = std::max(cellSize, 1);
    size = std::max(size, std::ceil(extent.span / kMaxCellsPerAxis));
    if (size > 2147483647.0 || extent.reach / size > kMaxCellCoordinate)
        return 0;
    return static_cast<int>(size);
}

// The cells the depth-sortable instructions cover, as one array when there are few enough, each
// with room for every instruction that covers it.
void UseDenseCellsFor(DepthSortGrid& grid, const SortableExtent& extent, const RenderableUIInstruction* instructions,
    int count, int cellSize)
{
    if (!extent.any)
        return;
    const CellRange bounds = CoveredCells(extent.lowest, cellSize);
    const int32_t x0 = bounds.x0, y0 = bounds.y0, x1 = bounds.x1, y1 = bounds.y1;
    if (x1 <= x0 || y1 <= y0 || (int64_t(x1) - x0) * (int64_t(y1) - y0) > kMaxDenseCells)
        return;
    const int32_t width = x1 - x0, height = y1 - y0;
    grid.UseDenseCells(x0, y0, width, height);
    dynamic_array<uint32_t> capacities(static_cast<size_t>(width) * static_cast<size_t>(height), 0u, kMemTempAlloc);
    if (capacities.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    for (int i = 0; i < count; ++i)
    {
        if (!IsDepthSortable(instructions[i]))
            continue;
        const CellRange range = CoveredCells(instructions[i].lowerBox, cellSize);
        for (int32_t x = range.x0; x < range.x1; ++x)
            for (int32_t y = range.y0; y < range.y1; ++y)
                ++capacities[static_cast<size_t>(x - x0) * static_cast<size_t>(height) + static_cast<size_t>(y - y0)];
    }
    grid.ReserveDenseCells(capacities.data());
}
} // namespace

bool operator<(const DepthSortEntry& a, const DepthSortEntry& b)
{
    if (a.depth != b.depth)
        return a.depth < b.depth;
    if (a.material != b.material)
        return a.material < b.material;
    if (a.texture != b.texture)
        return a.texture < b.texture;
    return a.index < b.index;
}

DepthSortKey MakeDepthSortKey(const DepthSortEntry& entry)
{
    // Flipping the sign bit orders signed values as unsigned ones.
    const uint32_t kSign = 0x80000000u;
    DepthSortKey key;
    key.high = (uint64_t(uint32_t(entry.depth) ^ kSign) << 32) | (uint32_t(entry.material) ^ kSign);
    key.low = (uint64_t(entry.texture) << 32) | (uint32_t(entry.index) ^ kSign);
    return key;
}

int32_t DepthSortKeyIndex(const DepthSortKey& key)
{
    return static_cast<int32_t>(static_cast<uint32_t>(key.low) ^ 0x80000000u);
}

bool ClipRectsDiffer(const Vector4f& a, const Vector4f& b)
{
    return std::fabs(a.x - b.x) > kClipRectTolerance || std::fabs(a.y - b.y) > kClipRectTolerance
        || std::fabs(a.z - b.z) > kClipRectTolerance || std::fabs(a.w - b.w) > kClipRectTolerance;
}

bool BreaksBatch(const RenderableUIInstruction& a, const RenderableUIInstruction& b)
{
    if (&a == &b)
        return false;
    if (!b.flat || b.nestedCanvas || a.material != b.material)
        return true;
    if (a.rectClipping != b.rectClipping || a.textureID != b.textureID || a.alphaTexture != b.alphaTexture)
        return true;
    if (!a.rectClipping)
        return false;
    return ClipRectsDiffer(a.clipRect, b.clipRect);
}

int DepthSortLayer::GetDepthFor(
    const RenderableUIInstruction& instruction, const RenderableUIInstruction* instructions) const
{
    int best = -1;
    // Entries at the best depth: the first one, and whether any of them breaks the batch.
    bool any = false;
    bool breaks = false;
    const math::lanes::Register upper = math::lanes::load(instruction.upperBox.GetPtr());
    const VectorizedBox* const firstBox = boxes.data();
    const VectorizedBox* const lastBox = firstBox + entries.size();
    for (const VectorizedBox* box = firstBox; box != lastBox; ++box)
    {
        // One four-lane comparison and one branch: most entries of a cell do not overlap.
        if (!math::lanes::allSet(math::lanes::greater(upper, math::lanes::load(box->lower.GetPtr()))))
            continue;
        const DepthSortEntry& entry = entries[static_cast<size_t>(box - firstBox)];
        if (entry.depth < best)
            continue;
        if (entry.depth > best)
        {
            best = entry.depth;
            breaks = false;
        }
        // One breaking entry at the best depth settles it; the entry's own material and texture
        // answer most cases without reading its instruction.
        if (!breaks)
            breaks = entry.material != instruction.material || entry.texture != instruction.textureID
                || BreaksBatch(instructions[entry.index], instruction);
        any = true;
    }
    if (!any || breaks)
        return best + 1;
    return best;
}

inline DepthSortLayer& DepthSortGrid::CellAt(int32_t x, int32_t y)
{
    const int64_t dx = int64_t(x) - m_DenseX0;
    const int64_t dy = int64_t(y) - m_DenseY0;
    if (dx < 0 || dy < 0 || dx >= m_DenseWidth || dy >= m_DenseHeight)
        return SparseCellAt(x, y);
    const uint32_t index = static_cast<uint32_t>(dx * m_DenseHeight + dy);
    DepthSortLayer& layer = m_Dense[index];
    if (layer.entries.empty())
        m_TouchedDense.push_back(index);
    return layer;
}

DepthSortLayer& DepthSortGrid::SparseCellAt(int32_t x, int32_t y)
{
    return cells[std::make_pair(x, y)];
}

int DepthSortGrid::AddAndGetDepthFor(
    const RenderableUIInstruction& instruction, const RenderableUIInstruction* instructions, int cellSize)
{
    const CellRange range = CoveredCells(instruction.lowerBox, cellSize);
    // Each covered cell is looked up once; the sort's cell size keeps an element within 65 cells
    // along either axis, so most elements cover a handful.
    const VectorizedBox box = { instruction.lowerBox, instruction.upperBox };
    if (range.x1 - range.x0 == 1 && range.y1 - range.y0 == 1)
    {
        // Most elements lie in one cell: no list of covered cells.
        DepthSortLayer& layer = CellAt(range.x0, range.y0);
        const int depth = layer.GetDepthFor(instruction, instructions);
        layer.entries.push_back(MakeEntry(instruction, depth));
        layer.boxes.push_back(box);
        return depth + baseDepth;
    }
    m_Covered.resize_uninitialized(0);
    int depth = 0;
    for (int32_t x = range.x0; x < range.x1; ++x)
        for (int32_t y = range.y0; y < range.y1; ++y)
        {
            DepthSortLayer& layer = CellAt(x, y);
            m_Covered.push_back(&layer);
            depth = std::max(depth, layer.GetDepthFor(instruction, instructions));
        }
    const DepthSortEntry entry = MakeEntry(instruction, depth);
    for (DepthSortLayer* layer : m_Covered)
    {
        layer->entries.push_back(entry);
        layer->boxes.push_back(box);
    }
    return depth + baseDepth;
}

void DepthSortGrid::Clear(int base)
{
    cells.clear();
    for (uint32_t index : m_TouchedDense)
    {
        m_Dense[index].entries.resize_uninitialized(0);
        m_Dense[index].boxes.resize_uninitialized(0);
    }
    m_TouchedDense.resize_uninitialized(0);
    baseDepth = base;
}

void DepthSortGrid::UseDenseCells(int32_t x0, int32_t y0, int32_t width, int32_t height)
{
    m_DenseX0 = x0;
    m_DenseY0 = y0;
    m_DenseWidth = width;
    m_DenseHeight = height;
    m_Dense.assign(static_cast<size_t>(width) * static_cast<size_t>(height), DepthSortLayer());
}

void DepthSortGrid::ReserveDenseCells(const uint32_t* capacities)
{
    size_t total = 0;
    for (size_t i = 0; i < m_Dense.size(); ++i)
        total += capacities[i];
    m_EntryBlock.resize_uninitialized(static_cast<unsigned>(total));
    m_BoxBlock.resize_uninitialized(static_cast<unsigned>(total));
    m_TouchedDense.reserve(static_cast<unsigned>(m_Dense.size()));
    if (m_EntryBlock.size() != total || m_BoxBlock.size() != total)
        return;
    size_t first = 0;
    for (size_t i = 0; i < m_Dense.size(); ++i)
    {
        if (capacities[i] == 0)
            continue;
        DepthSortLayer& layer = m_Dense[i];
        layer.entries.assign_external(m_EntryBlock.data() + first, m_EntryBlock.data() + first + capacities[i]);
        layer.entries.resize_uninitialized(0);
        layer.boxes.assign_external(m_BoxBlock.data() + first, m_BoxBlock.data() + first + capacities[i]);
        layer.boxes.resize_uninitialized(0);
        first += capacities[i];
    }
}

DepthSortLayer& DepthSortGrid::LayerAt(int32_t x, int32_t y)
{
    return CellAt(x, y);
}

void SortForBatching(
    const RenderableUIInstruction* instructions, int count, RenderableUIInstruction* sorted, int cellSize)
{
    if (count <= 0)
        return;
    dynamic_array<DepthSortKey> keys(kMemTempAlloc);
    keys.reserve(static_cast<unsigned>(count));
    const SortableExtent extent = MeasureSortable(instructions, count);
    const int gridCellSize = ChooseCellSize(extent, cellSize);
    DepthSortGrid grid;
    if (gridCellSize > 0)
        UseDenseCellsFor(grid, extent, instructions, count, gridCellSize);
    int highest = 0;
    bool afterBarrier = false;
    for (int i = 0; i < count; ++i)
    {
        const RenderableUIInstruction& instruction = instructions[i];
        if (IsDepthSortable(instruction))
        {
            if (afterBarrier)
            {
                ++highest;
                grid.Clear(highest);
                afterBarrier = false;
            }
            const int depth = grid.AddAndGetDepthFor(instruction, instructions, gridCellSize);
            keys.push_back(MakeDepthSortKey(MakeEntry(instruction, depth)));
            highest = std::max(highest, depth);
        }
        else
        {
            ++highest;
            DepthSortEntry entry = MakeEntry(instruction, highest);
            entry.material = 0;
            entry.texture = 0;
            keys.push_back(MakeDepthSortKey(entry));
            afterBarrier = true;
        }
    }
    std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size(); ++i)
        sorted[i] = instructions[DepthSortKeyIndex(keys[i])];
}
} // namespace UI
