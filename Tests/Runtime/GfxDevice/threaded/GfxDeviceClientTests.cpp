#include "Runtime/Core/Misc/CommandLine.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Core/Math/MathTestSupport.h"
#include "Tests/Runtime/GfxDevice/threaded/ThreadedDeviceTestFixture.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <cstring>

namespace
{
// A frame that touches state objects, transforms, buffers, a draw, textures and presentation.
void PlayFrame(GfxDevice& device)
{
    device.BeginFrame();
    device.SetViewport(RectT<int>(1, 2, 300, 400));
    device.SetWorldMatrix(Translation(1, 2, 3));
    device.SetViewMatrix(Translation(4, 5, 6));
    device.SetProjectionMatrix(Translation(0, 0, -1));
    device.Clear(7, ColorRGBAf(0.1f, 0.2f, 0.3f, 1), 1.0f, 0);
    device.SetWireframe(true);
    device.SetScissorRect(RectT<int>(5, 6, 7, 8));
    device.DisableScissor();
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    device.SetStencilState(device.CreateStencilState(stencil), 3);
    GfxRasterState raster;
    raster.slopeScaledDepthBias = 0.5f;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxBlendState blend;
    blend.srcBlend = 5;
    device.SetBlendState(device.CreateBlendState(blend));

    GfxBuffer* vertices = device.CreateVertexBuffer();
    uint8_t vertexBytes[48];
    for (int i = 0; i < 48; ++i)
        vertexBytes[i] = static_cast<uint8_t>(i);
    device.UpdateBuffer(vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 48, vertexBytes, 0);
    GfxBuffer* indices = device.CreateIndexBuffer();
    const uint16_t indexData[3] = { 0, 1, 2 };
    device.UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 6, indexData, 0);
    VertexChannelsInfo channels;
    channels.channels[0].dimension = 3;
    VertexDeclaration* declaration = device.GetVertexDeclaration(channels);
    const VertexStreamSource source = { vertices, 16 };
    const DrawBuffersRange range = { kPrimitiveTriangles, 0, 3, 0, 0, 3, 1 };
    device.DrawBuffers(indices, &source, 1, &range, 1, declaration, ChannelAssigns());

    const uint8_t pixels[16] = { 9, 8, 7, 6 };
    device.UploadTexture2D(40, kTexDim2D, pixels, 16, 2, 2, 4, 1, 0, kTexUsageNone, kTexColorSpaceLinear);
    device.SetTextureParams(
        40, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0.0f, false, kTexColorSpaceLinear, kShadowSamplingNone);
    device.DeleteTexture(40);
    device.DeleteBuffer(vertices);
    device.DeleteBuffer(indices);
    device.EndFrame();
    device.PresentFrame();
}
} // namespace

TEST_F(ThreadedDeviceTest, ThreadedClientPlaysCallsInOrderOnTheRenderThreadLikeTheDeviceItself)
{
    GfxDeviceClient& client = MakeClient(true);
    PlayFrame(client);
    Sync();

    WorkerFakeDevice direct;
    PlayFrame(direct);
    EXPECT_EQ(NormalizedCalls(direct), NormalizedCalls(*m_Fake));
    const Thread* renderThread = client.GetDeviceWorker()->GetThread();
    ASSERT_NE(nullptr, renderThread);
    EXPECT_STREQ("VeltoGfxDeviceWorker", renderThread->GetName());
    EXPECT_TRUE(pthread_equal(renderThread->GetPlatformThread().GetThreadId(), m_Fake->GetBeginFrameThread()));
    ASSERT_EQ(1u, m_Fake->GetDraws().size());
    EXPECT_EQ(3u, m_Fake->GetDraws()[0].indices.size());
    EXPECT_EQ(GetGfxThreadingMode(), kGfxThreadingModeThreaded);
}

