#include "Modules/Terrain/TerrainRenderer.h"

#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace
{
// Pixel error 5, a 60 degree view 720 pixels high: an error of 1 may be drawn from 124.7 on.
const float kTestPixelError = 5.0f;
const float kTestFieldOfView = 60.0f;
const float kTestPixelHeight = 720.0f;

class TerrainRendererTest : public ::testing::Test
{
protected:
    // References resolve through the class registry.
    void SetUp() override { InitializeSceneTestEnvironment(); }
    void TearDown() override
    {
        for (TerrainData* data : m_Data)
            DestroySingleObject(data);
    }
    // A terrain of the given side, one world unit between samples, heights from height(x, y) (0 .. 1
    // of a full height of 1).
    TerrainData& MakeData(int side, const std::function<float(int, int)>& height)
    {
        TerrainData* data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(data);
        m_Data.push_back(data);
        Heightmap& heightmap = data->GetHeightmap();
        heightmap.SetResolution(side);
        const int samples = heightmap.GetResolution();
        heightmap.SetSize(Vector3f(samples - 1.0f, 1.0f, samples - 1.0f));
        std::vector<float> heights(static_cast<size_t>(samples) * samples);
        for (int y = 0; y < samples; ++y)
            for (int x = 0; x < samples; ++x)
                heights[static_cast<size_t>(x + y * samples)] = height(x, y);
        heightmap.SetHeights(0, 0, samples, samples, heights.data(), false);
        return *data;
    }
    static void Choose(
        TerrainRenderer& renderer, const Vector3f& camera, int maxLod = 0, float pixelError = kTestPixelError)
    {
        renderer.RenderStep1(camera, 0.3f, kTestFieldOfView, kTestPixelHeight, maxLod, pixelError, 1000.0f);
    }
    static const QuadTreeNode& Root(const TerrainRenderer& renderer) { return renderer.GetNodes().back(); }

    std::vector<TerrainData*> m_Data;
};

float TerrainRaisedSampleOneOne(int x, int y)
{
    return x == 1 && y == 1 ? 1.0f : 0.0f;
}
} // namespace

