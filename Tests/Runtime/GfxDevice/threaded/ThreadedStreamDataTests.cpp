#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Core/Math/MathTestSupport.h"
#include "Tests/Runtime/GfxDevice/threaded/StubGpuProgram.h"
#include "Tests/Runtime/GfxDevice/threaded/ThreadedDeviceTestFixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
    return bytes;
}

// The first bytes of a stage's value block: the value's place in the layout, then its four floats.
std::vector<uint8_t> TintValues(int position, const Vector4f& value)
{
    std::vector<uint8_t> bytes(20);
    memcpy(bytes.data(), &position, 4);
    memcpy(bytes.data() + 4, &value, 16);
    return bytes;
}

} // namespace

TEST_F(ThreadedDeviceTest, BlocksUpToHalfTheRingGoInlineLargerOnesStreamed)
{
    GfxDeviceClient& client = MakeClient(true);
    EXPECT_EQ(8388608u, client.GetCommandQueue().GetBufferSize());
    struct Case
    {
        size_t size;
        bool streamed;
    };
    const Case cases[] = { { 4194304, false }, { 4194305, true }, { 9000001, true } };
    for (const Case& c : cases)
    {
        GfxBuffer* buffer = client.CreateVertexBuffer();
        const std::vector<uint8_t> data = Pattern(c.size);
        client.UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, c.size, data.data(), 0);
        Sync();
        ASSERT_FALSE(m_Fake->GetBufferUpdates().empty());
        EXPECT_TRUE(m_Fake->GetBufferUpdates().back().data == data) << c.size;
        // Only streamed blocks pass through the worker's scratch area, which a buffer keeps.
        EXPECT_EQ(c.streamed ? c.size : 0u, client.GetDeviceWorker()->GetScratchCapacity()) << c.size;
        client.GetDeviceWorker()->ReadBufferDataComplete();
        client.DeleteBuffer(buffer);
    }
}

// Walks the ring behind a streamed block as both sides cut it: the size, then each chunk of at
// most 4096 bytes followed by the chunk marker.
TEST_F(ThreadedDeviceTest, StreamedBlocksTravelInChunksOfAtMost4096Bytes)
{
    GfxDeviceClient& client = MakeClient(true);
    ThreadedStreamBuffer& queue = client.GetCommandQueue();
    GfxBuffer* buffer = client.CreateVertexBuffer();
    Sync();
    const size_t ring = queue.GetBufferSize();
    size_t position = queue.GetWritePosition() % ring;
    auto piece = [&](size_t size)
    {
        size = gfxcmd::PaddedSize(size);
        if (position + size > ring)
            position = 0;
        const uint8_t* at = reinterpret_cast<const uint8_t*>(queue.GetBuffer()) + position;
        position += size;
        return at;
    };
    auto word = [&]
    {
        uint32_t value;
        memcpy(&value, piece(4), 4);
        return value;
    };
    const size_t size = 4194305;
    const std::vector<uint8_t> data = Pattern(size);
    client.UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, size, data.data(), 0);
    Sync();

    EXPECT_EQ(uint32_t(kGfxCmd_UpdateBuffer), word());
    piece(sizeof(GfxCmdUpdateBuffer));
    EXPECT_EQ(size, word());
    size_t chunks = 0;
    bool same = true;
    for (size_t offset = 0; offset < size; offset += kGfxStreamChunkSize, ++chunks)
    {
        const size_t length = std::min<size_t>(kGfxStreamChunkSize, size - offset);
        same = same && memcmp(piece(length), data.data() + offset, length) == 0;
        ASSERT_EQ(uint32_t(ThreadedStreamBuffer::kStreamChunkMarker), word()) << "after chunk " << chunks;
    }
    EXPECT_TRUE(same);
    EXPECT_EQ((size + 4095) / 4096, chunks);
    EXPECT_EQ(uint32_t(kGfxCmd_FinishRendering), word());
    client.DeleteBuffer(buffer);
}

