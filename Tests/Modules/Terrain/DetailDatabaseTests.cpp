#include "Modules/Terrain/TerrainData.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The dither's threshold of a cell: a count of 1 at density 0.5 keeps its object where it is 33 or more.
const int kDetailTestDither[8][8] = { { 1, 49, 13, 61, 4, 52, 16, 64 }, { 33, 17, 45, 29, 36, 20, 48, 32 },
    { 9, 57, 5, 53, 12, 60, 8, 56 }, { 41, 25, 37, 21, 44, 28, 40, 24 }, { 3, 51, 15, 63, 2, 50, 14, 62 },
    { 35, 19, 47, 31, 34, 18, 46, 30 }, { 11, 59, 7, 55, 10, 58, 6, 54 }, { 43, 27, 39, 23, 42, 26, 38, 22 } };

// A flat 32 x 10 x 32 terrain data with two grass prototypes of one small texture, detail
// resolution 32 in patches of 8 cells.
class DetailDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Data);
        m_Data->SetName("Meadow");
        Heightmap& heightmap = m_Data->GetHeightmap();
        heightmap.SetResolution(0);
        heightmap.SetSize(Vector3f(32.0f, 10.0f, 32.0f));
        m_Texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Texture);
        m_Texture->Reset();
        m_Texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Texture->InitTexture(4, 4, kTexFormatARGB32, 0, 1);
        std::vector<DetailPrototype> prototypes(2);
        for (DetailPrototype& prototype : prototypes)
        {
            prototype.prototypeTexture = PPtr<Texture2D>(m_Texture);
            prototype.renderMode = 0;
        }
        prototypes[1].renderMode = 2;
        Details().SetDetailPrototypes(prototypes);
        Details().SetDetailResolution(32, 8);
    }
    void TearDown() override
    {
        DestroySingleObject(m_Data);
        DestroySingleObject(m_Texture);
    }
    DetailDatabase& Details() { return m_Data->GetDetailDatabase(); }
    // Every cell of the rectangle at one count.
    void Fill(int x, int y, int width, int height, int layer, int value)
    {
        std::vector<int> map(static_cast<size_t>(width * height), value);
        Details().SetLayer(x, y, width, height, layer, map.data());
    }
    std::vector<int> Read(int x, int y, int width, int height, int layer)
    {
        std::vector<int> map(static_cast<size_t>(width * height), 0);
        Details().GetLayer(x, y, width, height, layer, map.data());
        return map;
    }
    struct MeshDeleter
    {
        void operator()(Mesh* mesh) const { DestroySingleObject(mesh); }
    };
    typedef std::unique_ptr<Mesh, MeshDeleter> MeshPtr;
    MeshPtr Build(int x, int z, int mode, float density)
    {
        return MeshPtr(Details().BuildMesh(x, z, m_Data->GetHeightmap().GetSize(), mode, density));
    }

    CameraTestScene m_Scene { true };
    TerrainData* m_Data = nullptr;
    Texture2D* m_Texture = nullptr;
};
} // namespace

TEST(DetailDatabaseResolution, PatchCountAndCellsFollowTheResolutionWithinTheirRanges)
{
    struct Case
    {
        int resolution;
        int perPatch;
        int patches;
        int samples;
    };
    const Case cases[] = { { 1024, 16, 64, 16 }, { 1024, 4, 256, 8 }, { 1024, 0, 0, 8 }, { 1024, -3, 0, 8 },
        { 10, 2000, 0, 1000 }, { 0, 16, 0, 16 } };
    for (const Case& c : cases)
    {
        // An asset lends its trees; the details under test are a second database.
        TerrainData* owner = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        DetailDatabase details(nullptr, owner->GetTreeDatabase());
        details.SetDetailResolution(c.resolution, c.perPatch);
        EXPECT_EQ(c.patches, details.GetPatchCount()) << c.resolution << " / " << c.perPatch;
        EXPECT_EQ(c.samples, details.GetPatchSamples()) << c.resolution << " / " << c.perPatch;
        EXPECT_EQ(static_cast<size_t>(c.patches * c.patches), details.m_Patches.size());
        VELTO_DELETE(owner, kMemBaseObject);
    }
}

