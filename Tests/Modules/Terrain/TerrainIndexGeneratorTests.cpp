#include "Modules/Terrain/TerrainIndexGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct PatchPoint
{
    double x, y;
};

PatchPoint PatchPointOf(uint16_t index)
{
    return PatchPoint { static_cast<double>(index / 17), static_cast<double>(index % 17) };
}

// Twice the signed area; the grid triangle (0,0) (0,1) (1,1) is negative.
double SignedArea2(PatchPoint a, PatchPoint b, PatchPoint c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool PointInTriangle(PatchPoint p, PatchPoint a, PatchPoint b, PatchPoint c)
{
    const double d1 = SignedArea2(a, b, p), d2 = SignedArea2(b, c, p), d3 = SignedArea2(c, a, p);
    return (d1 < 0 && d2 < 0 && d3 < 0) || (d1 > 0 && d2 > 0 && d3 > 0);
}
} // namespace

TEST(TerrainIndexGeneratorTest, EveryMaskCoversThePatchOnceInOneWinding)
{
    // Points no triangle edge passes through: edges join grid vertices with slopes 0, 1, 2 and
    // their inverses and negatives.
    const PatchPoint offsets[] = { { 0.1372, 0.5391 }, { 0.7123, 0.2219 }, { 0.4111, 0.9347 }, { 0.8839, 0.6571 } };
    for (int mask = 0; mask < 16; ++mask)
    {
        dynamic_array<uint16_t> list(kMemTempAlloc);
        TerrainIndexGenerator::GetIndexList(mask, list);
        ASSERT_EQ(0u, list.size() % 3) << mask;
        const int stitched = 4 - __builtin_popcount(mask);
        EXPECT_EQ(static_cast<size_t>(512 - 8 * stitched), list.size() / 3) << mask;
        double area = 0.0;
        for (size_t i = 0; i < list.size(); i += 3)
        {
            const double signedArea
                = SignedArea2(PatchPointOf(list[i]), PatchPointOf(list[i + 1]), PatchPointOf(list[i + 2]));
            EXPECT_LT(signedArea, 0.0) << "mask " << mask << " triangle " << i / 3;
            area -= signedArea / 2;
        }
        EXPECT_DOUBLE_EQ(256.0, area) << mask;
        for (int qx = 0; qx < 16; ++qx)
        {
            for (int qy = 0; qy < 16; ++qy)
            {
                for (const PatchPoint& offset : offsets)
                {
                    const PatchPoint p { qx + offset.x, qy + offset.y };
                    int covering = 0;
                    for (size_t i = 0; i < list.size(); i += 3)
                        covering += PointInTriangle(
                            p, PatchPointOf(list[i]), PatchPointOf(list[i + 1]), PatchPointOf(list[i + 2]));
                    ASSERT_EQ(1, covering) << "mask " << mask << " quad " << qx << ", " << qy;
                }
            }
        }
    }
}

TEST(TerrainIndexGeneratorTest, AStitchedEdgeSkipsItsOddVertices)
{
    for (int edge : { 1, 2, 4, 8 })
    {
        dynamic_array<uint16_t> list(kMemTempAlloc);
        TerrainIndexGenerator::GetIndexList(15 & ~edge, list);
        for (uint16_t index : list)
        {
            const int x = index / 17, y = index % 17;
            const bool onEdge
                = (edge == 1 && x == 0) || (edge == 2 && x == 16) || (edge == 4 && y == 16) || (edge == 8 && y == 0);
            if (onEdge)
            {
                EXPECT_EQ(0, (edge <= 2 ? y : x) % 2) << "edge " << edge << " vertex " << x << ", " << y;
            }
        }
    }
}
