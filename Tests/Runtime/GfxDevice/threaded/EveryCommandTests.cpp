#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/threaded/StubGpuProgram.h"
#include "Tests/Runtime/GfxDevice/threaded/ThreadedDeviceTestFixture.h"

#include <functional>
#include <vector>

namespace
{
void MarkerCallback(int eventID)
{
    (void)eventID;
}

void NoJob(GeometryJobData* data)
{
    (void)data;
}

// Ids the client never writes: depth states are answered from the client's table, and the quit
// command ends the render thread (its own test shows nothing after it runs).
bool IsNeverWrittenHere(uint32_t id)
{
    return id == kGfxCmd_CreateDepthState || id == kGfxCmd_Quit;
}
} // namespace

// Writer and reader cut each command from one layout; this plays every assigned id through the
// client and checks after each that the render thread has read exactly as far as was written,
// data blocks, strings and counted lists included.
TEST_F(ThreadedDeviceTest, EveryAssignedIdIsConsumedExactlyAsWritten)
{
    GfxDeviceClient& client = MakeClient(true);
    GfxDeviceWorker& worker = *client.GetDeviceWorker();
    ThreadedStreamBuffer& queue = client.GetCommandQueue();

    GfxBuffer* vertices = client.CreateVertexBuffer();
    GfxBuffer* indices = client.CreateIndexBuffer();
    VertexChannelsInfo layout;
    layout.channels[0].dimension = 3;
    VertexDeclaration* declaration = client.GetVertexDeclaration(layout);
    RenderSurfaceBase* color = client.AllocRenderSurface(true);
    RenderSurfaceBase* depth = client.AllocRenderSurface(false);
    const std::vector<uint8_t> bytes(5000, 7);
    const std::vector<uint8_t> large(5 * 1024 * 1024, 3);
    const Matrix4x4f bones[3]
        = { Matrix4x4f(Matrix4x4f::kIdentity), Matrix4x4f(Matrix4x4f::kIdentity), Matrix4x4f(Matrix4x4f::kIdentity) };
    GPUSkinPoseBuffer* pose = nullptr;
    ComputeProgramHandle program;
    ConstantBufferHandle constantBuffers[2];
    const unsigned constantSizes[2] = { 16, 32 };
    const unsigned offsets[2] = { 0, 16 };
    const int bindPoints[2] = { 0, 1 };
    StubProgram stub;
    GpuProgramParameters params;
    GpuProgram* programs[kShaderTypeCount] = { &stub };
    const GpuProgramParameters* layouts[kShaderTypeCount] = { &params };
    const ShaderPropertySheet sheet;
    uint8_t screen[16] = {};
    ImageReference image(1, 1, 4, 4, screen);
    int computeBytes[4] = {};
    // The compute records belong to the shader layer; the fake device never looks into them.
    alignas(16) uint8_t computeRecords[3][64] = {};
    ComputeShaderKernel& kernel = *reinterpret_cast<ComputeShaderKernel*>(computeRecords[0]);
    std::vector<ComputeShaderCB>& kernelBuffers = *reinterpret_cast<std::vector<ComputeShaderCB>*>(computeRecords[1]);
    std::vector<ComputeShaderParam>& kernelParams
        = *reinterpret_cast<std::vector<ComputeShaderParam>*>(computeRecords[2]);
    GfxDisplayList* list = nullptr;

    struct Case
    {
        const char* name;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        { "state",
            [&]
            {
                client.InvalidateState();
                client.SetMaxBufferedFrames(2);
                client.Clear(7, ColorRGBAf(1, 0, 0, 1), 1, 0);
                client.SetUserBackfaceMode(true);
                client.SetForceCullMode(kCullFront);
                client.SetInvertProjectionMatrix(!client.GetInvertProjectionMatrix());
                GfxBlendState blend;
                blend.srcBlend = 5;
                client.SetBlendState(client.CreateBlendState(blend));
                client.SetDepthState(client.CreateDepthState(GfxDepthState()));
                GfxStencilState stencil;
                stencil.stencilEnable = 1;
                client.SetStencilState(client.CreateStencilState(stencil), 3);
                GfxRasterState raster;
                raster.depthBias = 2;
                client.SetRasterState(client.CreateRasterState(raster));
                client.SetSRGBWrite(true);
                client.SetLODFade(0.5f);
                client.SetBackfaceMode(true);
                client.SetGlobalDepthBias(1, 2);
                client.SetWireframe(true);
                client.SetStereoTarget(kStereoscopicEyeLeft);
                client.InsertCustomMarker(5);
                client.InsertCustomMarkerCallback(MarkerCallback, 6);
            } },
        { "transforms",
            [&]
            {
                client.SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
                client.SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
                client.SetProjectionMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
                client.SetViewport(RectT<int>(0, 0, 4, 4));
                client.SetScissorRect(RectT<int>(0, 0, 2, 2));
                client.DisableScissor();
            } },
        { "textures and properties",
            [&]
            {
                const GfxTextureParam textures[2] = {};
                client.SetTextures(kShaderFragment, 2, textures);
                client.SetTextureParams(1, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0, true,
                    kTexColorSpaceLinear, kShadowSamplingNone);
                ShaderPropertySheet properties;
                properties.SetFloat(RavidoDev::FastPropertyName("_EveryFloat"), 2);
                client.SetShaderPropertiesCopied(properties);
                ShaderPropertySheet* shared = VELTO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
                shared->SetFloat(RavidoDev::FastPropertyName("_EveryFloat"), 3);
                client.SetShaderPropertiesShared(*shared);
                shared->Release();
                client.SetShaders(programs, layouts, &sheet, &sheet);
                client.DestroySubProgram(nullptr);
                client.SetConstantBufferInfo(1, 64);
            } },
        { "GPU programs",
            [&]
            {
                dynamic_array<uint8_t, 1> source(kMemTempAlloc);
                source.resize_uninitialized(9);
                CreateGpuProgramOutput output;
                GpuProgram* created = client.CreateGpuProgram(kShaderGpuProgramGLES3, source, output);
                client.SetGpuProgramName(created, "program");
                client.DestroyGpuProgram(created);
            } },
        { "geometry jobs and batching",
            [&]
            {
                client.ScheduleGeometryJobsInternal(NoJob, nullptr, 0);
                DynamicVBOChunkHandle chunk;
                client.ScheduleDynamicVBOGeometryJobsInternal(NoJob, nullptr, 0, kPrimitiveTriangles, &chunk);
                client.PutGeometryJobFence(client.GetGeometryJobFences().CreateID());
                client.EndGeometryJobFrame();
                client.BeginDynamicBatching(ChannelAssigns(), 1, 12, declaration, 100, 100, kPrimitiveTriangles);
                VertexBufferData mesh;
                const uint16_t meshIndices[3] = { 0, 1, 2 };
                client.DynamicBatchMesh(
                    Matrix4x4f(Matrix4x4f::kIdentity), mesh, 0, 0, meshIndices, 0, GfxTransformVerticesFlags(0));
                client.EndDynamicBatching(kNoScaleTransform);
                client.AddStaticBatchStats(1, 2, 3);
                client.AddBatchingStats(1, 2, 3);
                client.AddSetPassStat();
                client.ReleaseSharedMeshData(VELTO_NEW(SharedMeshData, kMemVertexData)());
                client.ReleaseSharedTextureData(VELTO_NEW(SharedTextureData, kMemTexture)());
                client.ReleaseAsyncCommandHeader(VELTO_NEW(GfxDeviceAsyncCommand::Arg, kMemTempJobAlloc)());
            } },
        { "skinning",
            [&]
            {
                pose = client.CreateGPUSkinPoseBuffer();
                client.UpdateSkinPoseBuffer(pose, bones, 3);
                EXPECT_EQ(3, pose->GetBoneCount());
                client.SkinOnGPU({ vertices, 12 }, vertices, pose, vertices, 3, 2, 1, true);
                client.DeleteGPUSkinPoseBuffer(pose);
            } },
        { "buffers and draws",
            [&]
            {
                client.UpdateBuffer(vertices, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 5000, bytes.data(), 0);
                client.UpdateBuffer(indices, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 12, nullptr, 0);
                client.UpdateBuffer(indices, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 12, bytes.data(), 1);
                void* write = client.BeginBufferWrite(vertices, 0, 64);
                memset(write, 1, 64);
                client.EndBufferWrite(vertices, 64);
                const VertexStreamSource source = { vertices, 12 };
                const DrawBuffersRange range = { kPrimitiveTriangles, 0, 3, 0, 0, 3, 1 };
                client.DrawBuffers(indices, &source, 1, &range, 1, declaration, ChannelAssigns());
                client.DrawNullGeometry(kPrimitiveTriangles, 3, 1);
                client.DrawNullGeometryIndirect(kPrimitiveTriangles, 1, 0);
                DynamicVBO& vbo = client.GetDynamicVBO();
                DynamicVBOChunkHandle chunk;
                vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, &chunk);
                vbo.ReleaseChunk(chunk, 3, 3);
                vbo.DrawChunk(chunk, ChannelAssigns(), 1, declaration);
                client.SwapDynamicVBOBuffers(1);
                GfxBuffer* temporary = client.CreateVertexBuffer();
                client.SetBufferName(temporary, "buffer");
                client.DeleteBuffer(temporary);
            } },
        { "render surfaces",
            [&]
            {
                RenderSurfaceBase* surface = client.AllocRenderSurface(true);
                surface->width = surface->height = 4;
                client.CreateColorRenderSurfacePlatform(surface, 0);
                client.CreateDepthRenderSurfacePlatform(depth, kDepthFormat16);
                client.CopyRenderSurfaceDesc(color, surface);
                client.SetRenderSurfaceName(surface, "surface");
                GfxRenderTargetSetup setup;
                setup.color[0] = RenderSurfaceHandle(surface);
                setup.depth = RenderSurfaceHandle(depth);
                client.SetRenderTargets(setup);
                client.ResolveColorSurface(RenderSurfaceHandle(surface), RenderSurfaceHandle(color));
                client.ResolveDepthIntoTexture(RenderSurfaceHandle(surface), RenderSurfaceHandle(depth));
                RenderSurfaceHandle handle(surface);
                client.DiscardContents(handle);
                client.SetSurfaceFlags(RenderSurfaceHandle(surface), 1, 0);
                client.GrabIntoRenderTexture(RenderSurfaceHandle(surface), RenderSurfaceHandle(), 0, 0, 1, 1);
                client.SetBackBufferColorDepthSurface(color, depth);
                client.DestroyRenderSurfacePlatform(surface);
                client.DeallocRenderSurface(surface);
            } },
        { "textures",
            [&]
            {
                client.RegisterNativeTexture(70, 1234, kTexDim2D);
                client.UnregisterNativeTexture(70);
                client.UploadTexture2D(
                    71, kTexDim2D, large.data(), int(large.size()), 4, 4, 4, 1, 0, kTexUsageNone, kTexColorSpaceLinear);
                client.UploadTextureSubData2D(71, bytes.data(), 16, 0, 0, 0, 2, 2, 4, kTexColorSpaceLinear);
                client.UploadTextureCube(72, bytes.data(), 96, 16, 2, 4, 1, 0, kTexColorSpaceLinear);
                client.UploadTexture3D(73, bytes.data(), 32, 2, 2, 2, 4, 1, 0);
                client.SetTextureName(71, "texture");
                client.CreateSparseTexture(74, 64, 64, 4, 1, kTexColorSpaceLinear);
                client.UploadSparseTextureTile(74, 0, 0, 0, bytes.data(), 4099, 64);
                client.UploadSparseTextureTile(74, 1, 0, 0, nullptr, 0, 64);
                client.DeleteTexture(71);
                client.AsyncResourceUpload(2, 4);
                client.SyncAsyncResourceUpload(71, AsyncFence(), 4);
            } },
        { "frames, fences and readbacks",
            [&]
            {
                client.BeginFrame();
                client.EndFrame();
                ChannelAssigns channels;
                client.PresentFrame(&channels);
                client.BeginFrame();
                client.WaitOnCPUFence(client.InsertCPUFence());
                client.ImmediateBegin(kPrimitiveTriangles, &channels);
                client.ImmediateVertex(0, 0, 0);
                client.ImmediateNormal(0, 0, 1);
                client.ImmediateColor(1, 1, 1, 1);
                client.ImmediateTexCoordAll(0, 0, 0);
                client.ImmediateTexCoord(1, 0, 0, 0);
                client.ImmediateEnd();
                client.CaptureScreenshot(0, 0, 1, 1, screen);
                client.ReadbackImage(image, 0, 0, 1, 1, 0, 0);
                client.SetActiveContext(nullptr);
                client.AcquireThreadOwnership();
                client.ReleaseThreadOwnership();
                client.ResetFrameStats();
                client.BeginFrameStats();
                client.EndFrameStats();
                client.SaveDrawStats();
                client.RestoreDrawStats();
                client.SynchronizeStats();
                client.BeginFrameVR(1);
                client.EndEyeVR(0);
                client.EndFrameVR(1);
                client.EndFrame();
            } },
        { "display lists",
            [&]
            {
                ASSERT_TRUE(client.BeginRecording());
                client.SetWireframe(false);
                ASSERT_TRUE(client.EndRecording(&list, sheet));
                list->Call(sheet);
            } },
        { "compute",
            [&]
            {
                const uint8_t code[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
                program = client.CreateComputeProgram(code, sizeof(code));
                client.ResolveComputeProgramResources(program, kernel, kernelBuffers, kernelParams, true);
                client.SetComputeProgram(program);
                client.CreateComputeBuffer(9, 4, 4, 0);
                client.SetComputeBufferData(9, computeBytes, sizeof(computeBytes));
                client.GetComputeBufferData(9, computeBytes, sizeof(computeBytes));
                client.CopyComputeBufferCount(9, 10, 0);
                client.SetRandomWriteTargetTexture(0, 71);
                client.SetRandomWriteTargetBuffer(1, 9);
                client.ClearRandomWriteTargets();
                client.CreateComputeConstantBuffers(2, constantSizes, constantBuffers);
                client.UpdateComputeConstantBuffers(
                    2, constantBuffers, 3, 48, bytes.data(), constantSizes, offsets, bindPoints);
                const TextureID textures[1] = { 71 };
                const TextureDimension dimensions[1] = { kTexDim2D };
                const int units[1] = { 0 };
                const unsigned samplers[2] = { 1, 2 };
                const ComputeBufferID buffers[1] = { 9 };
                const ComputeBufferCounter counters[1] = { -1 };
                const unsigned outUnits[1] = { 2 };
                client.UpdateComputeResources(1, textures, dimensions, units, 2, samplers, 1, buffers, units, counters,
                    1, buffers, textures, dimensions, outUnits, counters);
                client.DispatchComputeProgram(program, 1, 2, 3);
                client.DestroyComputeConstantBuffers(2, constantBuffers);
                client.DestroyComputeBuffer(9);
                client.DestroyComputeProgram(program);
            } },
    };

    ConsoleCapture console;
    const int kPadding = 16;
    for (const Case& c : cases)
    {
        c.call();
        // Commands without payload after each case: a reader that took a few bytes too many eats
        // one of them instead of the finish command (and would otherwise wait forever), one that
        // took too few reads payload as ids.
        const unsigned barriers = worker.GetCommandCount(kGfxCmd_RenderTargetBarrier);
        for (int i = 0; i < kPadding; ++i)
            client.RenderTargetBarrier();
        Sync();
        EXPECT_EQ(barriers + kPadding, worker.GetCommandCount(kGfxCmd_RenderTargetBarrier)) << c.name;
        // The finish command was the last thing written; the render thread stood right after it.
        EXPECT_EQ(queue.GetWritePosition(), worker.GetReadPositionAtFinish()) << c.name;
    }
    EXPECT_FALSE(console.Contains("Gfx command not handled")) << console.Get();
    for (uint32_t id = kGfxCmd_First; id <= kGfxCmd_Last; ++id)
    {
        if (IsAssignedGfxCommand(id) && !IsNeverWrittenHere(id))
        {
            EXPECT_GT(worker.GetCommandCount(id), 0u) << "no case writes command " << id;
        }
    }
    list->Release();
    client.DeallocRenderSurface(color);
    client.DeallocRenderSurface(depth);
    client.DeleteBuffer(vertices);
    client.DeleteBuffer(indices);
}
