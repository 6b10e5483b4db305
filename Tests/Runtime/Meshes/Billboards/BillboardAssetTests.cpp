#include "Runtime/Meshes/Billboards/BillboardAsset.h"
#include "Runtime/Meshes/Billboards/BillboardGeometry.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct BillboardFields
{
    BillboardAsset& asset;
    static const char* GetTypeString() { return "BillboardAsset"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        asset.Transfer(transfer);
    }
};

// The first version of the asset, with its separate rotation flags.
struct StoredBillboardV1
{
    ConstantString name;
    float width = 2, bottom = 0, height = 3;
    dynamic_array<Vector4f> imageTexCoords;
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    dynamic_array<bool> rotated;
    PPtr<Object> material;
    static const char* GetTypeString() { return "BillboardAsset"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "width");
        transfer.Transfer(bottom, "bottom");
        transfer.Transfer(height, "height");
        transfer.Transfer(imageTexCoords, "imageTexCoords");
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Align();
        transfer.Transfer(rotated, "rotated");
        transfer.Align();
        transfer.Transfer(material, "material");
    }
};

class BillboardAssetTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareSerialTestObjects(); }
    void TearDown() override
    {
        for (BillboardAsset* asset : m_Assets)
            DestroySingleObject(asset);
    }
    BillboardAsset& Make()
    {
        BillboardAsset* asset = MakeSerialTestObject<BillboardAsset>();
        asset->Reset();
        m_Assets.push_back(asset);
        return *asset;
    }
    std::vector<BillboardAsset*> m_Assets;
    ConsoleCapture console;
};
} // namespace

TEST_F(BillboardAssetTest, BoundsStandOnTheBottomAndAreAsDeepAsWide)
{
    BillboardAsset& asset = Make();
    asset.SetWidth(4);
    asset.SetHeight(6);
    asset.SetBottom(1);
    const AABB bounds = asset.GetBounds();
    EXPECT_EQ(Vector3f(0, 4, 0), bounds.GetCenter());
    EXPECT_EQ(Vector3f(2, 3, 2), bounds.GetExtent());
}

TEST_F(BillboardAssetTest, ChangingSharedDataCopiesItFirst)
{
    BillboardAsset& asset = Make();
    asset.SetWidth(4);
    SharedBillboardData* held = asset.AcquireData();
    asset.SetWidth(8);
    EXPECT_EQ(4.0f, held->width);
    EXPECT_EQ(8.0f, asset.GetWidth());
    held->Release();
}

TEST_F(BillboardAssetTest, FirstVersionRotationFlagsNegateTheirImageSizes)
{
    StoredBillboardV1 stored;
    stored.imageTexCoords.push_back(Vector4f(0, 0, 0.5f, 0.5f));
    stored.imageTexCoords.push_back(Vector4f(0.5f, 0, 0.5f, 0.5f));
    stored.rotated.push_back(false);
    stored.rotated.push_back(true);
    const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(stored);
    BillboardAsset& asset = Make();
    BillboardFields fields { asset };
    MeshTestSupport::ReadSafe(stored, bytes, fields);
    ASSERT_EQ(2, asset.GetNumImages());
    EXPECT_EQ(Vector4f(0, 0, 0.5f, 0.5f), asset.GetData().imageTexCoords[0]);
    EXPECT_EQ(Vector4f(0.5f, 0, -0.5f, -0.5f), asset.GetData().imageTexCoords[1]);
    EXPECT_EQ(3.0f, asset.GetHeight());
}

TEST_F(BillboardAssetTest, LoadedIndicesPastTheShapeLeaveNoGeometry)
{
    BillboardAsset& asset = Make();
    asset.SetName("Tree");
    const Vector2f corners[3] = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1) };
    const uint16_t bad[3] = { 0, 1, 3 };
    asset.SetVertices(corners, 3);
    asset.SetIndices(bad, 3);
    BillboardFields fields { asset };
    BillboardAsset& read = Make();
    BillboardFields readFields { read };
    ASSERT_TRUE(MeshTestSupport::ReadStream<false>(readFields, MeshTestSupport::WriteStream<false>(fields)));
    EXPECT_EQ(3, read.GetNumIndices());
    console.Clear();
    read.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_TRUE(console.Logged("Billboard 'Tree' has invalid geometry"));
    EXPECT_EQ(0, read.GetNumIndices());
    EXPECT_EQ(0, read.GetNumVertices());
}

TEST(BillboardGeometryTest, InstancesOfOneShapeCountTheirVerticesFromTheirGroup)
{
    SharedBillboardData* a = VELTO_NEW_ALIGNED(SharedBillboardData, kMemGeometry, 16)();
    SharedBillboardData* b = VELTO_NEW_ALIGNED(SharedBillboardData, kMemGeometry, 16)();
    for (SharedBillboardData* data : { a, b })
    {
        data->vertices.push_back(Vector2f(0, 0));
        data->vertices.push_back(Vector2f(1, 0));
        data->vertices.push_back(Vector2f(0, 1));
        for (uint16_t index : { 0, 1, 2 })
            data->indices.push_back(index);
    }
    std::vector<BillboardInstance> instances;
    for (int i = 0; i < 6; ++i)
        instances.push_back({ i % 2 == 0 ? a : b, Vector3f(float(i), 0, 0), 1, 1, 0, 0 });
    const std::vector<int> ends = GroupBillboardInstances(instances.data(), int(instances.size()));
    ASSERT_EQ((std::vector<int> { 3, 6 }), ends);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a, instances[size_t(i)].data);

    std::vector<BillboardVertex> vertices(9);
    std::vector<uint16_t> indices(9);
    TransformBillboards(vertices.data(), indices.data(), *a, instances.data(), 0, 0, 3);
    EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }), indices);
    EXPECT_EQ(instances[1].position, vertices[3].position);
    EXPECT_EQ(Vector2f(1, 0), vertices[4].corner);
    EXPECT_EQ(Vector4f(1, 1, 0, 0), vertices[8].instance);
    a->Release();
    b->Release();
}

TEST(BillboardGeometryTest, GroupsSplitIntoJobsOfFiveHundredTwelveOrMore)
{
    EXPECT_EQ((std::vector<std::pair<int, int>> { { 0, 550 }, { 550, 1100 } }), SplitBillboardJobs(1100));
    EXPECT_EQ((std::vector<std::pair<int, int>> { { 0, 300 } }), SplitBillboardJobs(300));
    EXPECT_EQ((std::vector<std::pair<int, int>> { { 0, 512 }, { 512, 1025 } }), SplitBillboardJobs(1025));
}

TEST(BillboardGeometryTest, YawAndCameraVectorsFaceTheViewer)
{
    EXPECT_FLOAT_EQ(1.5f * kPI, NormalizeBillboardYaw(-0.5f * kPI));
    // Looking straight down, the view's z axis is parallel to up: the camera's x axis is the tangent.
    Matrix4x4f down = Matrix4x4f::identity;
    down.Get(1, 1) = 0;
    down.Get(1, 2) = 1;
    down.Get(2, 1) = 1;
    down.Get(2, 2) = 0;
    const BillboardCameraVectors vectors = CalculateBillboardCameraVectors(down, Vector3f(1, 2, 3));
    EXPECT_EQ(Vector4f(1, 0, 0, 0), vectors.tangent);
    EXPECT_EQ(Vector4f(0, 0, -1, 0), vectors.normal);
    EXPECT_FLOAT_EQ(1.5f * kPI, vectors.cameraParams.w);
    EXPECT_EQ(1.0f, vectors.cameraParams.x);
}
