// The spatial split of a terrain's legacy trees, the arithmetic of the imposter atlas, and the
// memory of the instance renderers.
#include "Modules/Terrain/ImposterRenderTexture.h"
#include "Modules/Terrain/TreeBinaryTree.h"
#include "Modules/Terrain/TreeDatabase.h"
#include "Modules/Terrain/TreeRendererAllocator.h"

#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

namespace
{
struct TreeBinaryTreeDeleter
{
    void operator()(TreeBinaryTree* tree) const { velto_delete(tree, kMemTerrain); }
};
typedef std::unique_ptr<TreeBinaryTree, TreeBinaryTreeDeleter> TreeRoot;

// A database whose prototypes are set by hand: the binary tree reads only their type and bounds.
class TreeBinaryTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Data);
    }
    void TearDown() override { DestroySingleObject(m_Data); }

    TreeDatabase& Trees() { return m_Data->GetTreeDatabase(); }
    // Prototype 0 a legacy mesh tree 2 high and 1 wide, prototype 1 a LOD-group tree.
    void SetPrototypes()
    {
        std::vector<TreeDatabase::Prototype>& prototypes = Trees().GetPrototypes();
        prototypes.resize(2);
        prototypes[0].m_Type = TreeDatabase::Prototype::kLegacyMesh;
        prototypes[0].m_Bounds = AABB(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.5f, 1.0f, 0.5f));
        prototypes[1].m_Type = TreeDatabase::Prototype::kLODGroupTree;
        Trees().GetTreePrototypes().resize(2);
    }
    void Plant(float x, float z, int prototype = 0)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, 0.0f, z);
        tree.prototypeIndex = prototype;
        Trees().GetInstances().push_back(tree);
    }
    TreeRoot Build(int maxTreesPerNode = 500)
    {
        return TreeRoot(TreeBinaryTreeBuilder::Build(Trees(), Vector3f::zero, kSize, maxTreesPerNode));
    }

    const Vector3f kSize = Vector3f(1000.0f, 100.0f, 1000.0f);
    TerrainData* m_Data = nullptr;
};

} // namespace

TEST_F(TreeBinaryTreeTest, OnlyLegacyTreesAreIndexedAndTreesAtOneSpotStayOneLeaf)
{
    SetPrototypes();
    for (int i = 0; i < 10; ++i)
        Plant(0.1f * i, 0.5f, 1);
    EXPECT_EQ(nullptr, Build()) << "LOD-group trees only";

    Trees().GetInstances().clear();
    for (int i = 0; i < 501; ++i)
        Plant(0.25f, 0.75f);
    TreeRoot root = Build();
    ASSERT_NE(nullptr, root);
    EXPECT_TRUE(root->IsLeaf());
    EXPECT_EQ(501u, root->m_Trees.size());
    // The bounds are the prototype's at the spot: x 249.5 .. 250.5, y 0 .. 2.
    EXPECT_EQ(Vector3f(249.5f, 0.0f, 749.5f), root->m_Bounds.m_Min);
    EXPECT_EQ(Vector3f(250.5f, 2.0f, 750.5f), root->m_Bounds.m_Max);
}

TEST_F(TreeBinaryTreeTest, TreesAlongXAreSplitThroughTheCentreOfTheirPositions)
{
    SetPrototypes();
    // 1000 trees from x 0.1 to 0.5: the centre of the positions is 300.
    for (int i = 0; i < 1000; ++i)
        Plant(0.1f + 0.4f * i / 999.0f, 0.5f);
    TreeRoot root = Build();
    ASSERT_NE(nullptr, root);
    ASSERT_FALSE(root->IsLeaf());
    EXPECT_TRUE(root->m_Trees.empty());
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), root->m_SplitPlane.normal);
    EXPECT_NEAR(-300.0f, root->m_SplitPlane.distance, 1e-3f);
    // 500 on each side: neither is split again; the positive side holds the larger x.
    ASSERT_TRUE(root->m_Left->IsLeaf());
    ASSERT_TRUE(root->m_Right->IsLeaf());
    EXPECT_EQ(500u, root->m_Left->m_Trees.size());
    EXPECT_EQ(500u, root->m_Right->m_Trees.size());
    EXPECT_EQ(500u, root->m_Left->m_Trees.front());
    // Split by z when the spread is larger along z.
    Trees().GetInstances().clear();
    for (int i = 0; i < 20; ++i)
        Plant(0.5f, 0.05f * i);
    root = Build(10);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), root->m_SplitPlane.normal);
}

TEST_F(TreeBinaryTreeTest, AddLastTreeFillsALeafUpToTwiceTheLimit)
{
    SetPrototypes();
    for (size_t count : { size_t(999), size_t(1000) })
    {
        SCOPED_TRACE(count);
        Trees().GetInstances().clear();
        for (size_t i = 0; i < count; ++i)
            Plant(0.5f, 0.5f);
        TreeRoot root = Build();
        ASSERT_TRUE(root->IsLeaf());
        root->m_BatchState = 1;
        Plant(0.6f, 0.5f);
        const bool added = TreeBinaryTreeBuilder::AddLastTree(*root, Vector3f::zero, kSize, 500);
        EXPECT_EQ(count < 1000, added);
        EXPECT_EQ(count < 1000 ? count + 1 : count, root->m_Trees.size());
        // Either way the leaf's batch must be built again.
        EXPECT_EQ(0, root->m_BatchState);
        EXPECT_EQ(-1, root->m_SortRegion);
        EXPECT_EQ(600.5f, root->m_Bounds.m_Max.x) << "the new tree's bounds count";
    }
}

