#include "Runtime/Meshes/Renderers/LineRenderer.h"

#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A line as an older file stored it, with the space flag under its former name.
struct StoredOldLine
{
    LineRenderer& source;
    bool worldSpace;

    static const char* GetTypeString() { return "LineRenderer"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        source.Renderer::Transfer(transfer);
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        positions.push_back(Vector3f(1.0f, 2.0f, 3.0f));
        positions.push_back(Vector3f(4.0f, 5.0f, 6.0f));
        transfer.Transfer(positions, "m_Positions", 0x800);
        LineParameters parameters;
        transfer.Transfer(parameters, "m_Parameters", 0x800);
        transfer.Transfer(worldSpace, "m_WorldSpace");
    }
};

struct LineFields
{
    LineRenderer& line;
    static const char* GetTypeString() { return "LineRenderer"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        line.Transfer(transfer);
    }
};

// The cameras of these tests: a camera pointer stands for a view looking down +z from z offset
// given by the pointer's slot.
Matrix4x4f s_Views[2];
bool TestCameraView(const Camera* camera, RendererCameraView& view)
{
    const size_t slot = reinterpret_cast<size_t>(camera);
    if (slot >= 2)
        return false;
    view.worldToCamera = s_Views[slot];
    view.cameraToWorld = Matrix4x4f::identity;
    InvertMatrix4x4_General3D(s_Views[slot].GetPtr(), view.cameraToWorld.GetPtr());
    return true;
}
const Camera* CameraSlot(size_t slot)
{
    return reinterpret_cast<const Camera*>(slot);
}

class LineRendererTest : public ::testing::Test
{
protected:
    LineRendererTest()
    {
        s_Views[0].SetTranslate(Vector3f(0.0f, 0.0f, 10.0f));
        s_Views[1].SetTranslate(Vector3f(0.0f, 0.0f, 10.0f));
        SetRendererCameraViewFunctions(&TestCameraView, nullptr);
    }
    ~LineRendererTest() override { SetRendererCameraViewFunctions(nullptr, nullptr); }

    LineRenderer& MakeLine(const std::vector<Vector3f>& points)
    {
        LineRenderer& line = m_Scene.Attach<LineRenderer>(m_Scene.MakeGameObject("Line"));
        line.SetVertexCount(static_cast<int>(points.size()));
        line.SetPositions(points.data(), static_cast<int>(points.size()));
        return line;
    }

    RendererTestScene m_Scene { true };
};
} // namespace

TEST(Build3DLineTest, TheWidthNarrowsLinearlyToTheLastPoint)
{
    const Vector3f points[3]
        = { Vector3f(-1.0f, 0.0f, 10.0f), Vector3f(0.0f, 0.0f, 10.0f), Vector3f(1.0f, 0.0f, 10.0f) };
    LineVertex vertices[6];
    MinMaxAABB bounds;
    LineParameters parameters;
    parameters.output = vertices;
    parameters.bounds = &bounds;
    parameters.startWidth = 1.0f;
    parameters.endWidth = 0.0f;
    parameters.startColor = ColorRGBA32(0, 0, 0, 255);
    parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    Build3DLine(parameters, points, 3);
    EXPECT_FLOAT_EQ(0.0f, vertices[2].position.x);
    EXPECT_FLOAT_EQ(0.25f, std::fabs(vertices[2].position.y));
    EXPECT_FLOAT_EQ(-vertices[2].position.y, vertices[3].position.y);
    EXPECT_FLOAT_EQ(0.5f, std::fabs(vertices[0].position.y));
    EXPECT_FLOAT_EQ(vertices[4].position.y, vertices[5].position.y);
    EXPECT_FLOAT_EQ(0.5f, vertices[2].uv.x);
    EXPECT_EQ(1.0f, vertices[2].uv.y);
    EXPECT_EQ(0.0f, vertices[3].uv.y);
    // Colours follow the point index.
    EXPECT_EQ(128, vertices[2].color.r);
    EXPECT_EQ(255, vertices[4].color.g);
    EXPECT_FLOAT_EQ(-1.0f, bounds.CalculateCenter().x - bounds.CalculateExtent().x);
}

TEST(Build3DLineTest, PointsOnOneRayFromTheCameraGiveCoincidentPairs)
{
    const Vector3f points[2] = { Vector3f(0.0f, 0.0f, 5.0f), Vector3f(0.0f, 0.0f, 9.0f) };
    LineVertex vertices[4];
    LineParameters parameters;
    parameters.output = vertices;
    Build3DLine(parameters, points, 2);
    for (int pair = 0; pair < 2; ++pair)
    {
        EXPECT_EQ(vertices[2 * pair].position.x, vertices[2 * pair + 1].position.x);
        EXPECT_EQ(vertices[2 * pair].position.y, vertices[2 * pair + 1].position.y);
    }
}

