#include "Modules/Terrain/Heightmap.h"

#include "Modules/Physics/PhysicsModule.h"
#include "Platform/PhysicsKit/PxMeshes.h"
#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
// A heightmap of the given side whose sample (x, y) holds the normalised height value(x, y).
template<class Value>
void FillHeights(Heightmap& heightmap, Value value)
{
    const int side = heightmap.GetResolution();
    std::vector<float> heights(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            heights[static_cast<size_t>(x + y * side)] = value(x, y);
    heightmap.SetHeights(0, 0, side, side, heights.data(), false);
}

// Calls visit(index, x, y, level) for every patch, found through the patch's index.
template<class Visit>
void ForEachPatch(const Heightmap& heightmap, Visit visit)
{
    for (int index = 0; index < heightmap.GetTotalPatchCount(); ++index)
    {
        int x = -1, y = -1, side = 0;
        heightmap.GetPatchRegion(index, x, y, side);
        int level = heightmap.GetLevels();
        while ((1 << (heightmap.GetLevels() - level)) < side)
            --level;
        visit(index, x, y, level);
    }
}

float HeightmapRampValue(int x, int y)
{
    return static_cast<float>(x * 3 + y * 7) / 400.0f;
}
} // namespace

TEST(HeightmapTest, ResolutionsRoundToAPatchGrid)
{
    struct Case
    {
        int requested;
        int side;
        int levels;
        int patches;
    };
    const Case cases[] = { { 0, 33, 1, 5 }, { 50, 33, 1, 5 }, { 51, 65, 2, 21 }, { 65, 65, 2, 21 }, { 152, 129, 3, 85 },
        { 153, 257, 4, 341 } };
    for (const Case& c : cases)
    {
        Heightmap heightmap;
        heightmap.SetResolution(c.requested);
        EXPECT_EQ(c.side, heightmap.GetResolution()) << c.requested;
        EXPECT_EQ(c.levels, heightmap.GetLevels()) << c.requested;
        EXPECT_EQ(c.patches, heightmap.GetTotalPatchCount()) << c.requested;
        EXPECT_EQ(static_cast<size_t>(c.side) * c.side, heightmap.GetHeights().size()) << c.requested;
    }
    // The largest grids are only computed: 32769 x 32769 samples are 2 GiB.
    EXPECT_EQ(32769, Heightmap::GetClampedResolution(40000));
    EXPECT_EQ(32769, Heightmap::GetClampedResolution(17425));
    EXPECT_EQ(16385, Heightmap::GetClampedResolution(17424));
    EXPECT_EQ(129, Heightmap::GetAdjustedSize(100));
    EXPECT_EQ(65537, Heightmap::GetAdjustedSize(40000)) << "no upper clamp";
    // 2^31 + 1 samples a side is past an int: the side ends at the largest one.
    EXPECT_EQ(1073741825, Heightmap::GetAdjustedSize(1140850688));
    EXPECT_EQ(2147483647, Heightmap::GetAdjustedSize(2147483647));
}

TEST(HeightmapTest, PatchIndicesRunFinestLevelFirstAndBack)
{
    Heightmap heightmap;
    heightmap.SetResolution(65);
    EXPECT_EQ(0, heightmap.GetPatchIndex(0, 0, 0));
    EXPECT_EQ(15, heightmap.GetPatchIndex(3, 3, 0));
    EXPECT_EQ(16, heightmap.GetPatchIndex(0, 0, 1));
    EXPECT_EQ(19, heightmap.GetPatchIndex(1, 1, 1));
    EXPECT_EQ(20, heightmap.GetPatchIndex(0, 0, 2));
    ForEachPatch(
        heightmap, [&](int index, int x, int y, int level) { EXPECT_EQ(index, heightmap.GetPatchIndex(x, y, level)); });
    int x = 7, y = 7, side = 7;
    heightmap.GetPatchRegion(21, x, y, side);
    EXPECT_EQ(7, x + y + side - 14) << "an index past the last patch leaves the outputs alone";
}

