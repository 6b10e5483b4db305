#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using DynamicVBOTest = GfxDeviceTest;

namespace
{
ChannelAssigns PositionOnly()
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    return channels;
}

const unsigned kPositionMask = 1u << kShaderChannelVertex;
} // namespace

TEST_F(DynamicVBOTest, EmulatedQuadsOfANonIndexedChunkDrawAsTriangles)
{
    DynamicVBO& vbo = Device().GetDynamicVBO();
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(12, 8, 0, kPrimitiveQuads, &handle));
    memset(handle.vertexData, 0, 12 * 8);
    vbo.ReleaseChunk(handle, 8, 0);
    vbo.DrawChunk(handle, PositionOnly(), kPositionMask, nullptr);
    ASSERT_EQ(1u, Device().GetDraws().size());
    const RecordingGfxDevice::DrawCall& draw = Device().GetDraws()[0];
    ASSERT_EQ(1u, draw.ranges.size());
    EXPECT_EQ(kPrimitiveTriangles, draw.ranges[0].topology);
    EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7 }), draw.indices);
}

TEST_F(DynamicVBOTest, FewerThanOneQuadDrawsNothing)
{
    DynamicVBO& vbo = Device().GetDynamicVBO();
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 3, kPrimitiveQuads, &handle));
    uint16_t* indices = static_cast<uint16_t*>(handle.indexData);
    indices[0] = 0, indices[1] = 1, indices[2] = 2;
    vbo.ReleaseChunk(handle, 4, 3);
    vbo.DrawChunk(handle, PositionOnly(), kPositionMask, nullptr);
    EXPECT_TRUE(Device().GetDraws().empty());
}

TEST_F(DynamicVBOTest, AHandleReusedWithoutIndicesLeavesTheEarlierIndexBufferBehind)
{
    DynamicVBO& vbo = Device().GetDynamicVBO();
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, &handle));
    memset(handle.indexData, 0, 6);
    vbo.ReleaseChunk(handle, 3, 3);
    vbo.DrawChunk(handle, PositionOnly(), kPositionMask, nullptr);
    ASSERT_EQ(1u, Device().GetDraws().size());
    EXPECT_NE(nullptr, Device().GetDraws()[0].indexBuffer);

    Device().ClearCalls();
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &handle));
    EXPECT_EQ(nullptr, handle.indexData);
    vbo.ReleaseChunk(handle, 3, 0);
    vbo.DrawChunk(handle, PositionOnly(), kPositionMask, nullptr);
    // Only the vertex buffer that this write began is ended.
    EXPECT_EQ(1, Device().CountCalls("BeginBufferWrite"));
    EXPECT_EQ(1, Device().CountCalls("EndBufferWrite"));
    ASSERT_EQ(1u, Device().GetDraws().size());
    const RecordingGfxDevice::DrawCall& draw = Device().GetDraws()[0];
    EXPECT_EQ(nullptr, draw.indexBuffer);
    ASSERT_EQ(1u, draw.ranges.size());
    EXPECT_EQ(3u, draw.ranges[0].vertexCount);
}

TEST_F(DynamicVBOTest, RangeVertexOffsetBecomesAVertexNumber)
{
    DynamicVBO& vbo = Device().GetDynamicVBO();
    // 20 vertices of stride 52 fill the first 1040 bytes.
    DynamicVBOChunkHandle first;
    ASSERT_TRUE(vbo.GetChunk(52, 20, 0, kPrimitiveTriangles, &first));
    vbo.ReleaseChunk(first, 20, 0);
    DynamicVBOChunkHandle second;
    ASSERT_TRUE(vbo.GetChunk(52, 12, 0, kPrimitiveTriangles, &second));
    vbo.ReleaseChunk(second, 12, 0);
    const DynamicVBO::DrawParams range = { 52, 208, 3, 0, 0 };
    vbo.DrawChunk(second, PositionOnly(), kPositionMask, nullptr, &range, 1);
    ASSERT_EQ(1u, Device().GetDraws().size());
    EXPECT_EQ(24u, Device().GetDraws()[0].ranges[0].firstVertex);
    EXPECT_EQ(3u, Device().GetDraws()[0].ranges[0].vertexCount);
}

