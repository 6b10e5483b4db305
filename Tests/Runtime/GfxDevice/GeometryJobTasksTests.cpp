#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobTasks.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace
{
// Where each job was told to write, in the order the jobs ran.
std::vector<GeometryJobData> s_Ran;
void RecordJob(GeometryJobData* data)
{
    s_Ran.push_back(*data);
}

GeometryJobInstruction Instruction(
    UniqueSmallID fence, GeometryJobData* data, unsigned stride, unsigned vertices, unsigned indices = 0)
{
    GeometryJobInstruction instruction = {};
    instruction.fence = fence;
    instruction.data = data;
    instruction.vertexStride = stride;
    instruction.vertexCount = vertices;
    instruction.indexCount = indices;
    return instruction;
}

class GeometryJobTasksTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        s_Ran.clear();
        m_Fence = Device().GetGeometryJobFences().CreateID();
    }
    GeometryJobTasks& Tasks() { return Device().GetGeometryJobTasks(); }
    UniqueSmallID m_Fence = 0;
};
} // namespace

TEST(LeastCommonMultipleTest, StridesShareTheirLeastCommonMultiple)
{
    EXPECT_EQ(48u, LeastCommonMultiple(12, 16));
    EXPECT_EQ(72u, LeastCommonMultiple(LeastCommonMultiple(24, 24), 36));
    EXPECT_EQ(20u, LeastCommonMultiple(20, 20));
}

TEST_F(GeometryJobTasksTest, MixedStridesShareOneChunkAndAlignEachJob)
{
    GeometryJobData data[2] = {};
    GeometryJobInstruction instructions[]
        = { Instruction(m_Fence, &data[0], 12, 3, 6), Instruction(m_Fence, &data[1], 16, 2, 3) };
    DynamicVBOChunkHandle handle;
    Device().ScheduleDynamicVBOGeometryJobsInternal(RecordJob, instructions, 2, kPrimitiveTriangles, &handle);
    ASSERT_EQ(2u, s_Ran.size());
    ASSERT_NE(nullptr, handle.vertexData);
    DynamicVBO::Chunk* chunk = Device().GetDynamicVBO().HandleToChunk(handle, false);
    ASSERT_NE(nullptr, chunk);
    EXPECT_EQ(48u, chunk->stride);
    EXPECT_EQ(2u, chunk->vertexCount);
    const uint8_t* base = static_cast<const uint8_t*>(handle.vertexData);
    EXPECT_EQ(base, s_Ran[0].vertexData);
    EXPECT_EQ(base + 48, s_Ran[1].vertexData);
    EXPECT_EQ(3u, s_Ran[0].vertexQuantity);
    EXPECT_EQ(static_cast<const uint16_t*>(handle.indexData) + 6, s_Ran[1].indexData);
    EXPECT_EQ(3u, s_Ran[1].indexQuantity);

    // The fence releases the chunk with the counts it was asked for.
    Device().PutGeometryJobFence(m_Fence);
    EXPECT_FALSE(Device().GetDynamicVBO().IsHandleValid(Tasks().GetDynamicChunk()));
    EXPECT_FALSE(Device().GetGeometryJobFences().Exists(m_Fence));
}

TEST_F(GeometryJobTasksTest, StridesOf24And36ShareStride72)
{
    GeometryJobData data[3] = {};
    GeometryJobInstruction instructions[] = { Instruction(m_Fence, &data[0], 24, 1),
        Instruction(m_Fence, &data[1], 24, 1), Instruction(m_Fence, &data[2], 36, 1) };
    DynamicVBOChunkHandle handle;
    Device().ScheduleDynamicVBOGeometryJobsInternal(RecordJob, instructions, 3, kPrimitiveTriangles, &handle);
    DynamicVBO::Chunk* chunk = Device().GetDynamicVBO().HandleToChunk(handle, false);
    ASSERT_NE(nullptr, chunk);
    EXPECT_EQ(72u, chunk->stride);
    // 24 + 24, raised to 72, plus 36: 108 bytes in two chunk vertices.
    EXPECT_EQ(2u, chunk->vertexCount);
    EXPECT_EQ(static_cast<uint8_t*>(handle.vertexData) + 72, s_Ran[2].vertexData);
    Device().EndGeometryJobFrame();
}

TEST_F(GeometryJobTasksTest, InstructionsWithoutGeometryRequestNoChunk)
{
    GeometryJobData data[2] = {};
    GeometryJobInstruction instructions[]
        = { Instruction(m_Fence, &data[0], 12, 0), Instruction(m_Fence, &data[1], 16, 0) };
    DynamicVBOChunkHandle handle;
    Device().ScheduleDynamicVBOGeometryJobsInternal(RecordJob, instructions, 2, kPrimitiveTriangles, &handle);
    ASSERT_EQ(2u, s_Ran.size());
    for (const GeometryJobData& ran : s_Ran)
    {
        EXPECT_EQ(nullptr, ran.vertexData);
        EXPECT_EQ(nullptr, ran.indexData);
    }
    EXPECT_EQ(DynamicVBOChunkHandle::kInvalidChunkID, handle.id);
    Device().EndGeometryJobFrame();
    EXPECT_EQ(0, Device().CountCalls("EndBufferWrite"));
}

TEST_F(GeometryJobTasksTest, BufferJobsAreClosedAtTheirFenceAndFailedMapsCloseNothing)
{
    GfxBuffer* vertices = Device().CreateVertexBuffer();
    GfxBuffer* indices = Device().CreateIndexBuffer();
    Device().UpdateBuffer(vertices, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 256, nullptr, 0);
    Device().UpdateBuffer(indices, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, nullptr, 0);

    GeometryJobData data = {};
    GeometryJobInstruction instruction = Instruction(m_Fence, &data, 12, 4);
    instruction.vertexBuffer = vertices;
    instruction.vertexOffset = 16;
    instruction.vertexSize = 48;
    // Past the end of the index buffer: the recording device refuses to map it.
    instruction.indexBuffer = indices;
    instruction.indexOffset = 60;
    instruction.indexSize = 12;
    Device().ScheduleGeometryJobsInternal(RecordJob, &instruction, 1);
    ASSERT_EQ(1u, s_Ran.size());
    EXPECT_EQ(static_cast<RecordingGfxDevice::Buffer*>(vertices)->bytes.data() + 16, s_Ran[0].vertexData);
    EXPECT_EQ(nullptr, s_Ran[0].indexData);
    EXPECT_EQ(48u, s_Ran[0].vertexQuantity);

    Device().ClearCalls();
    Device().PutGeometryJobFence(m_Fence);
    EXPECT_EQ(1, Device().CountCalls("EndBufferWrite"));
    char expected[64];
    snprintf(expected, sizeof(expected), "EndBufferWrite(%p, 48)", static_cast<void*>(vertices));
    EXPECT_EQ(expected, Device().GetCalls().back());
    // A second fence on the same slot has nothing left to close.
    Device().EndGeometryJobFrame();
    EXPECT_EQ(1, Device().CountCalls("EndBufferWrite"));
    Device().DeleteBuffer(vertices);
    Device().DeleteBuffer(indices);
}

TEST_F(GeometryJobTasksTest, EndOfAFrameWithoutJobsOnlyClearsIds)
{
    Device().EndGeometryJobFrame();
    EXPECT_FALSE(Device().GetGeometryJobFences().Exists(m_Fence));
    EXPECT_EQ(0, Device().CountCalls("EndBufferWrite"));
}