TEST_F(ThreadedDeviceTest, ClientWithoutRenderThreadCallsTheDeviceDirectly)
{
    GfxDeviceClient& client = MakeClient(false);
    PlayFrame(client);

    WorkerFakeDevice direct;
    PlayFrame(direct);
    EXPECT_EQ(NormalizedCalls(direct), NormalizedCalls(*m_Fake));
    EXPECT_EQ(GetGfxThreadingMode(), kGfxThreadingModeNonThreaded);
    EXPECT_EQ(nullptr, client.GetDeviceWorker()->GetThread());
    EXPECT_TRUE(pthread_equal(pthread_self(), m_Fake->GetBeginFrameThread()));
    EXPECT_EQ(0u, client.InsertCPUFence());
    EXPECT_EQ(0u, client.GetNextCPUFence());
    EXPECT_EQ(kPresentBeforeUpdate, client.GetPresentMode());
}

TEST_F(ThreadedDeviceTest, StateObjectsComeFromFastTablesOrAreInternedOnce)
{
    GfxDeviceClient& client = MakeClient(true);
    EXPECT_EQ(kPresentAfterDraw, client.GetPresentMode());

    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = 3;
    DeviceDepthState* first = client.CreateDepthState(depth);
    EXPECT_EQ(first, client.CreateDepthState(depth));
    EXPECT_FALSE(first->sourceState.depthWrite);
    EXPECT_EQ(3, first->sourceState.depthFunc);

    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.readMask = 7;
    DeviceStencilState* stencilRecord = client.CreateStencilState(stencil);
    EXPECT_EQ(stencilRecord, client.CreateStencilState(stencil));

    GfxBlendState maskOnly;
    maskOnly.renderTargetWriteMask = 3;
    GfxBlendState other;
    other.dstBlend = 4;
    EXPECT_EQ(3u, client.CreateBlendState(maskOnly)->sourceState.renderTargetWriteMask);
    EXPECT_NE(client.CreateBlendState(maskOnly), client.CreateBlendState(other));

    GfxRasterState biased;
    biased.slopeScaledDepthBias = 0.5f;
    GfxRasterState plain;
    plain.cullMode = kCullFront;
    EXPECT_EQ(client.CreateRasterState(plain), client.CreateRasterState(plain));
    EXPECT_EQ(client.CreateRasterState(biased), client.CreateRasterState(biased));
    Sync();
    // Depth and fast states sent nothing; each interned description reached the device once.
    EXPECT_EQ(0, m_Fake->CountCalls("CreateDepthState"));
    EXPECT_EQ(1, m_Fake->CountCalls("CreateStencilState"));
    EXPECT_EQ(1, m_Fake->CountCalls("CreateBlendState"));
    EXPECT_EQ(1, m_Fake->CountCalls("CreateRasterState"));
}

TEST_F(ThreadedDeviceTest, CallsThatChangeNothingSendNothing)
{
    GfxDeviceClient& client = MakeClient(true);
    ASSERT_TRUE(client.BeginRecording());
    client.EndFrame();
    client.SetInvertProjectionMatrix(client.GetInvertProjectionMatrix());
    EXPECT_EQ(0u, client.GetCommandQueue().GetCurrentSize());
    client.SetInvertProjectionMatrix(!client.GetInvertProjectionMatrix());
    EXPECT_EQ(8u, client.GetCommandQueue().GetCurrentSize());
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, ShaderPropertySheet()));
    list->Release();
    Sync();
    EXPECT_EQ(0, m_Fake->CountCalls("EndFrame"));
}

TEST_F(ThreadedDeviceTest, AnsweredLocallyWithoutWaiting)
{
    GfxDeviceClient& client = MakeClient(true);
    client.SetViewMatrix(Translation(4, 5, 6));
    client.SetWorldMatrix(Translation(1, 0, 0));
    EXPECT_FLOAT_EQ(5.0f, client.GetWorldViewMatrix()[12]);
    client.SetViewMatrix(Translation(7, 8, 9));
    // A new view resets the world matrix.
    EXPECT_FLOAT_EQ(7.0f, client.GetWorldViewMatrix()[12]);
    client.SetScissorRect(RectT<int>(1, 2, 3, 4));
    EXPECT_TRUE(client.IsScissorEnabled());
    client.DisableScissor();
    EXPECT_FALSE(client.IsScissorEnabled());
    client.SetWireframe(true);
    EXPECT_TRUE(client.GetWireframe());
    EXPECT_EQ(sizeof(ClientDeviceRenderSurface), client.RenderSurfaceStructMemorySize(true));
}