TEST(HeightmapTest, HeightsConvertRoundedAndClamped)
{
    Heightmap heightmap;
    heightmap.SetResolution(0);
    heightmap.SetSize(Vector3f(32.0f, 100.0f, 32.0f));
    const float heights[] = { -0.2f, 1.5f, 0.5f };
    heightmap.SetHeights(4, 5, 3, 1, heights, false);
    EXPECT_EQ(0, heightmap.GetRawHeight(4, 5));
    EXPECT_EQ(32766, heightmap.GetRawHeight(5, 5));
    EXPECT_EQ(16383, heightmap.GetRawHeight(6, 5));
    EXPECT_FLOAT_EQ(50.0f, heightmap.GetHeight(6, 5));
    float back[3];
    heightmap.GetHeights(4, 5, 3, 1, back);
    EXPECT_EQ(0.0f, back[0]);
    EXPECT_FLOAT_EQ(1.0f, back[1]);
    EXPECT_NEAR(0.5f, back[2], 1.0f / 32766);
}

TEST(HeightmapTest, SamplesOfOneXAreContiguous)
{
    Heightmap heightmap;
    heightmap.SetResolution(0);
    // A block 2 wide and 3 high: the input runs along x first.
    const float heights[] = { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f };
    heightmap.SetHeights(1, 2, 2, 3, heights, false);
    const dynamic_array<int16_t>& raw = heightmap.GetHeights();
    // Sample (x, y) lives at y + x * 33.
    EXPECT_EQ(raw[2 + 1 * 33], heightmap.GetRawHeight(1, 2));
    EXPECT_EQ(std::lround(0.2f * 32766), raw[2 + 2 * 33]);
    EXPECT_EQ(std::lround(0.3f * 32766), raw[3 + 1 * 33]);
    EXPECT_EQ(std::lround(0.6f * 32766), raw[4 + 2 * 33]);
    dynamic_array<int16_t> block(kMemTerrain);
    heightmap.ExtractRawHeightData(block, 1, 2, 2, 3);
    ASSERT_EQ(6u, block.size());
    EXPECT_EQ(raw[3 + 1 * 33], block[1]);
    EXPECT_EQ(raw[2 + 2 * 33], block[3]);
}

