#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESTestFixtures.h"

#include <cstring>

namespace
{
class BufferManagerFakeTest : public FakeGLTest
{
protected:
    void TearDown() override
    {
        ReleaseBufferManagerGLES();
        FakeGLTest::TearDown();
    }
    BufferManagerGLES& Manager() { return GetBufferManagerGLES(); }
};

TEST_F(BufferManagerFakeTest, AFreeBufferIsReusedOnlyBelowOneAndAHalfTimesTheRequest)
{
    InitAt(kGfxLevelES2);
    DataBufferGLES* near = Manager().AcquireBuffer(1499, DataBufferGLES::kUsageDynamicVertex, false);
    near->Release();
    EXPECT_EQ(near, Manager().AcquireBuffer(1000, DataBufferGLES::kUsageDynamicVertex, false));
    near->Release();

    ReleaseBufferManagerGLES();
    DataBufferGLES* far = Manager().AcquireBuffer(1500, DataBufferGLES::kUsageDynamicVertex, false);
    far->Release();
    DataBufferGLES* fresh = Manager().AcquireBuffer(1000, DataBufferGLES::kUsageDynamicVertex, false);
    EXPECT_NE(far, fresh);
    EXPECT_EQ(1000, fresh->GetSize());
    DataBufferGLES* index = Manager().AcquireBuffer(1500, DataBufferGLES::kUsageStaticIndex, false);
    EXPECT_NE(far, index) << "each usage has its own free buffers";
    index->Release();
    fresh->Release();
}

TEST_F(BufferManagerFakeTest, WithoutFencesABufferDrawnInAFrameWaitsFourFrames)
{
    InitAt(kGfxLevelES2);
    ASSERT_FALSE(Caps().gles.hasFenceSync);
    DataBufferGLES* drawn = Manager().AcquireBuffer(256, DataBufferGLES::kUsageStreamVertex, false);
    drawn->RecordRender();
    drawn->Release();
    EXPECT_EQ(1u, Manager().GetPendingCount());
    for (int frame = 1; frame <= 4; ++frame)
    {
        Manager().AdvanceFrame();
        DataBufferGLES* got = Manager().AcquireBuffer(256, DataBufferGLES::kUsageStreamVertex, false);
        if (frame < 4)
        {
            EXPECT_NE(drawn, got) << "still in flight after " << frame << " frames";
            VELTO_DELETE(got, kMemGfxDevice);
        }
        else
            EXPECT_EQ(drawn, got) << "free once the fourth frame completed";
    }
    drawn->Release();
}

TEST_F(BufferManagerFakeTest, WithFencesTheSignalledFrameFreesItsBuffers)
{
    InitAt(kGfxLevelES3);
    ASSERT_TRUE(Caps().gles.hasFenceSync);
    DataBufferGLES* drawn = Manager().AcquireBuffer(64, DataBufferGLES::kUsageConstant, false);
    drawn->RecordRender();
    drawn->Release();
    fake.clientWaitResult = GL_TIMEOUT_EXPIRED;
    for (int frame = 0; frame < 6; ++frame)
        Manager().AdvanceFrame();
    EXPECT_EQ(1u, Manager().GetPendingCount()) << "no fence signalled yet";
    EXPECT_EQ(6, fake.Count("glFenceSync"));
    EXPECT_EQ(0, fake.Count("glDeleteSync"));
    fake.clientWaitResult = GL_ALREADY_SIGNALED;
    Manager().AdvanceFrame();
    EXPECT_EQ(0u, Manager().GetPendingCount());
    EXPECT_EQ(6, fake.Count("glDeleteSync"));
    for (const FakeGL::Call& wait : fake.CallsOf("glClientWaitSync"))
        EXPECT_EQ(0, wait.args[2]) << "fences are polled without waiting";
}

TEST_F(BufferManagerFakeTest, AWholeFirstUploadSpecifiesTheStorageWithItsData)
{
    InitAt(kGfxLevelES3);
    DataBufferGLES* buffer = Manager().AcquireBuffer(32, DataBufferGLES::kUsageStaticVertex, false);
    EXPECT_EQ(0, fake.Count("glGenBuffers")) << "the GL name comes with the first storage";
    const uint8_t data[32] = { 1 };
    buffer->Upload(0, 32, data);
    EXPECT_EQ(1, fake.Count("glBufferData"));
    EXPECT_EQ(0, fake.Count("glBufferSubData"));
    buffer->Upload(8, 8, data);
    EXPECT_EQ(1, fake.Count("glBufferSubData"));

    buffer->RecordRender();
    Manager().AdvanceFrame();
    const uint32_t updateAge = buffer->GetUpdateAge();
    buffer->Map(0, 32, GL_MAP_READ_BIT);
    buffer->Unmap();
    EXPECT_EQ(updateAge, buffer->GetUpdateAge()) << "a read-only mapping is no update";
    buffer->Release();
}

TEST_F(BufferManagerFakeTest, AStreamedWriteAppendsToItsStorageAndANewCycleRenamesIt)
{
    InitAt(kGfxLevelES3);
    DrawBufferGLES buffer(kGfxBufferTargetVertex);
    const uint8_t zeros[400] = {};
    buffer.Update(kGfxBufferModeCircular, kGfxBufferLabelDefault, 400, zeros);
    DataBufferGLES* storage = buffer.GetStorage();
    ASSERT_NE(nullptr, storage);
    storage->RecordRender();
    ASSERT_TRUE(storage->UpdateCausesStall());

    void* append = buffer.BeginWrite(100, 50);
    ASSERT_NE(nullptr, append);
    memset(append, 7, 50);
    buffer.EndWrite(50);
    EXPECT_EQ(storage, buffer.GetStorage()) << "an unsynchronized append keeps the storage the GPU reads";
    ASSERT_FALSE(fake.CallsOf("glMapBufferRange").empty());
    EXPECT_EQ(GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT,
        fake.CallsOf("glMapBufferRange").back().args[3]);

    buffer.BeginWrite(0, 50);
    buffer.EndWrite(50);
    EXPECT_NE(storage, buffer.GetStorage()) << "a new cycle takes fresh storage";
}

TEST_F(BufferManagerFakeTest, WithoutMappingAWriteIsStagedAndUploaded)
{
    InitAt(kGfxLevelES2);
    DrawBufferGLES buffer(kGfxBufferTargetIndex);
    buffer.Update(kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, nullptr);
    EXPECT_EQ(DataBufferGLES::kUsageDynamicIndex, buffer.GetUsage());
    fake.ClearCalls();
    uint8_t* staged = static_cast<uint8_t*>(buffer.BeginWrite(16, 8));
    ASSERT_NE(nullptr, staged);
    memset(staged, 3, 8);
    buffer.EndWrite(8);
    EXPECT_EQ(0, fake.Count("glMapBufferRange"));
    const std::vector<FakeGL::Call> uploads = fake.CallsOf("glBufferSubData");
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ(16, uploads[0].args[1]);
    EXPECT_EQ(8, uploads[0].args[2]);
}

class ConstantBuffersFakeTest : public BufferManagerFakeTest
{
protected:
    ConstantBuffersGLES buffers;
    void TearDown() override
    {
        buffers.Clear();
        BufferManagerFakeTest::TearDown();
    }
};

TEST_F(ConstantBuffersFakeTest, AnUnchangedWriteLeavesTheBufferClean)
{
    InitAt(kGfxLevelES3);
    ASSERT_TRUE(buffers.SetCBInfo(7, 64));
    ASSERT_TRUE(buffers.SetCBInfo(7, 64));
    ASSERT_TRUE(buffers.SetCBInfo(7, 128));
    EXPECT_EQ(2u, buffers.GetCount()) << "one name with two sizes is two buffers";
    const int index = buffers.FindAndBindCB(7, -1, 64);
    ASSERT_EQ(0, index);
    EXPECT_EQ(-1, buffers.GetBuffer(index).bindIndex);
    buffers.UpdateBuffers();
    EXPECT_EQ(0, buffers.GetBuffer(index).dirty);

    const uint32_t zero = 0;
    buffers.SetCBConstant(index, 12, &zero, 4);
    EXPECT_EQ(0, buffers.GetBuffer(index).dirty) << "the value was already there";
    uint8_t block[64] = {};
    buffers.SetCBConstant(index, 0, block, 64);
    EXPECT_EQ(0, buffers.GetBuffer(index).dirty);
    block[63] = 1;
    buffers.SetCBConstant(index, 0, block, 64);
    EXPECT_EQ(1, buffers.GetBuffer(index).dirty);
}

TEST_F(ConstantBuffersFakeTest, ADirtyBufferInFlightIsUploadedIntoAFreshGPUBuffer)
{
    InitAt(kGfxLevelES3);
    ASSERT_TRUE(buffers.SetCBInfo(3, 16));
    const int index = buffers.FindAndBindCB(3, 2, 16);
    buffers.UpdateBuffers();
    DataBufferGLES* first = buffers.GetBuffer(index).gpuBuffer;
    EXPECT_EQ(first->GetBuffer(), api.GetUniformBufferBinding(2));
    buffers.RecordRender();
    ASSERT_TRUE(first->UpdateCausesStall());

    const float value = 1.0f;
    buffers.SetCBConstant(index, 4, &value, 4);
    buffers.UpdateBuffers();
    DataBufferGLES* second = buffers.GetBuffer(index).gpuBuffer;
    EXPECT_NE(first, second);
    EXPECT_EQ(second->GetBuffer(), api.GetUniformBufferBinding(2));
    EXPECT_EQ(1u, Manager().GetPendingCount()) << "the old one went back to the manager";
}

struct RefusedBufferCase
{
    int id;
    int size;
};

TEST_F(ConstantBuffersFakeTest, ANameOrSizePastSixteenBitsIsRefused)
{
    InitAt(kGfxLevelES3);
    // Without the check, 0x10001 would take the key of name 1 with a size one larger, and a
    // 65,536-byte buffer would upload nothing.
    const RefusedBufferCase cases[] = { { 0x10001, 16 }, { 1, 65536 }, { -1, 16 }, { 1, 0 } };
    for (const RefusedBufferCase& row : cases)
    {
        console.Clear();
        EXPECT_FALSE(buffers.SetCBInfo(row.id, row.size)) << row.id << " " << row.size;
        EXPECT_TRUE(console.Logged("names and sizes must fit 16 bits"));
    }
    EXPECT_EQ(0u, buffers.GetCount());
    EXPECT_TRUE(buffers.SetCBInfo(0xFFFF, 0xFFFF));
    EXPECT_EQ(-1, buffers.FindAndBindCB(0x1FFFF, 0, 0xFFFF));
    EXPECT_EQ(0, buffers.FindAndBindCB(0xFFFF, 0, 0xFFFF));
}

TEST_F(DriverGLTest, BuffersCycleThroughTheManagerOnTheDriver)
{
    InitAt(kGfxLevelES3);
    {
        DrawBufferGLES buffer(kGfxBufferTargetVertex);
        const float vertices[12] = { 1, 2, 3 };
        buffer.Update(kGfxBufferModeDynamic, kGfxBufferLabelDefault, sizeof(vertices), vertices);
        void* mapped = buffer.BeginWrite(0, 0);
        ASSERT_NE(nullptr, mapped);
        memcpy(mapped, vertices, sizeof(vertices));
        buffer.EndWrite(sizeof(vertices));
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), api.glGetError());
        buffer.GetStorage()->RecordRender();
    }
    for (int frame = 0; frame < 3; ++frame)
        GetBufferManagerGLES().AdvanceFrame();
    api.glFinish();
    GetBufferManagerGLES().AdvanceFrame();
    GetBufferManagerGLES().AdvanceFrame();
    EXPECT_EQ(0u, GetBufferManagerGLES().GetPendingCount()) << "the driver's fences signal once the GPU is done";
    ReleaseBufferManagerGLES();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), api.glGetError());
}
} // namespace