TEST_F(ThreadedDeviceTest, TheViewProjectionIsTheProjectionTimesTheLatestView)
{
    for (bool threaded : { true, false })
    {
        SCOPED_TRACE(threaded ? "render thread" : "no render thread");
        GfxDeviceClient& client = MakeClient(threaded);
        const Matrix4x4f& viewProjection = client.GetBuiltinParamValues().GetMatrixParam(kShaderMatViewProj);
        EXPECT_TRUE(viewProjection.IsIdentity());
        Matrix4x4f projection(Matrix4x4f::kIdentity);
        projection[0] = 2;
        client.SetProjectionMatrix(projection);
        client.SetViewMatrix(Translation(4, 5, 6));
        // The projection doubles x only: the view's x move doubles, its y move stays (depth is
        // the device's own convention and not looked at here).
        EXPECT_FLOAT_EQ(8.0f, viewProjection[12]);
        EXPECT_FLOAT_EQ(5.0f, viewProjection[13]);
        EXPECT_FLOAT_EQ(2.0f, viewProjection[0]);
        DestroyClient();
    }
}

TEST_F(ThreadedDeviceTest, PresentsSignalOncePerWaitAndBeginFrameWaitsForIt)
{
    GfxDeviceClient& client = MakeClient(true);
    ASSERT_TRUE(client.BeginRecording());
    client.PresentFrame();
    client.PresentFrame();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(client.GetCommandQueue().GetBuffer());
    uint32_t ids[2];
    memcpy(&ids[0], bytes, 4);
    memcpy(&ids[1], bytes + 12, 4);
    EXPECT_EQ(uint32_t(kGfxCmd_PresentFrame), ids[0]);
    EXPECT_EQ(uint32_t(kGfxCmd_PresentFrame), ids[1]);
    EXPECT_EQ(1, bytes[4]);
    EXPECT_EQ(0, bytes[16]);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, ShaderPropertySheet()));
    list->Release();
    // The played list presented twice with one signal; BeginFrame takes it and does not hang.
    client.BeginFrame();
    client.EndFrame();
    Sync();
    EXPECT_EQ(2, m_Fake->CountCalls("PresentFrame"));
    EXPECT_EQ(1, m_Fake->CountCalls("BeginFrame"));
}

TEST_F(ThreadedDeviceTest, CPUFences)
{
    GfxDeviceClient& client = MakeClient(true);
    {
        ConsoleCapture console;
        client.WaitOnCPUFence(client.GetNextCPUFence());
        EXPECT_TRUE(console.Contains("CPU fence is invalid or very old!"));
    }
    const unsigned fence = client.InsertCPUFence();
    EXPECT_EQ(1u, fence);
    EXPECT_EQ(2u, client.GetNextCPUFence());
    client.WaitOnCPUFence(fence);
    // Already passed: returns at once.
    client.WaitOnCPUFence(fence);
}

TEST_F(ThreadedDeviceTest, CPUFencesPastTheWrapCompareBySignedDifference)
{
    GfxDeviceClient& client = MakeClient(true);
    client.StartCPUFencesAt(0xFFFFFFFEu);
    const unsigned beforeWrap = client.InsertCPUFence();
    const unsigned wrapped = client.InsertCPUFence();
    const unsigned afterWrap = client.InsertCPUFence();
    EXPECT_EQ(0xFFFFFFFFu, beforeWrap);
    EXPECT_EQ(0u, wrapped);
    EXPECT_EQ(1u, afterWrap);
    ConsoleCapture console;
    client.WaitOnCPUFence(afterWrap);
    // Older than the newest fence although larger as numbers: passed, no wait and no error.
    client.WaitOnCPUFence(beforeWrap);
    client.WaitOnCPUFence(wrapped);
    EXPECT_FALSE(console.Contains("CPU fence is invalid or very old!")) << console.Get();
    client.WaitOnCPUFence(client.GetNextCPUFence());
    EXPECT_TRUE(console.Contains("CPU fence is invalid or very old!"));
}

