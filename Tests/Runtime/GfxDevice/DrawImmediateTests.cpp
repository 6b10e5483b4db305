#include "Runtime/GfxDevice/DrawImmediate.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using DrawImmediateTest = GfxDeviceTest;

namespace
{
// The vertices a draw read, as immediate vertices.
std::vector<DrawImmediate::ImmediateVert> DrawnVertices(const RecordingGfxDevice::DrawCall& draw)
{
    const RecordingGfxDevice::Buffer* buffer = static_cast<const RecordingGfxDevice::Buffer*>(draw.streams[0].buffer);
    const DrawBuffersRange& range = draw.ranges[0];
    const unsigned first = draw.indexBuffer != nullptr ? range.baseVertex : range.firstVertex;
    std::vector<DrawImmediate::ImmediateVert> vertices(range.vertexCount);
    memcpy(vertices.data(), buffer->bytes.data() + first * sizeof(DrawImmediate::ImmediateVert),
        vertices.size() * sizeof(DrawImmediate::ImmediateVert));
    return vertices;
}

void EmitVertices(GfxDevice& device, GfxPrimitiveType topology, int count)
{
    device.ImmediateBegin(topology, nullptr);
    for (int i = 0; i < count; ++i)
        device.ImmediateVertex(static_cast<float>(i), 0, 0);
    device.ImmediateEnd();
}
} // namespace

TEST_F(DrawImmediateTest, TriangleStripContinuesAcrossTheFlush)
{
    EmitVertices(Device(), kPrimitiveTriangleStrip, 769);
    ASSERT_EQ(2u, Device().GetDraws().size());
    const RecordingGfxDevice::DrawCall& first = Device().GetDraws()[0];
    const RecordingGfxDevice::DrawCall& second = Device().GetDraws()[1];
    EXPECT_EQ(768u, first.ranges[0].vertexCount);
    EXPECT_EQ(766, GetPrimitiveCount(768, first.ranges[0].topology));
    EXPECT_EQ(3u, second.ranges[0].vertexCount);
    EXPECT_EQ(kPrimitiveTriangleStrip, second.ranges[0].topology);
    // Vertices 767, 768 and 769 (positions 766, 767, 768).
    const std::vector<DrawImmediate::ImmediateVert> vertices = DrawnVertices(second);
    EXPECT_EQ(766.0f, vertices[0].vertex.x);
    EXPECT_EQ(767.0f, vertices[1].vertex.x);
    EXPECT_EQ(768.0f, vertices[2].vertex.x);
}

TEST_F(DrawImmediateTest, TriangleListDoesNotDrawALeftoverOfTwo)
{
    EmitVertices(Device(), kPrimitiveTriangles, 770);
    ASSERT_EQ(1u, Device().GetDraws().size());
    EXPECT_EQ(768u, Device().GetDraws()[0].ranges[0].vertexCount);
    EXPECT_EQ(256, GetPrimitiveCount(768, kPrimitiveTriangles));
}

TEST_F(DrawImmediateTest, BeginResetsTheCurrentVertexToWhite)
{
    Device().ImmediateColor(1, 0, 0, 1);
    Device().ImmediateBegin(kPrimitiveTriangles, nullptr);
    Device().ImmediateTexCoord(4, 9, 9, 9);
    Device().ImmediateTexCoordAll(0.5f, 0.25f, 0);
    for (int i = 0; i < 3; ++i)
        Device().ImmediateVertex(0, 0, 0);
    Device().ImmediateEnd();
    ASSERT_EQ(1u, Device().GetDraws().size());
    const DrawImmediate::ImmediateVert vertex = DrawnVertices(Device().GetDraws()[0])[0];
    EXPECT_EQ(1.0f, vertex.color[1]);
    for (int unit = 0; unit < 4; ++unit)
        EXPECT_EQ(0.5f, vertex.texCoords[unit].x) << unit;
}

TEST_F(DrawImmediateTest, NestedBeginKeepsTheBatchAndEndWithoutBeginDoesNothing)
{
    Device().ImmediateEnd();
    Device().ImmediateBegin(kPrimitiveLines, nullptr);
    Device().ImmediateBegin(kPrimitiveTriangles, nullptr);
    Device().ImmediateVertex(0, 0, 0);
    Device().ImmediateVertex(1, 0, 0);
    Device().ImmediateEnd();
    ASSERT_EQ(1u, Device().GetDraws().size());
    EXPECT_EQ(kPrimitiveLines, Device().GetDraws()[0].ranges[0].topology);
}

TEST_F(DrawImmediateTest, DefaultChannelsFeedTheFixedComponents)
{
    Device().ImmediateBegin(kPrimitiveTriangles, nullptr);
    for (int i = 0; i < 3; ++i)
        Device().ImmediateVertex(0, 0, 0);
    Device().ImmediateEnd();
    const ChannelAssigns& channels = Device().GetDraws()[0].channels;
    EXPECT_EQ(kShaderChannelVertex, channels.GetSourceForTarget(kVertexCompVertex));
    EXPECT_EQ(kShaderChannelNormal, channels.GetSourceForTarget(kVertexCompNormal));
    EXPECT_EQ(kShaderChannelColor, channels.GetSourceForTarget(kVertexCompColor));
    EXPECT_EQ(kShaderChannelTexCoord3, channels.GetSourceForTarget(kVertexCompTexCoord3));
}

TEST_F(DrawImmediateTest, ShapesDrawCubeAndDodecahedronAndRefuseOthers)
{
    Device().ImmediateShape(0, 0, 0, 1, GfxDevice::kShapeCube);
    ASSERT_EQ(1u, Device().GetDraws().size());
    EXPECT_EQ(36u, Device().GetDraws()[0].ranges[0].indexCount);
    Device().ImmediateShape(0, 0, 0, 1, GfxDevice::kShapeDodecahedron);
    ASSERT_EQ(2u, Device().GetDraws().size());
    EXPECT_EQ(108u, Device().GetDraws()[1].ranges[0].vertexCount);
    // Every corner lies on the circumscribed sphere.
    for (const DrawImmediate::ImmediateVert& vertex : DrawnVertices(Device().GetDraws()[1]))
        EXPECT_NEAR(1.258408f, Magnitude(vertex.vertex), 0.002f);

    ConsoleCapture console;
    Device().ImmediateShape(0, 0, 0, 1, static_cast<GfxDevice::ImmediateShapeType>(2));
    EXPECT_TRUE(console.Logged("Unknown ImmediateShape"));
    EXPECT_EQ(2u, Device().GetDraws().size());
}