TEST(Build3DLineTest, GradientKeysBlendInByteSteps)
{
    const ColorRGBA32 keys[5] = { ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 0, 0, 255),
        ColorRGBA32(0, 0, 255, 255), ColorRGBA32(0, 0, 0, 0) };
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), LerpLineGradient(keys, 0.0f));
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), LerpLineGradient(keys, 0.2501f));
    const ColorRGBA32 end = LerpLineGradient(keys, 1.0f);
    EXPECT_LE(end.b, 1);
}

TEST_F(LineRendererTest, ANegativeVertexCountIsRefusedAndHidesTheLine)
{
    LineRenderer& line = MakeLine({ Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f) });
    EXPECT_TRUE(line.GetVisible());
    ConsoleCapture console;
    line.SetVertexCount(-3);
    EXPECT_TRUE(console.Contains("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!"));
    EXPECT_EQ(0, line.GetVertexCount());
    EXPECT_FALSE(line.GetVisible());

    line.SetVertexCount(3);
    EXPECT_EQ(0.0f, line.GetPosition(2).x);
    console.Clear();
    line.SetPosition(3, Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(console.Contains("LineRenderer.SetPosition index out of bounds!"));
}

TEST_F(LineRendererTest, DataUnderTheOldSpaceFieldNameSetsWorldSpace)
{
    RegisterAllowNameConversion("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
    // Neither line is on a game object: the stored component names none.
    LineRenderer* source = MakeSerialTestObject<LineRenderer>();
    LineRenderer* target = MakeSerialTestObject<LineRenderer>();
    target->SetUseWorldSpace(true);
    for (bool worldSpace : { false, true })
    {
        StoredOldLine stored { *source, worldSpace };
        const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(stored);
        LineFields fields { *target };
        MeshTestSupport::ReadSafe(stored, bytes, fields);
        EXPECT_EQ(worldSpace, target->GetUseWorldSpace());
        ASSERT_EQ(2, target->GetVertexCount());
        EXPECT_EQ(4.0f, target->GetPosition(1).x);
    }
    DestroySingleObject(source);
    DestroySingleObject(target);
}

TEST_F(LineRendererTest, BoundsEncloseThePointsInTheirSpace)
{
    LineRenderer& line = MakeLine({ Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(3.0f, 2.0f, 0.0f) });
    line.SetUseWorldSpace(true);
    AABB bounds;
    line.GetWorldAABB(bounds);
    EXPECT_FLOAT_EQ(1.0f, bounds.GetCenter().x);
    EXPECT_FLOAT_EQ(2.0f, bounds.GetExtent().x);
    EXPECT_FLOAT_EQ(1.0f, bounds.GetExtent().y);
}

TEST_F(LineRendererTest, EachCamerasGeometryIsBuiltOnceAndRunsOfChunksDrawApart)
{
    LineRenderer& first = MakeLine({ Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f) });
    LineRenderer& second = MakeLine({ Vector3f(-1.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 0.0f) });
    BaseRenderer* firstOnly[] = { &first };
    LineRenderer::RendererCullingOutputReady(firstOnly, 1, CameraSlot(0));
    const DynamicVBOChunkHandle firstChunk = first.GetRibbon().chunk;
    EXPECT_EQ(4, first.GetRibbon().vertexCount);
    // The same view again reuses the geometry.
    LineRenderer::RendererCullingOutputReady(firstOnly, 1, CameraSlot(1));
    EXPECT_EQ(firstChunk.id, first.GetRibbon().chunk.id);

    BaseRenderer* both[] = { &first, &second };
    LineRenderer::RendererCullingOutputReady(both, 2, CameraSlot(1));
    EXPECT_NE(firstChunk.id, second.GetRibbon().chunk.id);

    BatchInstanceData instances[2] = {};
    instances[0].renderer = &first;
    instances[1].renderer = &second;
    RenderMultipleMeshData data { instances, 2, true };
    const size_t drawsBefore = m_Scene.Device().GetDraws().size();
    first.RenderMultiple(data, ChannelsOf(1 | 4 | 8));
    const std::vector<RecordingGfxDevice::DrawCall>& draws = m_Scene.Device().GetDraws();
    ASSERT_EQ(drawsBefore + 2, draws.size());
    EXPECT_NE(draws[drawsBefore].streams[0].buffer == draws[drawsBefore + 1].streams[0].buffer
            && draws[drawsBefore].ranges[0].firstVertex == draws[drawsBefore + 1].ranges[0].firstVertex,
        true);
}