TEST_F(DynamicVBOTest, CircularModeContinuesInTheNextBufferWhenSpaceRunsOut)
{
    Device().GetDynamicVBOSettings() = RecordingGfxDevice::DynamicVBOSettings { kGfxBufferModeCircular, 1024, 256 };
    GenericDynamicVBO& vbo = static_cast<GenericDynamicVBO&>(Device().GetDynamicVBO());
    DynamicVBOChunkHandle first;
    ASSERT_TRUE(vbo.GetChunk(16, 40, 0, kPrimitiveTriangles, &first));
    vbo.ReleaseChunk(first, 40, 0);
    EXPECT_EQ(640u, vbo.GetVertexWriteOffset());
    Device().ClearCalls();
    DynamicVBOChunkHandle second;
    ASSERT_TRUE(vbo.GetChunk(16, 40, 0, kPrimitiveTriangles, &second));
    ASSERT_EQ(2u, vbo.GetVertexBuffers().size());
    EXPECT_EQ(1, Device().CountCalls("CreateVertexBuffer"));
    // The new buffer is written from offset 0.
    bool fromZero = false;
    for (const std::string& call : Device().GetCalls())
        fromZero |= call.find("BeginBufferWrite(") == 0 && call.find(", 0, 640)") != std::string::npos;
    EXPECT_TRUE(fromZero);
    vbo.ReleaseChunk(second, 40, 0);

    // A request larger than a fresh buffer grows it to the next power of two.
    DynamicVBOChunkHandle large;
    ASSERT_TRUE(vbo.GetChunk(16, 100, 0, kPrimitiveTriangles, &large));
    EXPECT_EQ(2048u, vbo.GetVertexBuffers()[2]->GetSize());
    vbo.ReleaseChunk(large, 100, 0);
}

TEST_F(DynamicVBOTest, DynamicModeGivesEachChunkItsOwnExactBuffer)
{
    Device().GetDynamicVBOSettings() = RecordingGfxDevice::DynamicVBOSettings { kGfxBufferModeDynamic, 0, 0 };
    GenericDynamicVBO& vbo = static_cast<GenericDynamicVBO&>(Device().GetDynamicVBO());
    DynamicVBOChunkHandle first;
    ASSERT_TRUE(vbo.GetChunk(10, 3, 0, kPrimitiveTriangles, &first));
    vbo.ReleaseChunk(first, 3, 0);
    DynamicVBOChunkHandle second;
    ASSERT_TRUE(vbo.GetChunk(10, 5, 0, kPrimitiveTriangles, &second));
    vbo.ReleaseChunk(second, 5, 0);
    ASSERT_EQ(2u, vbo.GetVertexBuffers().size());
    EXPECT_EQ(30u, vbo.GetVertexBuffers()[0]->GetSize());
    EXPECT_EQ(50u, vbo.GetVertexBuffers()[1]->GetSize());
}

// One chunk a frame, frame after frame, with its indices: each mode writes every frame into the
// buffers it wrote the first frame into, and makes no others to sit unused.
TEST_F(DynamicVBOTest, EachFrameWritesIntoTheFirstFramesBuffers)
{
    for (GfxBufferMode mode : { kGfxBufferModeDynamic, kGfxBufferModeCircular, kGfxBufferModeDynamicExact })
    {
        SCOPED_TRACE(static_cast<int>(mode));
        Device().GetDynamicVBOSettings() = RecordingGfxDevice::DynamicVBOSettings { mode, 0, 0 };
        Device().DeleteDynamicVBO();
        GenericDynamicVBO& vbo = static_cast<GenericDynamicVBO&>(Device().GetDynamicVBO());
        GfxBuffer* firstVertexBuffer = nullptr;
        for (int frame = 0; frame < 3; ++frame)
        {
            Device().SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
            DynamicVBOChunkHandle handle;
            ASSERT_TRUE(vbo.GetChunk(52, 400, 600, kPrimitiveTriangles, &handle));
            vbo.ReleaseChunk(handle, 400, 600);
            if (frame == 0)
                firstVertexBuffer = vbo.GetVertexBuffers()[0];
            EXPECT_EQ(1u, vbo.GetVertexBuffers().size());
            EXPECT_EQ(1u, vbo.GetIndexBuffers().size());
            EXPECT_EQ(firstVertexBuffer, vbo.GetVertexBuffers()[0]);
        }
    }
}

TEST_F(DynamicVBOTest, HandleOfAnEarlierFrameGetsANewChunk)
{
    DynamicVBO& vbo = Device().GetDynamicVBO();
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &handle));
    vbo.ReleaseChunk(handle, 3, 0);
    EXPECT_TRUE(vbo.IsHandleValid(handle));
    const uint32_t finished = DynamicVBO::NextFrame();
    Device().SwapDynamicVBOBuffers(finished);
    EXPECT_FALSE(vbo.IsHandleValid(handle));
    DynamicVBOChunkHandle again = handle;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &again));
    EXPECT_EQ(0u, again.id);
    EXPECT_EQ(handle.GetFrame() + 1, again.GetFrame());
    vbo.ReleaseChunk(again, 3, 0);
}