TEST_F(ThreadedDeviceTest, TextureUploadsStreamCopyOrPassThePointer)
{
    GfxDeviceClient& client = MakeClient(true);
    struct Case
    {
        size_t size;
        unsigned flags;
    };
    const Case cases[] = { { 5 * 1024 * 1024, 0 }, { 1024 * 1024, 0 }, { 1024 * 1024, 1 } };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> data = Pattern(c.size);
        client.UploadTexture2D(
            50, kTexDim2D, data.data(), c.size, 512, 512, 4, 1, c.flags, kTexUsageNone, kTexColorSpaceLinear);
        Sync();
        EXPECT_TRUE(m_Fake->GetLastUploadBytes() == data) << c.size;
        EXPECT_EQ(c.flags == 1, m_Fake->GetLastUploadData() == data.data()) << c.size;
        // A streamed upload leaves the scratch area empty.
        EXPECT_EQ(0u, client.GetDeviceWorker()->GetScratchCapacity());
    }
}

TEST_F(ThreadedDeviceTest, InsideARecordingABlockIsAlwaysInline)
{
    GfxDeviceClient& client = MakeClient(true);
    GfxBuffer* buffer = client.CreateVertexBuffer();
    ASSERT_TRUE(client.BeginRecording());
    const std::vector<uint8_t> data = Pattern(4194305);
    client.UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, data.size(), data.data(), 0);
    // Id, the 32-byte fixed piece and the block padded to 4, with no chunk headers.
    EXPECT_EQ(4u + sizeof(GfxCmdUpdateBuffer) + 4194308u, client.GetCommandQueue().GetCurrentSize());
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, ShaderPropertySheet()));
    Sync();
    EXPECT_TRUE(m_Fake->GetBufferUpdates().back().data == data);
    list->Release();
    client.DeleteBuffer(buffer);
}

TEST_F(ThreadedDeviceTest, BufferWritesAndUpdatesWithoutData)
{
    GfxDeviceClient& client = MakeClient(true);
    GfxBuffer* buffer = client.CreateIndexBuffer();
    client.UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, nullptr, 0);
    void* staging = client.BeginBufferWrite(buffer, 0, 0);
    ASSERT_NE(nullptr, staging);
    EXPECT_EQ(64u, static_cast<ThreadedBuffer*>(buffer)->stagingSize);
    client.EndBufferWrite(buffer, 0);
    EXPECT_EQ(nullptr, static_cast<ThreadedBuffer*>(buffer)->stagingData);
    uint8_t* written = static_cast<uint8_t*>(client.BeginBufferWrite(buffer, 16, 8));
    memset(written, 0xAB, 8);
    client.EndBufferWrite(buffer, 8);
    Sync();
    ASSERT_EQ(1u, m_Fake->GetBufferUpdates().size());
    EXPECT_TRUE(m_Fake->GetBufferUpdates()[0].data.empty());
    EXPECT_EQ(1, m_Fake->CountCalls("BeginBufferWrite"));
    EXPECT_EQ(1, m_Fake->CountCalls("EndBufferWrite"));
    client.DeleteBuffer(buffer);
}

TEST_F(ThreadedDeviceTest, BufferWriteOutsideTheRealBufferIsRefusedInStep)
{
    GfxDeviceClient& client = MakeClient(true);
    GfxBuffer* buffer = client.CreateVertexBuffer();
    client.UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 16, nullptr, 0);
    ConsoleCapture console;
    uint8_t* written = static_cast<uint8_t*>(client.BeginBufferWrite(buffer, 12, 8));
    memset(written, 1, 8);
    client.EndBufferWrite(buffer, 8);
    client.SetWireframe(true);
    Sync();
    EXPECT_TRUE(console.Contains("Illegal offset/size in BeginBufferWrite()"));
    EXPECT_EQ(0, m_Fake->CountCalls("BeginBufferWrite"));
    EXPECT_EQ(1, m_Fake->CountCalls("SetWireframe"));
    client.DeleteBuffer(buffer);
}

TEST_F(ThreadedDeviceTest, NothingAfterQuitRuns)
{
    WorkerFakeDevice device;
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0);
    gfxcmd::Write<kGfxCmd_SetWireframe>(stream, 1u);
    gfxcmd::Write<kGfxCmd_Quit>(stream);
    gfxcmd::Write<kGfxCmd_SetWireframe>(stream, 0u);
    ThreadedStreamBuffer reader;
    reader.CreateReadOnly(stream.GetBuffer(), stream.GetCurrentSize());
    GfxDeviceWorker worker(4, &reader);
    worker.SetRealDevice(&device);
    worker.Run();
    worker.SetRealDevice(nullptr);
    EXPECT_TRUE(worker.HasQuit());
    EXPECT_EQ(1, device.CountCalls("SetWireframe"));
}