TEST_F(TerrainRendererTest, APatchIsDrawnWholeOnceItsProjectedErrorIsBelowThePixelError)
{
    // The root misses sample (1, 1) entirely: its error is 1.
    TerrainData& data = MakeData(0, TerrainRaisedSampleOneOne);
    TerrainRenderer renderer(1, PPtr<TerrainData>(&data), Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(5u, renderer.GetNodes().size());
    ASSERT_EQ(1.0f, Root(renderer).maxHeightError);
    // The root box spans z 0 .. 32; the camera stands in front of it.
    Choose(renderer, Vector3f(16.0f, 0.0f, -124.0f));
    EXPECT_EQ(QuadTreeNode::kNodeSplit, Root(renderer).mode);
    Choose(renderer, Vector3f(16.0f, 0.0f, -125.5f));
    EXPECT_EQ(QuadTreeNode::kNodeVisible, Root(renderer).mode);
    for (size_t i = 0; i + 1 < renderer.GetNodes().size(); ++i)
        EXPECT_EQ(QuadTreeNode::kNodeHidden, renderer.GetNodes()[i].mode);
}

TEST_F(TerrainRendererTest, TheMaximumLodDrawsOnlyTheRootAndAnInvalidPatchAlwaysSplits)
{
    TerrainData& data = MakeData(65, [](int x, int y) { return (x + y) % 2 ? 0.5f : 0.0f; });
    TerrainRenderer renderer(1, PPtr<TerrainData>(&data), Vector3f(0.0f, 0.0f, 0.0f));
    Choose(renderer, Vector3f(10.0f, 0.0f, 10.0f), renderer.GetLevels());
    dynamic_array<TerrainRenderer::VisiblePatch> patches(kMemTempAlloc);
    renderer.CollectVisiblePatches(patches);
    ASSERT_EQ(1u, patches.size());
    EXPECT_EQ(renderer.GetLevels(), patches[0].node->level);
    EXPECT_EQ(15, patches[0].edgeMask);

    // A delayed edit leaves the touched patches infinitely wrong: they split however far away.
    const float one = 1.0f;
    data.GetHeightmap().SetHeights(3, 3, 1, 1, &one, true);
    renderer.ReloadPrecomputedError();
    Choose(renderer, Vector3f(1.0e6f, 0.0f, 1.0e6f));
    EXPECT_EQ(QuadTreeNode::kNodeSplit, Root(renderer).mode);
    EXPECT_EQ(QuadTreeNode::kNodeVisible, renderer.GetNode(0, 0, 0)->mode);
}

TEST_F(TerrainRendererTest, AnEdgeBesideACoarserPatchIsStitched)
{
    // Flat for x < 32, bumpy on odd columns beyond: level-1 patches there split, the flat ones
    // stay whole.
    TerrainData& data = MakeData(65, [](int x, int) { return x > 32 && x % 2 ? 1.0f : 0.0f; });
    TerrainRenderer renderer(1, PPtr<TerrainData>(&data), Vector3f(0.0f, 0.0f, 0.0f));
    Choose(renderer, Vector3f(-50.0f, 0.0f, 32.0f), 0, 1.0f);
    renderer.RenderStep2();
    dynamic_array<TerrainRenderer::VisiblePatch> patches(kMemTempAlloc);
    renderer.CollectVisiblePatches(patches);
    std::map<std::pair<int, int>, int> masks;
    for (const TerrainRenderer::VisiblePatch& patch : patches)
        masks[{ patch.node->level * 100 + patch.node->x, patch.node->y }] = patch.edgeMask;
    ASSERT_EQ(1u, masks.count(std::make_pair(100, 0))) << "flat level-1 patch (0, 0) drawn whole";
    EXPECT_EQ(15, masks[std::make_pair(100, 0)]);
    EXPECT_EQ(14, masks[std::make_pair(2, 0)]) << "level-0 patch (2, 0): its -x side is one level coarser";
    EXPECT_EQ(14, masks[std::make_pair(2, 1)]);
    EXPECT_EQ(15, masks[std::make_pair(3, 0)]);
}

TEST_F(TerrainRendererTest, LinkedTerrainsNeverDifferByMoreThanOneLevel)
{
    // A bumpy terrain drawn finely beside a flat one drawn as its root alone, linked along x.
    TerrainData& bumpy = MakeData(129, [](int x, int y) { return (x + y) % 2 ? 1.0f : 0.0f; });
    TerrainData& flat = MakeData(129, [](int, int) { return 0.0f; });
    TerrainRenderer left(1, PPtr<TerrainData>(&bumpy), Vector3f(0.0f, 0.0f, 0.0f));
    TerrainRenderer right(2, PPtr<TerrainData>(&flat), Vector3f(128.0f, 0.0f, 0.0f));
    const Vector3f camera(-20.0f, 5.0f, 64.0f);
    Choose(left, camera, 0, 0.01f);
    Choose(right, camera, 0, 0.01f);
    ASSERT_EQ(QuadTreeNode::kNodeVisible, Root(right).mode);
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    right.SetNeighbors(&left, nullptr, nullptr, nullptr);
    left.RenderStep2();
    right.RenderStep2();

    // The level drawn over each level-0 patch of both terrains, the right one shifted by 8.
    std::map<std::pair<int, int>, int> drawn;
    int offset = 0;
    for (TerrainRenderer* renderer : { &left, &right })
    {
        dynamic_array<TerrainRenderer::VisiblePatch> patches(kMemTempAlloc);
        renderer->CollectVisiblePatches(patches);
        for (const TerrainRenderer::VisiblePatch& patch : patches)
        {
            const int span = 1 << patch.node->level;
            for (int i = 0; i < span; ++i)
                for (int j = 0; j < span; ++j)
                    drawn[{ offset + patch.node->x * span + i, patch.node->y * span + j }] = patch.node->level;
        }
        offset += 8;
    }
    ASSERT_EQ(128u, drawn.size()) << "every patch area drawn once";
    for (const auto& cell : drawn)
    {
        for (const std::pair<int, int>& step : { std::make_pair(1, 0), std::make_pair(0, 1) })
        {
            const auto next = drawn.find({ cell.first.first + step.first, cell.first.second + step.second });
            if (next == drawn.end())
                continue;
            EXPECT_LE(std::abs(cell.second - next->second), 1)
                << cell.first.first << ", " << cell.first.second << " beside " << next->first.first;
        }
    }
    EXPECT_EQ(0, drawn[std::make_pair(7, 3)]);
    EXPECT_EQ(1, drawn[std::make_pair(8, 3)]) << "the flat terrain's border patches split to meet the fine ones";
}
