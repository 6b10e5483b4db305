#include "Modules/UI/DepthSort.h"

#include <algorithm>
#include <cmath>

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
        if (!BoxesOverlap(instruction.upperBox, boxes[i].lower))
            continue;
        const DepthSortEntry& entry = entries[i];
        if (entry.depth < best)
            continue;
        const bool entryBreaks = BreaksBatch(instructions[entry.index], instruction);
        if (entry.depth > best)
        {
            best = entry.depth;
            breaks = entryBreaks;
        }
        else
            breaks = breaks || entryBreaks;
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
    int depth = 0;
    for (int32_t x = x0; x < x1; ++x)
        for (int32_t y = y0; y < y1; ++y)
            depth = std::max(depth, cells[std::make_pair(x, y)].GetDepthFor(instruction, instructions));
    const DepthSortEntry entry = MakeEntry(instruction, depth);
    const VectorizedBox box = { instruction.lowerBox, instruction.upperBox };
    for (int32_t x = x0; x < x1; ++x)
        for (int32_t y = y0; y < y1; ++y)
        {
            DepthSortLayer& layer = cells[std::make_pair(x, y)];
            layer.entries.push_back(entry);
            layer.boxes.push_back(box);
        }
    return depth + baseDepth;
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