TEST_F(ThreadedDeviceTest, NestedDisplayListReturnsToTheOuterListThenTheMainStream)
{
    GfxDeviceClient& client = MakeClient(true);
    const ShaderPropertySheet sheet;
    ASSERT_TRUE(client.BeginRecording());
    client.SetWireframe(true);
    GfxDisplayList* inner = nullptr;
    ASSERT_TRUE(client.EndRecording(&inner, sheet));

    ASSERT_TRUE(client.BeginRecording());
    client.SetViewport(RectT<int>(1, 1, 1, 1));
    inner->Call(sheet);
    client.SetViewport(RectT<int>(2, 2, 2, 2));
    GfxDisplayList* outer = nullptr;
    ASSERT_TRUE(client.EndRecording(&outer, sheet));
    client.SetScissorRect(RectT<int>(3, 3, 3, 3));
    Sync();

    const std::vector<std::string> expected = { "SetWireframe(1)", "SetViewport(1, 1, 1, 1)", "SetWireframe(1)",
        "SetViewport(2, 2, 2, 2)", "SetScissorRect(3, 3, 3, 3)" };
    EXPECT_EQ(expected, NormalizedCalls(*m_Fake));
    EXPECT_EQ(0, client.GetDeviceWorker()->GetDisplayListDepth());

    // Each replay ends by dropping a reference, so a call recorded inside the outer list takes one
    // per replay while the outer list keeps the inner alive. (The second replay used to drop the
    // recording's only reference and then play freed memory.)
    outer->Call(sheet);
    outer->Call(sheet);
    Sync();
    EXPECT_EQ(4, m_Fake->CountCalls("SetWireframe"));
    EXPECT_EQ(2, inner->GetRefCount());
    EXPECT_EQ(1, outer->GetRefCount());
    outer->Release();
    EXPECT_EQ(1, inner->GetRefCount());
    inner->Release();
}

TEST_F(ThreadedDeviceTest, ListIsPatchedWithEachCallsValues)
{
    GfxDeviceClient& client = MakeClient(true);
    const RavidoDev::FastPropertyName world("_PatchedWorld");
    const RavidoDev::FastPropertyName shift("_PatchedShift");
    ASSERT_TRUE(client.BeginRecording());
    client.SetWorldMatrix(Translation(9, 9, 9));
    client.SetViewMatrix(Translation(9, 9, 9));
    // Each matrix lands after its id; the view's x translation is float 12 of it.
    const GfxPatch matrixPatch = { -1, world.index, 4, 0, 0 };
    const GfxPatch floatPatch = { -1, shift.index, 72 + 12 * 4, 0, 0 };
    client.GetCurrentContext().patchInfo.patches[GfxPatchInfo::kMatrix].push_back(matrixPatch);
    client.GetCurrentContext().patchInfo.patches[GfxPatchInfo::kFloat].push_back(floatPatch);
    GfxDisplayList* list = nullptr;
    ShaderPropertySheet first;
    first.SetMatrix(world, Translation(1, 2, 3));
    first.SetFloat(shift, 5);
    ASSERT_TRUE(client.EndRecording(&list, first));
    ShaderPropertySheet second;
    second.SetMatrix(world, Translation(4, 5, 6));
    list->Call(second);
    // Neither property: the identity matrix and 0.0.
    list->Call(ShaderPropertySheet());
    Sync();
    const std::vector<std::string> expected = { "SetWorldMatrix(1, 2, 3)", "SetViewMatrix(5, 9, 9)",
        "SetWorldMatrix(4, 5, 6)", "SetViewMatrix(0, 9, 9)", "SetWorldMatrix(0, 0, 0)", "SetViewMatrix(0, 9, 9)" };
    EXPECT_EQ(expected, NormalizedCalls(*m_Fake));
    list->Release();
}