TEST_F(DetailDatabaseTest, SetLayerClampsCountsAcrossPatchesAndAnAllZeroLayerLeavesThePatch)
{
    // Two cells astride the border of patches 0 and 1 on row 3.
    const int values[2] = { 300, -4 };
    Details().SetLayer(7, 3, 2, 1, 0, values);
    EXPECT_EQ((std::vector<int> { 255, 0 }), Read(7, 3, 2, 1, 0));
    // -4 stored as 0 leaves patch 1 without any count of the layer.
    EXPECT_EQ(1u, Details().m_Patches[0].layerIndices.size());
    EXPECT_TRUE(Details().m_Patches[1].layerIndices.empty());
    int used[2] = { -1, -1 };
    EXPECT_EQ(1, Details().GetSupportedLayers(0, 0, 32, 32, used));
    EXPECT_EQ(0, used[0]);
    EXPECT_EQ(1, Details().GetSupportedLayers(0, 0, 32, 32, nullptr));

    Fill(0, 0, 8, 8, 0, 0);
    EXPECT_TRUE(Details().m_Patches[0].layerIndices.empty());
    EXPECT_TRUE(Details().IsPatchEmpty(0, 0));
    EXPECT_FALSE(Details().IsPatchDirty(0, 0));
}

TEST_F(DetailDatabaseTest, EditsOutsideThePrototypesOrWithoutPatchesAreRefused)
{
    ConsoleCapture console;
    Fill(0, 0, 4, 4, 2, 1);
    EXPECT_TRUE(console.Logged("Detail index out of bounds in DetailDatabase.SetLayers"));
    EXPECT_TRUE(Details().IsPatchEmpty(0, 0));
    Details().SetDetailResolution(0, 8);
    console.Clear();
    Fill(0, 0, 4, 4, 0, 1);
    EXPECT_EQ(0, Details().GetSupportedLayers(0, 0, 4, 4, nullptr));
    EXPECT_EQ(2, console.Count("Terrain has zero detail resolution"));
}

TEST_F(DetailDatabaseTest, HalfDensityKeepsTheObjectsOfCellsWhoseDitherIsAtLeast33)
{
    Fill(0, 0, 8, 8, 0, 1);
    int vertices = 0;
    int indices = 0;
    Details().ComputeVertexAndTriangleCount(Details().m_Patches[0], 0, 0.5f, vertices, indices);
    EXPECT_EQ(32 * 4, vertices);
    EXPECT_EQ(32 * 6, indices);

    MeshPtr mesh = Build(0, 0, 0, 0.5f);
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(128u, mesh->GetVertexCount());
    std::vector<float> cells(128 * 2);
    mesh->ExtractUvArray(1, cells.data(), 2);
    // Each object's second coordinates are its spot, inside its cell of 1/32 of the terrain.
    for (int object = 0; object < 32; ++object)
    {
        const int column = static_cast<int>(cells[object * 8] * 32.0f);
        const int row = static_cast<int>(cells[object * 8 + 1] * 32.0f);
        EXPECT_GE(kDetailTestDither[column][row], 33) << column << ", " << row;
    }
    // The mesh of the other render mode has nothing of this layer.
    EXPECT_EQ(nullptr, Build(0, 0, 2, 0.5f));
}

TEST_F(DetailDatabaseTest, APatchBuiltTwiceIsTheSameAndAnEditElsewhereLeavesItsObjects)
{
    Fill(0, 0, 16, 8, 1, 3);
    MeshPtr first = Build(0, 0, 2, 1.0f);
    MeshPtr second = Build(0, 0, 2, 1.0f);
    ASSERT_NE(nullptr, first);
    ASSERT_EQ(first->GetVertexCount(), second->GetVertexCount());
    const unsigned count = first->GetVertexCount();
    std::vector<Vector3f> a(count), b(count);
    first->ExtractVertexArray(a.data());
    second->ExtractVertexArray(b.data());
    EXPECT_EQ(a, b);

    // Patch 1's counts change; patch 0's objects stay where they were.
    Fill(8, 0, 8, 8, 1, 5);
    MeshPtr third = Build(0, 0, 2, 1.0f);
    std::vector<Vector3f> c(count);
    third->ExtractVertexArray(c.data());
    EXPECT_EQ(a, c);
    for (const Vector3f& position : a)
    {
        EXPECT_GE(position.x, -1.5f);
        EXPECT_LE(position.x, 8.0f + 1.5f) << "a spot of patch 0, widened by the object's own size";
    }
}

TEST_F(DetailDatabaseTest, APatchPastTheVertexLimitWarnsAndStaysWithinIt)
{
    Fill(0, 0, 8, 8, 0, 255);
    ConsoleCapture console;
    int vertices = 0;
    int indices = 0;
    Details().ComputeVertexAndTriangleCount(Details().m_Patches[0], 0, 1.0f, vertices, indices);
    EXPECT_EQ(1,
        console.Count("The combined number of detail object vertices in one single patch is exceeding the "
                      "limit (65k). Try decreasing detail density or detail resolution per patch."));
    EXPECT_EQ(65000, vertices);
    MeshPtr mesh = Build(0, 0, 0, 1.0f);
    ASSERT_NE(nullptr, mesh);
    EXPECT_LE(mesh->GetVertexCount(), 65000u);
}

