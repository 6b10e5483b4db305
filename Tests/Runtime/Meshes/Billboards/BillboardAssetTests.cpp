#include "Runtime/Meshes/Billboards/BillboardAsset.h"
#include "Runtime/Meshes/Billboards/BillboardGeometry.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"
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

TEST(BillboardGeometryTest, TheShaderPropsScopePutsTheViewVectorsAndKeywordBackOnlyWhenApplied)
{
    InitializeBuiltinShaderParamNames();
    int tangent = -1, cameraParams = -1;
    ASSERT_TRUE(IsVectorBuiltinParam("velto_BillboardTangent", &tangent));
    ASSERT_TRUE(IsVectorBuiltinParam("velto_BillboardCameraParams", &cameraParams));
    const int faceCameraPos = keywords::Create("BILLBOARD_FACE_CAMERA_POS");
    BuiltinShaderParamValues builtins;
    ShaderKeywordSet keywords;
    const Vector4f before(9, 8, 7, 6);
    builtins.SetVectorParam(tangent, before);
    keywords.Enable(faceCameraPos);
    {
        BillboardBatchManager::AutoBillboardShaderProps unused(keywords, builtins);
        builtins.SetVectorParam(tangent, Vector4f(1, 1, 1, 1));
    }
    EXPECT_EQ(Vector4f(1, 1, 1, 1), builtins.GetVectorParam(tangent)) << "nothing applied, nothing put back";
    builtins.SetVectorParam(tangent, before);
    {
        BillboardBatchManager::AutoBillboardShaderProps scope(keywords, builtins);
        scope.Apply(false, Matrix4x4f::identity, Vector3f(4, 5, 6));
        const BillboardCameraVectors expected
            = CalculateBillboardCameraVectors(Matrix4x4f::identity, Vector3f(4, 5, 6));
        EXPECT_EQ(expected.tangent, builtins.GetVectorParam(tangent));
        EXPECT_EQ(expected.cameraParams, builtins.GetVectorParam(cameraParams));
        EXPECT_FALSE(keywords.IsEnabled(faceCameraPos));
        scope.Apply(true, Matrix4x4f::identity, Vector3f(0, 0, 0));
        EXPECT_TRUE(keywords.IsEnabled(faceCameraPos));
    }
    EXPECT_EQ(before, builtins.GetVectorParam(tangent));
    EXPECT_TRUE(keywords.IsEnabled(faceCameraPos));
}

namespace
{
// Shapes of one triangle each, drawn on the recording device.
class BillboardBatchTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        for (SharedBillboardData*& shape : m_Shapes)
        {
            shape = VELTO_NEW_ALIGNED(SharedBillboardData, kMemGeometry, 16)();
            shape->vertices.push_back(Vector2f(0, 0));
            shape->vertices.push_back(Vector2f(1, 0));
            shape->vertices.push_back(Vector2f(0, 1));
            for (uint16_t index : { 0, 1, 2 })
                shape->indices.push_back(index);
        }
        m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    }
    void TearDown() override
    {
        for (SharedBillboardData* shape : m_Shapes)
            shape->Release();
        GfxDeviceTest::TearDown();
    }
    std::vector<uint16_t> DrawnIndices(size_t draw) { return Device().GetDraws()[draw].indices; }

    SharedBillboardData* m_Shapes[2] = {};
    ChannelAssigns m_Channels;
};
} // namespace

TEST_F(BillboardBatchTest, ASingleBillboardNeedsBothScales)
{
    BillboardBatchManager& manager = BillboardBatchManager::Get();
    manager.DrawSingleBillboard(m_Channels, *m_Shapes[0], 0, 1, 0, 0);
    EXPECT_TRUE(Device().GetDraws().empty());
    manager.DrawSingleBillboard(m_Channels, *m_Shapes[0], 1, 1, 0.5f, 0);
    ASSERT_EQ(1u, Device().GetDraws().size());
    const RecordingGfxDevice::DrawCall& draw = Device().GetDraws()[0];
    EXPECT_EQ(36u, draw.streams[0].stride);
    EXPECT_EQ(3u, draw.ranges[0].vertexCount);
    EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2 }), DrawnIndices(0));
}

TEST_F(BillboardBatchTest, InterleavedShapesDrawAsOneGroupEachCountingFromZero)
{
    BillboardBatchManager& manager = BillboardBatchManager::Get();
    manager.BeginBatch(5);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(manager.AddBatchInstance(*m_Shapes[i % 2], Vector3f(float(i), 0, 0), 1, 1, 0, 0));
    EXPECT_FALSE(manager.AddBatchInstance(*m_Shapes[0], Vector3f(0, 0, 0), 0, 1, 0, 0));
    manager.EndBatchAndSubmit(m_Channels);
    ASSERT_EQ(2u, Device().GetDraws().size());
    for (size_t draw = 0; draw < 2; ++draw)
    {
        SCOPED_TRACE(draw);
        EXPECT_EQ(6u, Device().GetDraws()[draw].ranges[0].vertexCount);
        EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2, 3, 4, 5 }), DrawnIndices(draw));
    }
    // The jobs dropped their references on the shapes.
    EXPECT_EQ(1, m_Shapes[0]->GetRefCount());
    EXPECT_EQ(1, m_Shapes[1]->GetRefCount());

    manager.BeginBatch(4);
    for (int i = 0; i < 4; ++i)
        manager.AddBatchInstance(*m_Shapes[0], Vector3f(0, float(i), 0), 1, 1, 0, 0);
    manager.EndBatchAndSubmit(m_Channels);
    ASSERT_EQ(3u, Device().GetDraws().size());
    EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }), DrawnIndices(2));
}

TEST(BillboardGeometryTest, TheShaderReceivesAtMostSixteenImages)
{
    SharedBillboardData* data = VELTO_NEW_ALIGNED(SharedBillboardData, kMemGeometry, 16)();
    for (int i = 0; i < 17; ++i)
        data->imageTexCoords.push_back(Vector4f(float(i), 0, 1, 1));
    ShaderPropertySheet sheet(kMemTempAlloc);
    ConsoleCapture console;
    SetBillboardAssetProperties(sheet, *data);
    EXPECT_TRUE(console.Logged("A billboard has 17 images; the shader takes the first 16."));
    EXPECT_EQ(18, sheet.GetPropertyCount());
    const int info
        = sheet.FindPropertyIndex(RavidoDev::FastPropertyName("velto_BillboardInfo"), ShaderPropertySheet::kPropVector);
    ASSERT_GE(info, 0);
    EXPECT_EQ(16.0f, sheet.GetVectorValueInsRGBSpace(info).x);
    EXPECT_LT(sheet.FindPropertyIndex(
                  RavidoDev::FastPropertyName("velto_BillboardImageTexCoords16"), ShaderPropertySheet::kPropVector),
        0);
    data->Release();
}
