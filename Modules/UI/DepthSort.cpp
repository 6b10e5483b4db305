#include "Modules/UI/DepthSort.h"

#include <algorithm>
#include <climits>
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

// The cell size the sort uses: at least 1 and at least the caller's, grown until no element
// spans more than kMaxCellsPerAxis cells; 0 when the elements share one cell (non-finite boxes, or
// coordinates too far out for the grid). Larger cells change only how many entries a cell holds,
// never a depth.
int ChooseCellSize(const RenderableUIInstruction* instructions, int count, int cellSize)
{
    double size = std::max(cellSize, 1);
    double span = 0.0;
    double reach = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const RenderableUIInstruction& instruction = instructions[i];
        if (!instruction.flat || instruction.nestedCanvas)
            continue;
        const Vector4f& box = instruction.lowerBox;
        if (!IsFiniteBox(box))
            return 0;
        span = std::max(span, std::max(-double(box.z) - box.x, -double(box.w) - box.y));
        reach = std::max(reach,
            std::max(std::max(std::fabs(double(box.x)), std::fabs(double(box.y))),
                std::max(std::fabs(double(box.z)), std::fabs(double(box.w)))));
    }
    size = std::max(size, std::ceil(span / kMaxCellsPerAxis));
    if (size > 2147483647.0 || reach / size > kMaxCellCoordinate)
        return 0;
    return static_cast<int>(size);
}
// The cells the depth-sortable instructions cover, as one array when there are few enough.
void UseDenseCellsFor(DepthSortGrid& grid, const RenderableUIInstruction* instructions, int count, int cellSize)
{
    const float reciprocal = 1.0f / static_cast<float>(cellSize);
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int i = 0; i < count; ++i)
    {
        const RenderableUIInstruction& instruction = instructions[i];
        if (!instruction.flat || instruction.nestedCanvas)
            continue;
        const Vector4f& box = instruction.lowerBox;
        x0 = std::min(x0, static_cast<int32_t>(std::floor(box.x * reciprocal)));
        y0 = std::min(y0, static_cast<int32_t>(std::floor(box.y * reciprocal)));
        x1 = std::max(x1, -static_cast<int32_t>(std::floor(box.z * reciprocal)));
        y1 = std::max(y1, -static_cast<int32_t>(std::floor(box.w * reciprocal)));
    }
    if (x1 <= x0 || y1 <= y0 || (int64_t(x1) - x0) * (int64_t(y1) - y0) > kMaxDenseCells)
        return;
    grid.UseDenseCells(x0, y0, x1 - x0, y1 - y0);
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
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const Vector4f& lower = boxes[i].lower;
        const Vector4f& upper = instruction.upperBox;
        // One branch for all four lanes: most entries of a cell do not overlap.
        if (!((upper.x > lower.x) & (upper.y > lower.y) & (upper.z > lower.z) & (upper.w > lower.w)))
            continue;
        const DepthSortEntry& entry = entries[i];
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

int DepthSortGrid::AddAndGetDepthFor(
    const RenderableUIInstruction& instruction, const RenderableUIInstruction* instructions, int cellSize)
{
    int32_t x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    if (cellSize > 0)
    {
        const float reciprocal = 1.0f / static_cast<float>(cellSize);
        x0 = static_cast<int32_t>(std::floor(instruction.lowerBox.x * reciprocal));
        x1 = -static_cast<int32_t>(std::floor(instruction.lowerBox.z * reciprocal));
        y0 = static_cast<int32_t>(std::floor(instruction.lowerBox.y * reciprocal));
        y1 = -static_cast<int32_t>(std::floor(instruction.lowerBox.w * reciprocal));
    }
    // Each covered cell is looked up once; the sort's cell size keeps an element within 65 cells
    // along either axis, so most elements cover a handful.
    m_Covered.resize_uninitialized(0);
    int depth = 0;
    for (int32_t x = x0; x < x1; ++x)
        for (int32_t y = y0; y < y1; ++y)
        {
            DepthSortLayer& layer = LayerAt(x, y);
            m_Covered.push_back(&layer);
            depth = std::max(depth, layer.GetDepthFor(instruction, instructions));
        }
    const DepthSortEntry entry = MakeEntry(instruction, depth);
    const VectorizedBox box = { instruction.lowerBox, instruction.upperBox };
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

DepthSortLayer& DepthSortGrid::LayerAt(int32_t x, int32_t y)
{
    const int64_t dx = int64_t(x) - m_DenseX0;
    const int64_t dy = int64_t(y) - m_DenseY0;
    if (dx < 0 || dy < 0 || dx >= m_DenseWidth || dy >= m_DenseHeight)
        return cells[std::make_pair(x, y)];
    const uint32_t index = static_cast<uint32_t>(dx * m_DenseHeight + dy);
    DepthSortLayer& layer = m_Dense[index];
    if (layer.entries.empty())
        m_TouchedDense.push_back(index);
    return layer;
}

void SortForBatching(
    const RenderableUIInstruction* instructions, int count, RenderableUIInstruction* sorted, int cellSize)
{
    if (count <= 0)
        return;
    dynamic_array<DepthSortEntry> entries(kMemTempAlloc);
    entries.reserve(static_cast<unsigned>(count));
    const int gridCellSize = ChooseCellSize(instructions, count, cellSize);
    DepthSortGrid grid;
    if (gridCellSize > 0)
        UseDenseCellsFor(grid, instructions, count, gridCellSize);
    int highest = 0;
    bool afterBarrier = false;
    for (int i = 0; i < count; ++i)
    {
        const RenderableUIInstruction& instruction = instructions[i];
        if (instruction.flat && !instruction.nestedCanvas)
        {
            if (afterBarrier)
            {
                ++highest;
                grid.Clear(highest);
                afterBarrier = false;
            }
            const int depth = grid.AddAndGetDepthFor(instruction, instructions, gridCellSize);
            entries.push_back(MakeEntry(instruction, depth));
            highest = std::max(highest, depth);
        }
        else
        {
            ++highest;
            DepthSortEntry entry = MakeEntry(instruction, highest);
            entry.material = 0;
            entry.texture = 0;
            entries.push_back(entry);
            afterBarrier = true;
        }
    }
    std::sort(entries.begin(), entries.end());
    for (int i = 0; i < count; ++i)
        sorted[i] = instructions[entries[static_cast<size_t>(i)].index];
}
} // namespace UI