TEST_F(ThreadedDeviceTest, NestedOwnershipHandsTheDeviceOverOnce)
{
    GfxDeviceClient& client = MakeClient(true);
    client.AcquireThreadOwnership();
    EXPECT_FALSE(client.IsSerializing());
    client.AcquireThreadOwnership();
    client.ReleaseThreadOwnership();
    EXPECT_FALSE(client.IsSerializing());
    // While the main thread owns the device, calls reach it directly.
    client.SetWireframe(true);
    EXPECT_EQ(1, m_Fake->CountCalls("SetWireframe"));
    client.ReleaseThreadOwnership();
    EXPECT_TRUE(client.IsSerializing());
    client.SetWireframe(false);
    Sync();
    EXPECT_EQ(2, m_Fake->CountCalls("SetWireframe"));
}

TEST_F(ThreadedDeviceTest, ThousandsOfCommandsWrapTheRingInStep)
{
    GfxDeviceClient& client = MakeClient(true);
    // 68 bytes a command: the ring of 8 MiB wraps more than once, mid-command.
    const int count = 300000;
    for (int i = 0; i < count; ++i)
    {
        client.SetWorldMatrix(Translation(float(i), 0, 0));
        if (i % 1000 == 0)
            client.SubmitCommands();
    }
    Sync();
    ASSERT_EQ(count, m_Fake->CountCalls("SetWorldMatrix"));
    const std::vector<std::string> calls = NormalizedCalls(*m_Fake);
    EXPECT_EQ("SetWorldMatrix(299999, 0, 0)", calls.back());
}

TEST_F(ThreadedDeviceTest, UnassignedIdIsReportedWithThePreviousCommand)
{
    GfxDeviceClient& client = MakeClient(true);
    ConsoleCapture console;
    client.SetWireframe(true);
    gfxcmd::WritePiece<uint32_t>(client.GetCommandQueue(), 10002);
    client.SetWireframe(false);
    Sync();
    EXPECT_TRUE(console.Contains("Gfx command not handled: 10002 (Last command: 10093)"));
    EXPECT_EQ(2, m_Fake->CountCalls("SetWireframe"));
}

TEST_F(ThreadedDeviceTest, WaitingCallsWhileRecordingAreRefused)
{
    GfxDeviceClient& client = MakeClient(true);
    ASSERT_TRUE(client.BeginRecording());
    ConsoleCapture console;
    uint8_t pixels[4] = {};
    EXPECT_FALSE(client.CaptureScreenshot(0, 0, 1, 1, pixels));
    EXPECT_TRUE(console.Contains("cannot be recorded"));
    GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(1);
    EXPECT_FALSE(client.EndRecording(&list, ShaderPropertySheet()));
    EXPECT_EQ(nullptr, list);
}

TEST_F(ThreadedDeviceTest, DestroyingTheClientStopsTheRenderThread)
{
    GfxDeviceClient& client = MakeClient(true);
    GfxDeviceWorker* worker = client.GetDeviceWorker();
    ASSERT_NE(nullptr, worker);
    client.SetWireframe(true);
    DestroyClient();
    EXPECT_EQ(nullptr, GetUncheckedRealGfxDevice());
}

// Start-up in batch mode with multithreaded rendering allowed: the device client without a render
// thread stands in front of the real device.
TEST_F(ThreadedDeviceTest, BatchModeStartUpMakesAClientWithoutRenderThread)
{
    PrepareManagerContextForTests();
    PlayerSettings::InitializeClass();
    PlayerSettings* settings = static_cast<PlayerSettings*>(
        Object::Produce(kClassIDPlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings->SetMTRenderingRuntime(true);
    SetManagerPtrInContext(kPlayerSettings, settings);
    GetGfxDeviceSetupHooks().processorCount = [] { return 8; };
    const int forcedMode = g_ForcedGfxThreadingMode;
    g_ForcedGfxThreadingMode = 3;
    SetIsBatchmode(true);

    ConsoleCapture console;
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(1, console.Count("GfxDevice: creating device client; threaded=0\n"));
    EXPECT_EQ(kGfxThreadingModeNonThreaded, GetGfxThreadingMode());
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(nullptr, client);
    EXPECT_FALSE(client->IsThreaded());
    EXPECT_EQ(nullptr, client->GetDeviceWorker()->GetThread());

    DestroyGfxDevice();
    SetIsBatchmode(false);
    g_ForcedGfxThreadingMode = forcedMode;
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    DestroySingleObject(settings);
}