TEST(TreeCameraRegionTest, TheNineRegionsAroundABoxPointTowardsTheCamera)
{
    const MinMaxAABB box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(10.0f, 5.0f, 10.0f));
    const struct
    {
        Vector3f camera;
        int region;
        Vector3f direction;
    } cases[] = {
        { Vector3f(-5.0f, 0.0f, 15.0f), 0, Vector3f(-1, 0, 1) },
        { Vector3f(5.0f, 0.0f, 15.0f), 1, Vector3f(0, 0, 1) },
        { Vector3f(15.0f, 0.0f, 5.0f), 5, Vector3f(1, 0, 0) },
        { Vector3f(5.0f, 100.0f, 5.0f), 4, Vector3f(0, 0, 0) },
        { Vector3f(0.0f, 0.0f, 0.0f), 6, Vector3f(-1, 0, -1) },
        { Vector3f(15.0f, 0.0f, -5.0f), 8, Vector3f(1, 0, -1) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.region);
        EXPECT_EQ(c.region, TreeCameraRegion(box, c.camera));
        EXPECT_EQ(c.direction, TreeRegionDirection(c.region));
    }
}

TEST(ImposterRenderTextureTest, TheAtlasIsTheNearerPowerOfTwoAroundThePicturesWidth)
{
    // Aspects 1, 0.5 and 2 (read as 1) at height 256: 257 + 129 + 257 = 643, between 512 and 1024
    // and nearer 512.
    EXPECT_EQ(512, ImposterRenderTexture::AtlasWidthFor(643.0f));
    EXPECT_EQ(1024, ImposterRenderTexture::AtlasWidthFor(800.0f));
    EXPECT_EQ(2048, ImposterRenderTexture::AtlasWidthFor(5000.0f)) << "at most the maximum width";
    EXPECT_EQ(256, ImposterRenderTexture::AtlasWidthFor(257.0f));
    // Aspects from damaged bounds: sums beyond the int range, endless or no number.
    EXPECT_EQ(2048, ImposterRenderTexture::AtlasWidthFor(3.0e9f));
    EXPECT_EQ(2048, ImposterRenderTexture::AtlasWidthFor(std::numeric_limits<float>::infinity()));
    EXPECT_EQ(2048, ImposterRenderTexture::AtlasWidthFor(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(0, ImposterRenderTexture::AtlasWidthFor(-2.56e32f));
    EXPECT_EQ(0, ImposterRenderTexture::AtlasWidthFor(0.0f));
}

TEST(ImposterRenderTextureTest, BillboardParametersFollowThePitch)
{
    const float degree = 3.14159265f / 180.0f;
    const struct
    {
        float pitch;
        float out1;
        float out2;
    } cases[] = {
        // 350 degrees is -10: 1 - cos 10°.
        { 350.0f, 0.0151922f, 0.1f },
        { 30.0f, 1.0f - std::cos(30.0f * degree), 0.1f },
        // 65 degrees: s = 0.5, 3s² - 2s³ = 0.5.
        { 65.0f, 1.0f - std::cos(65.0f * degree), 0.5f },
        { 90.0f, 1.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pitch);
        float out1 = 0.0f;
        float out2 = 0.0f;
        ImposterRenderTexture::BillboardParamsForPitch(c.pitch * degree, out1, out2);
        EXPECT_NEAR(c.out1, out1, 1e-5f);
        EXPECT_NEAR(c.out2, out2, 1e-5f);
    }
}

TEST(ImposterRenderTextureTest, DeltaAngleTakesTheShorterWay)
{
    EXPECT_NEAR(-0.1831853f, ImposterRenderTexture::DeltaAngleRad(0.1f, 6.2f), 1e-5f);
    EXPECT_NEAR(0.1831853f, ImposterRenderTexture::DeltaAngleRad(6.2f, 0.1f), 1e-5f);
    EXPECT_NEAR(3.14159265f, ImposterRenderTexture::DeltaAngleRad(0.0f, 3.14159265f), 1e-5f) << "pi stays pi";
    EXPECT_NEAR(0.0f, ImposterRenderTexture::DeltaAngleRad(1.0f, 1.0f + 6.28318531f), 1e-5f);
}

TEST(TreeRendererAllocatorTest, BlocksAreReusedAfterAResetAndEveryPieceIsAligned)
{
    TreeRendererAllocator allocator;
    const size_t alignment = alignof(std::max_align_t);
    std::vector<void*> first;
    for (int i = 0; i < 100; ++i)
    {
        void* piece = allocator.Allocate(200);
        ASSERT_NE(nullptr, piece);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(piece) % alignment);
        first.push_back(piece);
    }
    const size_t blocks = allocator.GetBlockCount();
    EXPECT_GT(blocks, 1u);
    EXPECT_LE(blocks * TreeRendererAllocator::kBlockSize, 100 * 208 + 2 * TreeRendererAllocator::kBlockSize);
    allocator.Reset();
    EXPECT_EQ(first[0], allocator.Allocate(200)) << "back to the first block";
    void* large = allocator.Allocate(3 * TreeRendererAllocator::kBlockSize);
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(large) % alignment);
}