// A script drawing a hundred immediate quads a frame takes a hundred chunk ids; the chunk table
// must grow with them, not double for each one until its memory runs out.
TEST_F(DynamicVBOTest, AHundredChunksOfOneFrameAllGetTheirMemory)
{
    Device().SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    DynamicVBO& vbo = Device().GetDynamicVBO();
    ConsoleCapture console;
    const unsigned kChunks = 100;
    unsigned made = 0;
    for (unsigned i = 0; i < kChunks; ++i)
    {
        DynamicVBOChunkHandle handle;
        if (!vbo.GetChunk(12, 4, 0, kPrimitiveQuads, &handle))
            continue;
        ++made;
        memset(handle.vertexData, 0, 12 * 4);
        vbo.ReleaseChunk(handle, 4, 0);
    }
    EXPECT_EQ(kChunks, made);
    EXPECT_TRUE(console.Logged(kNothingLogged));
}

TEST_F(DynamicVBOTest, FailedBufferCreationReleasesAnEmptyChunk)
{
    Device().SetFailBufferCreation(true);
    DynamicVBO& vbo = Device().GetDynamicVBO();
    DynamicVBOChunkHandle handle;
    EXPECT_FALSE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &handle));
    EXPECT_EQ(nullptr, handle.vertexData);
    EXPECT_FALSE(vbo.GetLastChunkOk());
    EXPECT_FALSE(Device().BeginDynamicBatching(PositionOnly(), kPositionMask, 12, nullptr, 4, 6, kPrimitiveTriangles));
    Device().EndDynamicBatching(kNoScaleTransform);
    EXPECT_TRUE(Device().GetDraws().empty());
}

TEST_F(DynamicVBOTest, DynamicBatchOfTwoQuadsDrawsTwelveIndicesAndCountsFourPrimitives)
{
    // One quad mesh of four positions, batched twice with different matrices.
    const float positions[4][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } };
    VertexBufferData data;
    data.channels.channels[kShaderChannelVertex] = ChannelInfo { 0, 0, kVertexFormatFloat, 3 };
    data.streams[0] = VertexBufferData::Stream { 0, 12 };
    data.buffer = reinterpret_cast<const uint8_t*>(positions);
    data.vertexCount = 4;
    const uint16_t quad[4] = { 0, 1, 2, 3 };

    Device().BeginFrameStats();
    ASSERT_TRUE(Device().BeginDynamicBatching(PositionOnly(), kPositionMask, 12, nullptr, 8, 8, kPrimitiveQuads));
    Matrix4x4f moved = Matrix4x4f::identity;
    moved.SetPosition(Vector3f(10, 0, 0));
    Device().DynamicBatchMesh(Matrix4x4f::identity, data, 0, 4, quad, 4, kGfxTransformVerticesNone);
    Device().DynamicBatchMesh(moved, data, 0, 4, quad, 4, kGfxTransformVerticesNone);
    Device().EndDynamicBatching(kNoScaleTransform);
    Device().EndFrameStats();

    ASSERT_EQ(1u, Device().GetDraws().size());
    const RecordingGfxDevice::DrawCall& draw = Device().GetDraws()[0];
    EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7 }), draw.indices);
    const GfxDeviceStats::DrawStats& stats = Device().GetFrameStats().GetDrawStats();
    EXPECT_EQ(1, stats.dynamicBatches);
    EXPECT_EQ(2, stats.dynamicBatchedMeshes);
    EXPECT_EQ(4, stats.dynamicBatchedTriangles);
    EXPECT_EQ(8, stats.dynamicBatchedVertices);
    // The second mesh's vertices were moved by its matrix.
    const RecordingGfxDevice::Buffer* vertices = static_cast<const RecordingGfxDevice::Buffer*>(draw.streams[0].buffer);
    float x = 0;
    memcpy(&x, vertices->bytes.data() + draw.ranges[0].baseVertex * 12 + 5 * 12, 4);
    EXPECT_EQ(11.0f, x);
}

TEST(TransformIndices, StripJoiningABatchGetsDegenerateIndices)
{
    uint16_t destination[16] = { 7 };
    const uint16_t source[3] = { 0, 1, 2 };
    // One index already in the batch (7), four vertices before this mesh.
    const unsigned written = TransformIndices(destination + 1, source, 0, 3, 0, 4, true);
    EXPECT_EQ(6u, written);
    EXPECT_EQ((std::vector<uint16_t> { 7, 7, 4, 4, 5, 6, 6 }), std::vector<uint16_t>(destination, destination + 7));
}