TEST_F(DetailDatabaseTest, BillboardBoundsRiseAndSpreadFromTheFeetOfTheQuads)
{
    Fill(3, 3, 1, 1, 0, 1);
    MeshPtr mesh = Build(0, 0, 0, 1.0f);
    ASSERT_NE(nullptr, mesh);
    // Flat ground: the feet are at height 0; the noise sizes a quad a little past its range at most.
    const AABB& bounds = mesh->GetBounds();
    EXPECT_GT(bounds.GetCenter().y, 0.0f);
    EXPECT_LE(bounds.GetCenter().y, 1.2f);
    EXPECT_GE(bounds.GetExtent().x, 0.5f);
}

TEST_F(DetailDatabaseTest, ValidationDropsStoredPatchesThatPointOutsideTheirCountsOrPrototypes)
{
    Fill(0, 0, 16, 8, 0, 2);
    DetailPatch& shortPatch = Details().m_Patches[0];
    shortPatch.numberOfObjects.resize(10);
    DetailPatch& badLayer = Details().m_Patches[1];
    badLayer.layerIndices.push_back(5);
    badLayer.numberOfObjects.resize(badLayer.numberOfObjects.size() + 64, 1);
    Details().m_Patches[2].layerIndices.push_back(7);
    Details().m_Patches[2].numberOfObjects.resize(64, 1);
    Details().m_Patches[3].layerIndices.push_back(5);
    Details().m_Patches[3].numberOfObjects.resize(64, 1);

    ConsoleCapture console;
    Details().ValidateDetails(m_Data->GetName());
    EXPECT_TRUE(console.Contains("Meadow")) << console.Get();
    EXPECT_TRUE(shortPatch.layerIndices.empty());
    EXPECT_TRUE(shortPatch.numberOfObjects.empty());
    EXPECT_EQ((std::vector<uint8_t> { 0 }), badLayer.layerIndices);
    EXPECT_EQ(64u, badLayer.numberOfObjects.size());
    EXPECT_EQ(1, console.Count("Detail removed: invalid detail layer 5"));
    EXPECT_EQ(1, console.Count("Detail removed: invalid detail layer 7"));
    EXPECT_LT(console.Get().find("layer 5"), console.Get().find("layer 7"));
    EXPECT_NE(nullptr, Build(1, 0, 0, 1.0f));

    Details().m_Patches.resize(3);
    console.Clear();
    m_Data->CheckConsistency();
    EXPECT_TRUE(console.Contains("Meadow")) << console.Get();
    EXPECT_EQ(0, Details().GetPatchCount());
    EXPECT_TRUE(Details().m_Patches.empty());
}

TEST_F(DetailDatabaseTest, AStoredPatchCountWhoseSquareNoIntHoldsIsToldInTheMessage)
{
    Details().m_PatchCount = 65536;
    ConsoleCapture console;
    Details().ValidateDetails(m_Data->GetName());
    EXPECT_TRUE(console.Contains("where 4294967296 patches of 8 cells were expected; its details were removed."))
        << console.Get();
    EXPECT_EQ(0, Details().GetPatchCount());
    EXPECT_TRUE(Details().m_Patches.empty());
}

TEST_F(DetailDatabaseTest, PrototypesWithoutAnythingToShowDrawNothingAndTheQuadGetsItsAtlasPlace)
{
    std::vector<DetailPrototype> prototypes(2);
    prototypes[0].prototypeTexture = PPtr<Texture2D>(m_Texture);
    prototypes[1].usePrototypeMesh = 1; // no game object, no texture
    ConsoleCapture console;
    Details().SetDetailPrototypes(prototypes);
    EXPECT_EQ("", console.Get());
    EXPECT_EQ(4u, Details().GetPrototypeGeometry(0).vertices.size());
    EXPECT_TRUE(Details().GetPrototypeGeometry(1).vertices.empty());
    ASSERT_NE(nullptr, Details().GetAtlasTexture());
    for (const Vector2f& uv : Details().GetPrototypeGeometry(0).uvs)
    {
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_LE(uv.x, 1.0f);
    }
    Details().RemoveDetailPrototype(0);
    EXPECT_TRUE(console.Logged("only implemented in editor"));
    EXPECT_EQ(2u, Details().GetDetailPrototypes().size());
}