TEST_F(ThreadedDeviceTest, ListOnAClientWithoutRenderThreadPlaysAtOnce)
{
    GfxDeviceClient& client = MakeClient(false);
    const RavidoDev::FastPropertyName world("_PatchedWorld");
    ASSERT_TRUE(client.BeginRecording());
    client.SetWorldMatrix(Translation(9, 9, 9));
    client.GetCurrentContext().patchInfo.patches[GfxPatchInfo::kMatrix].push_back({ -1, world.index, 4, 0, 0 });
    EXPECT_EQ(0, m_Fake->CountCalls("SetWorldMatrix"));
    ShaderPropertySheet sheet;
    sheet.SetMatrix(world, Translation(7, 0, 0));
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, sheet));
    EXPECT_FALSE(client.IsSerializing());
    const std::vector<std::string> expected = { "SetWorldMatrix(7, 0, 0)" };
    EXPECT_EQ(expected, NormalizedCalls(*m_Fake));
    list->Release();
}

TEST_F(ThreadedDeviceTest, RecordingWithAnUploadYieldsNoList)
{
    GfxDeviceClient& client = MakeClient(true);
    ASSERT_TRUE(client.BeginRecording());
    const uint8_t pixels[4] = { 1, 2, 3, 4 };
    client.UploadTexture2D(60, kTexDim2D, pixels, 4, 1, 1, 4, 1, 0, kTexUsageNone, kTexColorSpaceLinear);
    GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(1);
    EXPECT_FALSE(client.EndRecording(&list, ShaderPropertySheet()));
    EXPECT_EQ(nullptr, list);
    Sync();
    // The recording was still played once.
    EXPECT_EQ(1, m_Fake->CountCalls("UploadTexture2D"));
}

TEST_F(ThreadedDeviceTest, DisplayListsNestedPastTheWorkersLevelsAreRefused)
{
    GfxDeviceClient& client = MakeClient(true);
    const ShaderPropertySheet sheet;
    ASSERT_TRUE(client.BeginRecording());
    client.SetWireframe(true);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, sheet));
    // Each list calls the one before: five levels deep.
    std::vector<GfxDisplayList*> lists = { list };
    for (int level = 0; level < 4; ++level)
    {
        ASSERT_TRUE(client.BeginRecording());
        lists.back()->Call(sheet);
        GfxDisplayList* outer = nullptr;
        ConsoleCapture quiet;
        ASSERT_TRUE(client.EndRecording(&outer, sheet));
        Sync();
        lists.push_back(outer);
    }
    Sync();
    m_Fake->ClearCalls();
    ConsoleCapture console;
    lists.back()->Call(sheet);
    client.SetViewport(RectT<int>(1, 2, 3, 4));
    Sync();
    EXPECT_TRUE(console.Contains("nested deeper than 4 levels"));
    EXPECT_EQ(0, client.GetDeviceWorker()->GetDisplayListDepth());
    EXPECT_EQ(1, m_Fake->CountCalls("SetViewport"));
    for (GfxDisplayList* each : lists)
        each->Release();
}

TEST_F(ThreadedDeviceTest, DynamicChunksTravelToTheRealBuffer)
{
    GfxDeviceClient& client = MakeClient(true);
    ThreadedDynamicVBO& vbo = static_cast<ThreadedDynamicVBO&>(client.GetDynamicVBO());
    DynamicVBOChunkHandle empty;
    EXPECT_TRUE(vbo.GetChunk(16, 0, 0, kPrimitiveTriangles, &empty));
    EXPECT_EQ(0u, vbo.GetStagingBytes());

    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(16, 3, 3, kPrimitiveTriangles, &handle));
    memset(handle.vertexData, 0x11, 48);
    uint16_t* indices = static_cast<uint16_t*>(handle.indexData);
    indices[0] = 0, indices[1] = 1, indices[2] = 2;
    vbo.ReleaseChunk(handle, 3, 3);
    EXPECT_EQ(0u, vbo.GetStagingBytes());
    VertexChannelsInfo channels;
    channels.channels[0].dimension = 3;
    vbo.DrawChunk(handle, ChannelAssigns(), 1, client.GetVertexDeclaration(channels));
    Sync();
    ASSERT_EQ(1u, m_Fake->GetDraws().size());
    ASSERT_EQ(1u, m_Fake->GetDraws()[0].ranges.size());
    EXPECT_EQ(3u, m_Fake->GetDraws()[0].ranges[0].indexCount);
    const std::vector<uint16_t> expected = { 0, 1, 2 };
    EXPECT_EQ(expected, m_Fake->GetDraws()[0].indices);
}

