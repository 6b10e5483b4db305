#include "Runtime/Meshes/Renderers/RenderMultipleMeshes.h"

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const unsigned kPosition = 1u << kShaderChannelVertex;
const unsigned kNormal = 1u << kShaderChannelNormal;
const unsigned kColor = 1u << kShaderChannelColor;
const unsigned kUV0 = 1u << kShaderChannelTexCoord0;
const unsigned kUV1 = 1u << kShaderChannelTexCoord1;

// Records the batching calls as they arrive; dynamic batches are not drawn.
class BatchRecordingDevice : public RecordingGfxDevice
{
public:
    bool BeginDynamicBatching(const ChannelAssigns&, unsigned, unsigned, VertexDeclaration*, unsigned maxVertices,
        unsigned maxIndices, GfxPrimitiveType) override
    {
        log.push_back("Begin " + std::to_string(maxVertices) + " " + std::to_string(maxIndices));
        return true;
    }
    void DynamicBatchMesh(const Matrix4x4f&, const VertexBufferData&, unsigned, unsigned vertexCount, const uint16_t*,
        unsigned indexCount, GfxTransformVerticesFlags) override
    {
        log.push_back("Mesh " + std::to_string(vertexCount) + " " + std::to_string(indexCount));
    }
    void EndDynamicBatching(TransformType) override { log.push_back("End"); }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
        const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
        const ChannelAssigns& channels) override
    {
        log.push_back("Draw " + std::to_string(rangeCount));
        RecordingGfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, channels);
    }

    std::vector<std::string> log;
};

// The device for one test, in place before the meshes upload and after they are gone.
class DeviceScope
{
public:
    DeviceScope()
        : m_Previous(GetUncheckedGfxDevice())
        , m_Device(new BatchRecordingDevice())
    {
        SetGfxDevice(m_Device.get());
    }
    ~DeviceScope() { SetGfxDevice(m_Previous); }
    BatchRecordingDevice& Device() { return *m_Device; }

private:
    GfxDevice* m_Previous;
    std::unique_ptr<BatchRecordingDevice> m_Device;
};

class RenderMultipleMeshesTest : public ::testing::Test
{
protected:
    // A mesh of vertexCount vertices with the channels and one sub-mesh of the topology over
    // indexCount indices (cycling through the vertices).
    Mesh& MakeMesh(unsigned vertexCount, unsigned indexCount, unsigned channels = kPosition | kNormal | kUV0,
        int topology = kPrimitiveTriangles)
    {
        Mesh& mesh = m_Scene.MakeMesh();
        TestMeshes::FillPositions(mesh, vertexCount, channels);
        std::vector<uint16_t> indices(indexCount);
        for (unsigned index = 0; index < indexCount; ++index)
            indices[index] = static_cast<uint16_t>(index % vertexCount);
        TestMeshes::SetIndices(mesh, indices);
        TestMeshes::AddSubMesh(mesh, topology, 0, indexCount);
        return mesh;
    }

    // A node per renderer, each drawing its material slot 0.
    void AddInstance(MeshRenderer& renderer, int subMesh = 0, int extraTransformType = 0)
    {
        renderer.SetMaterial(m_Scene.TestMaterial(), 0);
        const int node = renderer.AddAsRenderNode(m_Queue, -1, -1, -1);
        ASSERT_GE(node, 0);
        BatchInstanceData instance;
        instance.worldMatrix = m_Queue.GetNode(node).worldMatrix;
        instance.renderer = &renderer;
        instance.nodeIndex = node;
        instance.subMeshIndex = subMesh;
        instance.transformType = m_Queue.GetNode(node).transformType | extraTransformType;
        m_Instances.push_back(instance);
    }

    std::vector<std::string> Draw(unsigned channels, bool allowDynamic = true)
    {
        RenderMultipleMeshData data { m_Instances.data(), static_cast<int32_t>(m_Instances.size()), allowDynamic };
        m_Devices.Device().log.clear();
        RenderMultipleMeshes(m_Queue, data, ChannelsOf(channels), true);
        return m_Devices.Device().log;
    }

    void TearDown() override { m_Queue.Cleanup(); }

    DeviceScope m_Devices;
    RendererTestScene m_Scene;
    RenderNodeQueue m_Queue;
    std::vector<BatchInstanceData> m_Instances;
};

typedef std::vector<std::string> Log;
} // namespace

TEST(BatchChannelMaskTest, ColourAndTexCoordsBetweenTheLowestAndHighestAreKept)
{
    EXPECT_EQ(kPosition | kColor | kUV0 | kUV1, CalculateBatchChannelMask(kPosition | kColor | kUV1));
    EXPECT_EQ(kPosition | kNormal | kUV0, CalculateBatchChannelMask(kPosition | kNormal | kUV0));
    EXPECT_EQ(kPosition | kNormal, CalculateBatchChannelMask(kPosition | kNormal));
}

TEST_F(RenderMultipleMeshesTest, SmallMeshesBatchWithinTheAttributeBudget)
{
    Mesh& mesh = MakeMesh(200, 198);
    AddInstance(m_Scene.MakeMeshRenderer("A", &mesh));
    AddInstance(m_Scene.MakeMeshRenderer("B", &mesh));
    EXPECT_EQ((Log { "Begin 400 396", "Mesh 200 198", "Mesh 200 198", "End" }), Draw(kPosition | kNormal | kUV0));
    // Four channels: 800 attributes still batch.
    EXPECT_EQ(
        (Log { "Begin 400 396", "Mesh 200 198", "Mesh 200 198", "End" }), Draw(kPosition | kNormal | kColor | kUV0));
    EXPECT_EQ((Log { "Draw 1", "Draw 1" }), Draw(kPosition | kNormal | kUV0, false));
}