TEST(HeightmapTest, InterpolationSplitsEachCellAlongItsDiagonal)
{
    Heightmap heightmap;
    heightmap.SetResolution(0);
    heightmap.SetSize(Vector3f(32.0f, 400.0f, 32.0f));
    FillHeights(heightmap, HeightmapRampValue);
    EXPECT_FLOAT_EQ(heightmap.GetHeight(16, 16), heightmap.GetInterpolatedHeight(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(heightmap.GetHeight(32, 32), heightmap.GetInterpolatedHeight(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(heightmap.GetHeight(0, 0), heightmap.GetInterpolatedHeight(-3.0f, std::nanf("")));

    // One cell with corners 0 (0,0), 0 (1,0), 1 (0,1) and 0 (1,1): below the diagonal (tx > ty) the
    // far corner (0, 1) takes no part.
    Heightmap cell;
    cell.SetResolution(0);
    cell.SetSize(Vector3f(32.0f, 1.0f, 32.0f));
    const float one = 1.0f;
    cell.SetHeights(0, 1, 1, 1, &one, false);
    EXPECT_FLOAT_EQ(0.0f, cell.GetInterpolatedHeight(0.75f / 32, 0.25f / 32));
    EXPECT_FLOAT_EQ(0.5f, cell.GetInterpolatedHeight(0.25f / 32, 0.75f / 32));
}

TEST(HeightmapTest, FlatGroundHasNoErrorNoSlopeAndThinBounds)
{
    Heightmap heightmap;
    heightmap.SetResolution(65);
    heightmap.SetSize(Vector3f(64.0f, 10.0f, 64.0f));
    FillHeights(heightmap, [](int, int) { return 0.25f; });
    ForEachPatch(heightmap,
        [&](int, int x, int y, int level)
        {
            EXPECT_EQ(0.0f, heightmap.GetMaximumHeightError(x, y, level));
            EXPECT_FLOAT_EQ(0.0001f, heightmap.GetBounds(x, y, level).GetExtent().y);
            EXPECT_NEAR(2.5f, heightmap.GetBounds(x, y, level).GetCenter().y, 1e-3f);
        });
    EXPECT_EQ(0.0f, heightmap.GetSteepness(0.3f, 0.6f));
    const AABB whole = heightmap.GetBounds();
    EXPECT_EQ(Vector3f(32.0f, whole.GetCenter().y, 32.0f), whole.GetCenter());
    EXPECT_EQ(32.0f, whole.GetExtent().x);
}

TEST(HeightmapTest, ErrorsMeasureWhatACoarsePatchMisses)
{
    // One raised sample at (1, 1): the level-1 patch skips it and misses its full height; level 0
    // draws it.
    Heightmap heightmap;
    heightmap.SetResolution(0);
    heightmap.SetSize(Vector3f(32.0f, 8.0f, 32.0f));
    const float one = 1.0f;
    heightmap.SetHeights(1, 1, 1, 1, &one, false);
    EXPECT_EQ(0.0f, heightmap.GetMaximumHeightError(0, 0, 0));
    EXPECT_FLOAT_EQ(8.0f, heightmap.GetMaximumHeightError(0, 0, 1));
    EXPECT_EQ(0.0f, heightmap.GetMaximumHeightError(1, 1, 0));
    EXPECT_FLOAT_EQ(8.0f, heightmap.GetBounds(0, 0, 0).CalculateMax().y);
    EXPECT_FLOAT_EQ(0.0001f, heightmap.GetBounds(0, 0, 1).GetExtent().y) << "only the drawn samples count";
}

TEST(HeightmapTest, ADelayedEditLeavesTouchedPatchesInvalidUntilRecomputed)
{
    Heightmap heightmap;
    heightmap.SetResolution(65);
    heightmap.SetSize(Vector3f(64.0f, 8.0f, 64.0f));
    const float one = 1.0f;
    heightmap.SetHeights(20, 20, 1, 1, &one, true);
    // Sample (20, 20) with a step of margin touches level-0 patch (1, 1), level-1 patch (0, 0) and
    // the top patch: indices 5, 16 and 20.
    const std::set<int> touched = { 5, 16, 20 };
    ForEachPatch(heightmap,
        [&](int index, int x, int y, int level)
        { EXPECT_EQ(touched.count(index) != 0, std::isinf(heightmap.GetMaximumHeightError(x, y, level))) << index; });
    dynamic_array<int> recomputed(kMemTerrain);
    heightmap.RecomputeInvalidPatches(recomputed);
    EXPECT_EQ(touched, std::set<int>(recomputed.begin(), recomputed.end()));
    EXPECT_EQ(3u, recomputed.size());
    EXPECT_EQ(0.0f, heightmap.GetMaximumHeightError(1, 1, 0));
    // Level 1 draws sample (20, 20) but misses half its height at (19, 20) and (21, 20).
    EXPECT_FLOAT_EQ(4.0f, heightmap.GetMaximumHeightError(0, 0, 1));
    heightmap.RecomputeInvalidPatches(recomputed);
    EXPECT_TRUE(recomputed.empty());
}

TEST(HeightmapTest, SamplesPastAnEdgeComeFromTheNeighbour)
{
    Heightmap heightmap, left;
    heightmap.SetResolution(0);
    left.SetResolution(0);
    heightmap.SetSize(Vector3f(32.0f, 10.0f, 32.0f));
    left.SetSize(Vector3f(32.0f, 10.0f, 32.0f));
    FillHeights(left, [](int x, int) { return x == 31 ? 0.75f : 0.0f; });
    FillHeights(heightmap, [](int x, int) { return x == 0 ? 0.25f : 0.0f; });
    HeightmapNeighbors neighbors;
    neighbors.left = &left;
    // The stored samples round to 1 / 32766 of the height.
    const float step = 10.0f / 32766;
    EXPECT_NEAR(7.5f, heightmap.GetHeightRespectingNeighbors(-1, 5, &neighbors), step);
    EXPECT_NEAR(2.5f, heightmap.GetHeightRespectingNeighbors(-1, 5, nullptr), step);
    HeightmapNeighbors none;
    EXPECT_NEAR(2.5f, heightmap.GetHeightRespectingNeighbors(-1, 5, &none), step);
}

TEST(HeightmapTest, PatchVerticesAreTheGridSamples)
{
    Heightmap heightmap;
    heightmap.SetResolution(65);
    heightmap.SetSize(Vector3f(128.0f, 400.0f, 64.0f));
    FillHeights(heightmap, HeightmapRampValue);
    std::vector<Vector3f> positions(Heightmap::kPatchSamples), normals(Heightmap::kPatchSamples);
    std::vector<Vector2f> uvs(Heightmap::kPatchSamples);
    heightmap.FillPatchVertices(StrideIterator<Vector3f>(positions.data(), sizeof(Vector3f)),
        StrideIterator<Vector3f>(normals.data(), sizeof(Vector3f)),
        StrideIterator<Vector2f>(uvs.data(), sizeof(Vector2f)), 1, 0, 1, nullptr);
    // Vertex i * 17 + j is sample (32 + 2i, 2j).
    const int vertex = 3 * 17 + 5;
    EXPECT_EQ(Vector3f(38 * 2.0f, heightmap.GetHeight(38, 10), 10 * 1.0f), positions[vertex]);
    EXPECT_FLOAT_EQ(38.0f / 64, uvs[vertex].x);
    EXPECT_FLOAT_EQ(10.0f / 64, uvs[vertex].y);
    const Vector3f expected = heightmap.CalculateNormalSobel(38, 10);
    EXPECT_NEAR(expected.x, normals[vertex].x, 1e-6f);
    EXPECT_NEAR(expected.z, normals[vertex].z, 1e-6f);
    EXPECT_NEAR(1.0f, Magnitude(normals[vertex]), 1e-5f);
}

// The kit's height field on the recording kit, through the physics module.
class HeightmapPhysicsTest : public PhysicsKitTest
{
protected:
    void SetUp() override
    {
        PhysicsKitTest::SetUp();
        MakeManager();
        m_SavedPhysics = GetIPhysics();
        InstallPhysicsModule();
    }
    void TearDown() override
    {
        m_Heightmap.CleanupPhysics();
        UninstallPhysicsModule();
        SetIPhysics(m_SavedPhysics);
        PhysicsKitTest::TearDown();
    }
    Heightmap m_Heightmap;
    IPhysics* m_SavedPhysics = nullptr;
};

TEST_F(HeightmapPhysicsTest, TheKitGetsRowsAlongXAndPatchesInPlace)
{
    m_Heightmap.SetResolution(0);
    m_Heightmap.SetThickness(3.0f);
    FillHeights(m_Heightmap, HeightmapRampValue);
    physx::PxHeightField* field = m_Heightmap.GetPxHeightField();
    ASSERT_NE(nullptr, field);
    EXPECT_EQ(33u, field->getNbRows());
    EXPECT_EQ(4u, field->m_SampleStride);
    EXPECT_EQ(-3.0f, field->m_Thickness);
    EXPECT_EQ(4.0f, field->m_ConvexEdgeThreshold);
    EXPECT_EQ(128, field->m_MaterialIndices0[40]);
    EXPECT_EQ(m_Heightmap.GetRawHeight(5, 2), field->getHeight(5, 2));
    EXPECT_EQ(m_Heightmap.GetRawHeight(2, 5), field->getHeight(2, 5));
    EXPECT_NE(field->getHeight(5, 2), field->getHeight(2, 5));

    physx::PxKitClearCallLog();
    const float heights[] = { 1.0f, 0.5f };
    m_Heightmap.SetHeights(7, 3, 2, 1, heights, false);
    ASSERT_EQ(1, physx::PxKitCountCalls("PxHeightField::modifySamples"));
    const std::vector<std::string> lines = physx::PxKitCallLines();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "PxHeightField::modifySamples(3, 7, 2, 1)"))
        << "column yBase, row xBase, a block of 2 rows by 1 column";
    EXPECT_EQ(field, m_Heightmap.GetPxHeightField()) << "patched, not rebuilt";
    EXPECT_EQ(32766, field->getHeight(7, 3));
    EXPECT_EQ(16383, field->getHeight(8, 3));
}
