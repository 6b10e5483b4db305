#include "Modules/Terrain/TerrainIndexGenerator.h"

namespace
{
struct PatchVertex
{
    int x, y;
};

struct PatchTriangle
{
    PatchVertex a, b, c;
};

void AddPatchTriangle(dynamic_array<uint16_t>& out, PatchVertex a, PatchVertex b, PatchVertex c)
{
    for (const PatchVertex& v : { a, b, c })
        out.push_back(static_cast<uint16_t>(17 * v.x + v.y));
}

// The bottom-left corner's pieces (centre (1, 1)); the other corners mirror them.
const PatchTriangle kCornerBottomStitched[]
    = { { { 1, 1 }, { 0, 0 }, { 0, 1 } }, { { 2, 0 }, { 1, 1 }, { 2, 1 } }, { { 1, 1 }, { 2, 0 }, { 0, 0 } } };
const PatchTriangle kCornerSideStitched[]
    = { { { 1, 2 }, { 1, 1 }, { 0, 2 } }, { { 1, 1 }, { 0, 0 }, { 0, 2 } }, { { 0, 0 }, { 1, 1 }, { 1, 0 } } };
const PatchTriangle kCornerBothStitched[] = { { { 1, 1 }, { 0, 2 }, { 1, 2 } }, { { 2, 0 }, { 1, 1 }, { 2, 1 } },
    { { 1, 1 }, { 0, 0 }, { 0, 2 } }, { { 1, 1 }, { 2, 0 }, { 0, 0 } } };

// One corner: sideFull tells whether its x edge (-x or +x) is drawn at full resolution, endFull
// its y edge. Mirroring once turns the winding, so the first two vertices swap.
void AddPatchCorner(dynamic_array<uint16_t>& out, bool mirrorX, bool mirrorY, bool sideFull, bool endFull)
{
    if (sideFull && endFull)
        return;
    const PatchTriangle* begin = kCornerBothStitched;
    const PatchTriangle* end = kCornerBothStitched + 4;
    if (sideFull)
    {
        begin = kCornerBottomStitched;
        end = kCornerBottomStitched + 3;
    }
    else if (endFull)
    {
        begin = kCornerSideStitched;
        end = kCornerSideStitched + 3;
    }
    auto place = [&](PatchVertex v) { return PatchVertex { mirrorX ? 16 - v.x : v.x, mirrorY ? 16 - v.y : v.y }; };
    for (const PatchTriangle* t = begin; t != end; ++t)
    {
        if (mirrorX != mirrorY)
            AddPatchTriangle(out, place(t->b), place(t->a), place(t->c));
        else
            AddPatchTriangle(out, place(t->a), place(t->b), place(t->c));
    }
}
} // namespace

void TerrainIndexGenerator::GetIndexList(int edgeMask, dynamic_array<uint16_t>& out)
{
    edgeMask &= kEdgeAll;
    const bool left = (edgeMask & kEdgeLeft) != 0, right = (edgeMask & kEdgeRight) != 0;
    const bool top = (edgeMask & kEdgeTop) != 0, bottom = (edgeMask & kEdgeBottom) != 0;
    out.clear();
    out.reserve(1734);
    for (int y = 2; !left && y <= 12; y += 2)
    {
        AddPatchTriangle(out, { 1, y }, { 0, y }, { 1, y + 1 });
        AddPatchTriangle(out, { 0, y }, { 0, y + 2 }, { 1, y + 1 });
        AddPatchTriangle(out, { 0, y + 2 }, { 1, y + 2 }, { 1, y + 1 });
    }
    for (int y = 2; !right && y <= 12; y += 2)
    {
        AddPatchTriangle(out, { 15, y }, { 15, y + 1 }, { 16, y });
        AddPatchTriangle(out, { 16, y }, { 15, y + 1 }, { 16, y + 2 });
        AddPatchTriangle(out, { 16, y + 2 }, { 15, y + 1 }, { 15, y + 2 });
    }
    for (int x = 2; !top && x <= 12; x += 2)
    {
        AddPatchTriangle(out, { x, 16 }, { x + 1, 15 }, { x, 15 });
        AddPatchTriangle(out, { x + 1, 15 }, { x, 16 }, { x + 2, 16 });
        AddPatchTriangle(out, { x + 2, 16 }, { x + 2, 15 }, { x + 1, 15 });
    }
    for (int x = 2; !bottom && x <= 12; x += 2)
    {
        AddPatchTriangle(out, { x, 0 }, { x, 1 }, { x + 1, 1 });
        AddPatchTriangle(out, { x + 1, 1 }, { x + 2, 0 }, { x, 0 });
        AddPatchTriangle(out, { x + 2, 0 }, { x + 1, 1 }, { x + 2, 1 });
    }
    AddPatchCorner(out, false, true, left, top);
    AddPatchCorner(out, true, true, right, top);
    AddPatchCorner(out, false, false, left, bottom);
    AddPatchCorner(out, true, false, right, bottom);
    for (int y = bottom ? 0 : 1; y <= (top ? 15 : 14); ++y)
    {
        for (int x = left ? 0 : 1; x <= (right ? 15 : 14); ++x)
        {
            AddPatchTriangle(out, { x, y }, { x, y + 1 }, { x + 1, y + 1 });
            AddPatchTriangle(out, { x, y }, { x + 1, y + 1 }, { x + 1, y });
        }
    }
}