TEST_F(RenderMultipleMeshesTest, MeshesOverThreeHundredVerticesOrTheAttributeBudgetDrawSingly)
{
    Mesh& large = MakeMesh(301, 300);
    AddInstance(m_Scene.MakeMeshRenderer("A", &large));
    AddInstance(m_Scene.MakeMeshRenderer("B", &large));
    EXPECT_EQ((Log { "Draw 1", "Draw 1" }), Draw(kPosition | kNormal | kUV0));

    m_Queue.Cleanup();
    m_Instances.clear();
    const unsigned six = kPosition | kNormal | kColor | kUV0 | kUV1 | (1u << kShaderChannelTangent);
    Mesh& middle = MakeMesh(250, 249, six);
    AddInstance(m_Scene.MakeMeshRenderer("C", &middle));
    AddInstance(m_Scene.MakeMeshRenderer("D", &middle));
    EXPECT_EQ((Log { "Draw 1", "Draw 1" }), Draw(six));
}

TEST_F(RenderMultipleMeshesTest, AMirroredInstanceEndsARunAndDrawsAlone)
{
    Mesh& mesh = MakeMesh(20, 18);
    AddInstance(m_Scene.MakeMeshRenderer("A", &mesh));
    AddInstance(m_Scene.MakeMeshRenderer("B", &mesh));
    AddInstance(m_Scene.MakeMeshRenderer("Mirrored", &mesh), 0, 4);
    AddInstance(m_Scene.MakeMeshRenderer("C", &mesh));
    EXPECT_EQ((Log { "Begin 40 36", "Mesh 20 18", "Mesh 20 18", "End", "Draw 1", "Draw 1" }),
        Draw(kPosition | kNormal | kUV0));
}

TEST_F(RenderMultipleMeshesTest, StripsBudgetTheirDegenerateJoins)
{
    Mesh& strip = MakeMesh(10, 10, kPosition | kNormal | kUV0, kPrimitiveTriangleStrip);
    for (const char* name : { "A", "B", "C" })
        AddInstance(m_Scene.MakeMeshRenderer(name, &strip));
    // 10 + 1 for the first strip, 10 + 3 for each joined one.
    EXPECT_EQ(
        (Log { "Begin 30 37", "Mesh 10 10", "Mesh 10 10", "Mesh 10 10", "End" }), Draw(kPosition | kNormal | kUV0));
}

TEST_F(RenderMultipleMeshesTest, AStaticBatchSplitsAtTheIndexBudget)
{
    // Fifty renderers of one combined mesh, each over its own sub-mesh of 1,200 indices.
    Mesh& combined = m_Scene.MakeMesh();
    TestMeshes::FillPositions(combined, 3, kPosition | kNormal | kUV0);
    std::vector<uint16_t> indices(50 * 1200);
    for (size_t index = 0; index < indices.size(); ++index)
        indices[index] = static_cast<uint16_t>(index % 3);
    TestMeshes::SetIndices(combined, indices);
    for (uint32_t part = 0; part < 50; ++part)
        TestMeshes::AddSubMesh(combined, kPrimitiveTriangles, part * 1200, 1200);
    for (int part = 0; part < 50; ++part)
    {
        MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Part", &combined);
        renderer.SetMaterialCount(1);
        renderer.SetSubsetIndex(0, part);
        AddInstance(renderer, part);
    }
    // 40 x 1,200 = 48,000 fits in 49,152; the 41st would not.
    EXPECT_EQ((Log { "Draw 40", "Draw 10" }), Draw(kPosition | kNormal | kUV0));
    const std::vector<RecordingGfxDevice::DrawCall>& draws = m_Devices.Device().GetDraws();
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(1200u * 40, draws[draws.size() - 1].ranges[0].firstIndexByte / 2);
}

TEST_F(RenderMultipleMeshesTest, MeshesWithoutSubMeshesAreSkippedOnEveryPath)
{
    Mesh& empty = MakeMesh(20, 18);
    empty.GetGeometry().subMeshes.clear();
    Mesh& mesh = MakeMesh(20, 18);
    AddInstance(m_Scene.MakeMeshRenderer("Empty", &empty));
    AddInstance(m_Scene.MakeMeshRenderer("Drawn", &mesh));
    AddInstance(m_Scene.MakeMeshRenderer("EmptyAgain", &empty));
    EXPECT_EQ((Log { "Draw 1" }), Draw(kPosition | kNormal | kUV0));
    m_Devices.Device().log.clear();
    const RenderNodeQueue::Node& node = m_Queue.GetNode(m_Instances[0].nodeIndex);
    node.drawCallback(m_Queue, m_Instances[0].nodeIndex, ChannelsOf(kPosition), 0);
    EXPECT_TRUE(m_Devices.Device().log.empty());
}

TEST_F(RenderMultipleMeshesTest, TheRendererFormDrawsFromTheRenderersThemselves)
{
    Mesh& mesh = MakeMesh(20, 18);
    MeshRenderer& first = m_Scene.MakeMeshRenderer("A", &mesh);
    MeshRenderer& second = m_Scene.MakeMeshRenderer("B", &mesh);
    BatchInstanceData instances[2] = {};
    instances[0].renderer = &first;
    instances[1].renderer = &second;
    instances[0].nodeIndex = instances[1].nodeIndex = -1;
    RenderMultipleMeshData data { instances, 2, true };
    first.RenderMultiple(data, ChannelsOf(kPosition | kNormal | kUV0));
    EXPECT_EQ((Log { "Begin 40 36", "Mesh 20 18", "Mesh 20 18", "End" }), m_Devices.Device().log);
}