TEST_F(ThreadedDeviceTest, InvalidRealDeviceStillConsumesTheChunk)
{
    GfxDeviceClient& client = MakeClient(true);
    ThreadedDynamicVBO& vbo = static_cast<ThreadedDynamicVBO&>(client.GetDynamicVBO());
    m_Fake->SetValid(false);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(16, 1000, 0, kPrimitiveTriangles, &handle));
    memset(handle.vertexData, 0x22, 16000);
    vbo.ReleaseChunk(handle, 1000, 0);
    vbo.DrawChunk(handle, ChannelAssigns(), 1, nullptr);
    client.SetWireframe(true);
    Sync();
    EXPECT_TRUE(m_Fake->GetDraws().empty());
    EXPECT_EQ(1, m_Fake->CountCalls("SetWireframe"));
    m_Fake->SetValid(true);
}

// Programs and layouts reach the device as given, with the values the sheet held at the call; a
// recording patches a global value again at each call of the list.
TEST_F(ThreadedDeviceTest, ShadersTravelWithTheValuesOfTheirCall)
{
    GfxDeviceClient& client = MakeClient(true);
    StubProgram program;
    GpuProgramParameters params;
    params.AddVectorParam(3, kShaderParamFloat, 4, "_ShaderTint", -1, nullptr);
    const RavidoDev::FastPropertyName tint("_ShaderTint");
    GpuProgram* programs[kShaderTypeCount] = { nullptr, &program };
    const GpuProgramParameters* layouts[kShaderTypeCount] = { nullptr, &params };
    ShaderPropertySheet first;
    first.SetVector(tint, Vector4f(1, 2, 3, 4));
    client.SetShaders(programs, layouts, &first, nullptr);
    first.SetVector(tint, Vector4f(9, 9, 9, 9));
    EXPECT_TRUE(client.IsShaderActive(kShaderVertex));
    EXPECT_FALSE(client.IsShaderActive(kShaderFragment));

    ShaderPropertySheet global;
    global.SetVector(tint, Vector4f(5, 6, 7, 8));
    ASSERT_TRUE(client.BeginRecording());
    client.SetShaders(programs, layouts, nullptr, &global);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, global));
    ShaderPropertySheet later;
    later.SetVector(tint, Vector4f(-1, -2, -3, -4));
    list->Call(later);
    Sync();

    const std::vector<WorkerFakeDevice::ShaderCall>& calls = m_Fake->GetShaderCalls();
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(nullptr, calls[0].programs[0]);
    EXPECT_EQ(&program, calls[0].programs[1]);
    EXPECT_EQ(&params, calls[0].params[1]);
    EXPECT_TRUE(calls[0].values[0].empty());
    EXPECT_EQ(TintValues(0, Vector4f(1, 2, 3, 4)), calls[0].values[1]);
    EXPECT_EQ(TintValues(0, Vector4f(5, 6, 7, 8)), calls[1].values[1]);
    EXPECT_EQ(TintValues(0, Vector4f(-1, -2, -3, -4)), calls[2].values[1]);
    list->Release();
}

// The engine's compute handle is a slot the render thread fills: commands name the slot and the
// device sees its own handle; the code is streamed whatever its size; a read waits for its bytes.
TEST_F(ThreadedDeviceTest, ComputeHandlesAreSlotsTheRenderThreadFills)
{
    GfxDeviceClient& client = MakeClient(true);
    const std::vector<uint8_t> code = Pattern(5000);
    ComputeProgramHandle program = client.CreateComputeProgram(code.data(), unsigned(code.size()));
    ASSERT_TRUE(program.IsValid());
    client.SetComputeProgram(program);
    uint8_t bytes[16] = {};
    client.GetComputeBufferData(3, bytes, sizeof(bytes));
    EXPECT_EQ(std::vector<uint8_t>(16, 0x5A), std::vector<uint8_t>(bytes, bytes + 16));
    EXPECT_TRUE(code == m_Fake->GetComputeCode());
    EXPECT_NE(program.object, m_Fake->GetComputeProgramSet().object);
    EXPECT_EQ(static_cast<const void*>(&m_Fake->GetComputeCode()), m_Fake->GetComputeProgramSet().object);
    client.DestroyComputeProgram(program);
    EXPECT_FALSE(program.IsValid());
    Sync();
    EXPECT_EQ(0u, client.GetDeviceWorker()->GetScratchCapacity());
}
