#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"

#include <atomic>
#include <cstring>
#include <vector>

using gfxcmd::Read;
using gfxcmd::ReadPiece;
using std::get;

bool GfxDeviceWorker::RunStateCommand(uint32_t id, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_InvalidateState:
        device.InvalidateState();
        return true;
    case kGfxCmd_SetMaxBufferedFrames:
        device.SetMaxBufferedFrames(get<0>(Read<kGfxCmd_SetMaxBufferedFrames>(stream)));
        return true;
    case kGfxCmd_Clear:
    {
        const GfxCmdClear clear = get<0>(Read<kGfxCmd_Clear>(stream));
        device.Clear(clear.flags, clear.color, clear.depth, clear.stencil);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_SetUserBackfaceMode:
        device.SetUserBackfaceMode(get<0>(Read<kGfxCmd_SetUserBackfaceMode>(stream)) != 0);
        return true;
    case kGfxCmd_SetForceCullMode:
        device.SetForceCullMode(static_cast<CullMode>(get<0>(Read<kGfxCmd_SetForceCullMode>(stream))));
        return true;
    case kGfxCmd_SetInvertProjectionMatrix:
        device.SetInvertProjectionMatrix(get<0>(Read<kGfxCmd_SetInvertProjectionMatrix>(stream)) != 0);
        return true;
    case kGfxCmd_RenderTargetBarrier:
        device.RenderTargetBarrier();
        return true;
    case kGfxCmd_CreateBlendState:
    {
        ClientDeviceBlendState* record = get<0>(Read<kGfxCmd_CreateBlendState>(stream));
        record->internalState = device.CreateBlendState(record->sourceState);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_CreateStencilState:
    {
        ClientDeviceStencilState* record = get<0>(Read<kGfxCmd_CreateStencilState>(stream));
        record->internalState = device.CreateStencilState(record->sourceState);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_CreateRasterState:
    {
        ClientDeviceRasterState* record = get<0>(Read<kGfxCmd_CreateRasterState>(stream));
        record->internalState = device.CreateRasterState(record->sourceState);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_SetBlendState:
        device.SetBlendState(get<0>(Read<kGfxCmd_SetBlendState>(stream))->internalState);
        return true;
    case kGfxCmd_SetDepthState:
        device.SetDepthState(get<0>(Read<kGfxCmd_SetDepthState>(stream))->internalState);
        return true;
    case kGfxCmd_SetStencilState:
    {
        const auto pieces = Read<kGfxCmd_SetStencilState>(stream);
        device.SetStencilState(get<0>(pieces)->internalState, get<1>(pieces));
        return true;
    }
    case kGfxCmd_SetRasterState:
        device.SetRasterState(get<0>(Read<kGfxCmd_SetRasterState>(stream))->internalState);
        return true;
    case kGfxCmd_SetSRGBWrite:
        device.SetSRGBWrite(get<0>(Read<kGfxCmd_SetSRGBWrite>(stream)) != 0);
        return true;
    case kGfxCmd_SetWorldMatrix:
        device.SetWorldMatrix(get<0>(Read<kGfxCmd_SetWorldMatrix>(stream)));
        return true;
    case kGfxCmd_SetViewMatrix:
        device.SetViewMatrix(get<0>(Read<kGfxCmd_SetViewMatrix>(stream)));
        return true;
    case kGfxCmd_SetProjectionMatrix:
        device.SetProjectionMatrix(get<0>(Read<kGfxCmd_SetProjectionMatrix>(stream)));
        return true;
    case kGfxCmd_SetLODFade:
        device.SetLODFade(get<0>(Read<kGfxCmd_SetLODFade>(stream)));
        return true;
    case kGfxCmd_SetBackfaceMode:
        // Only the first byte carries the flag.
        device.SetBackfaceMode((get<0>(Read<kGfxCmd_SetBackfaceMode>(stream)) & 0xFF) != 0);
        return true;
    case kGfxCmd_SetViewport:
        device.SetViewport(get<0>(Read<kGfxCmd_SetViewport>(stream)));
        return true;
    case kGfxCmd_SetScissorRect:
        device.SetScissorRect(get<0>(Read<kGfxCmd_SetScissorRect>(stream)));
        return true;
    case kGfxCmd_DisableScissor:
        device.DisableScissor();
        return true;
    case kGfxCmd_SetGlobalDepthBias:
    {
        const auto pieces = Read<kGfxCmd_SetGlobalDepthBias>(stream);
        device.SetGlobalDepthBias(get<0>(pieces), get<1>(pieces));
        return true;
    }
    case kGfxCmd_SetWireframe:
        device.SetWireframe(get<0>(Read<kGfxCmd_SetWireframe>(stream)) != 0);
        return true;
    case kGfxCmd_SetShaderPropertiesCopied:
    {
        const uint32_t size = get<0>(Read<kGfxCmd_SetShaderPropertiesCopied>(stream));
        const void* bytes = gfxcmd::ReadPieceBytes(stream, size);
        ShaderPropertySheet sheet;
        sheet.SerializeFromExternal(static_cast<const uint8_t*>(bytes), size);
        device.SetShaderPropertiesCopied(sheet);
        return true;
    }
    case kGfxCmd_SetShaderPropertiesShared:
    {
        const ShaderPropertySheet* sheet = get<0>(Read<kGfxCmd_SetShaderPropertiesShared>(stream));
        device.SetShaderPropertiesShared(*sheet);
        const_cast<ShaderPropertySheet*>(sheet)->Release();
        return true;
    }
    case kGfxCmd_DestroySubProgram:
        device.DestroySubProgram(get<0>(Read<kGfxCmd_DestroySubProgram>(stream)));
        return true;
    case kGfxCmd_SetConstantBufferInfo:
    {
        const auto pieces = Read<kGfxCmd_SetConstantBufferInfo>(stream);
        device.SetConstantBufferInfo(get<0>(pieces), get<1>(pieces));
        return true;
    }
    case kGfxCmd_SetStereoTarget:
        device.SetStereoTarget(static_cast<StereoscopicEye>(get<0>(Read<kGfxCmd_SetStereoTarget>(stream))));
        return true;
    case kGfxCmd_InsertCustomMarker:
        device.InsertCustomMarker(get<0>(Read<kGfxCmd_InsertCustomMarker>(stream)));
        return true;
    default:
        return false;
    }
}

bool GfxDeviceWorker::RunGeometryCommand(uint32_t id, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_CreateIndexBuffer:
        get<0>(Read<kGfxCmd_CreateIndexBuffer>(stream))->realBuffer = device.CreateIndexBuffer();
        return true;
    case kGfxCmd_CreateVertexBuffer:
        get<0>(Read<kGfxCmd_CreateVertexBuffer>(stream))->realBuffer = device.CreateVertexBuffer();
        return true;
    case kGfxCmd_DeleteBuffer:
    {
        ThreadedBuffer* buffer = get<0>(Read<kGfxCmd_DeleteBuffer>(stream));
        if (buffer->realBuffer != nullptr)
            device.DeleteBuffer(buffer->realBuffer);
        VELTO_DELETE(buffer, kMemGfxThread);
        return true;
    }
    case kGfxCmd_UpdateBuffer:
    {
        const GfxCmdUpdateBuffer update = get<0>(Read<kGfxCmd_UpdateBuffer>(stream));
        const void* data = nullptr;
        if (update.hasData != 0)
            data = ReadBufferData(stream, update.size, (update.flags & 1) != 0);
        device.UpdateBuffer(update.buffer->realBuffer, static_cast<GfxBufferMode>(update.mode),
            static_cast<GfxBufferLabel>(update.label), update.size, data, update.flags);
        return true;
    }
    case kGfxCmd_EndBufferWrite:
    {
        const GfxCmdEndBufferWrite write = get<0>(Read<kGfxCmd_EndBufferWrite>(stream));
        const void* data = ReadBufferData(stream, write.size, false);
        GfxBuffer* real = write.buffer->realBuffer;
        const uint64_t end = uint64_t(write.offset) + write.size;
        if (real == nullptr || write.offset > real->GetSize() || write.size > real->GetSize() || end > real->GetSize())
        {
            ErrorString("Illegal offset/size in BeginBufferWrite()");
            return true;
        }
        if (void* destination = device.BeginBufferWrite(real, write.offset, write.size))
        {
            memcpy(destination, data, write.size);
            device.EndBufferWrite(real, write.size);
        }
        return true;
    }
    case kGfxCmd_GetVertexDeclaration:
    {
        const auto pieces = Read<kGfxCmd_GetVertexDeclaration>(stream);
        get<0>(pieces)->realDeclaration = device.GetVertexDeclaration(get<1>(pieces));
        return true;
    }
    case kGfxCmd_DrawBuffers:
    {
        const GfxCmdDrawBuffers draw = get<0>(Read<kGfxCmd_DrawBuffers>(stream));
        std::vector<VertexStreamSource> streams(draw.streamCount);
        if (draw.streamCount > 0)
            memcpy(streams.data(), gfxcmd::ReadPieceBytes(stream, sizeof(VertexStreamSource) * draw.streamCount),
                sizeof(VertexStreamSource) * draw.streamCount);
        for (VertexStreamSource& source : streams)
            source.buffer = RealBuffer(source.buffer);
        std::vector<DrawBuffersRange> ranges(draw.rangeCount);
        if (draw.rangeCount > 0)
            memcpy(ranges.data(), gfxcmd::ReadPieceBytes(stream, sizeof(DrawBuffersRange) * draw.rangeCount),
                sizeof(DrawBuffersRange) * draw.rangeCount);
        device.DrawBuffers(RealBuffer(draw.indexBuffer), streams.data(), draw.streamCount, ranges.data(),
            draw.rangeCount, RealDeclaration(draw.declaration), draw.channels);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_DrawNullGeometry:
    {
        const auto pieces = Read<kGfxCmd_DrawNullGeometry>(stream);
        device.DrawNullGeometry(static_cast<GfxPrimitiveType>(get<0>(pieces)), get<1>(pieces), get<2>(pieces));
        return true;
    }
    case kGfxCmd_DynamicVBOReleaseChunk:
    {
        GfxCmdDynamicVBOReleaseChunk release = get<0>(Read<kGfxCmd_DynamicVBOReleaseChunk>(stream));
        DynamicVBOChunkHandle& handle = release.handle;
        bool obtained = false;
        if (device.IsValidState())
            obtained = device.GetDynamicVBO().GetChunk(release.stride, release.vertexCount, release.indexCount,
                static_cast<GfxPrimitiveType>(release.topology), &handle);
        if (!obtained)
            handle.vertexData = handle.indexData = nullptr;
        // A missing chunk still consumes its bytes, so the stream stays in step.
        if (release.vertexCount != 0)
            stream.ReadStreamingData(handle.vertexData, release.stride * release.vertexCount, 4, kGfxStreamChunkSize);
        if (release.indexCount != 0)
            stream.ReadStreamingData(handle.indexData, 2 * release.indexCount, 4, kGfxStreamChunkSize);
        if (obtained)
            device.GetDynamicVBO().ReleaseChunk(handle, release.vertexCount, release.indexCount);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_DynamicVBODrawChunk:
    {
        const GfxCmdDynamicVBODrawChunk draw = get<0>(Read<kGfxCmd_DynamicVBODrawChunk>(stream));
        std::vector<DynamicVBO::DrawParams> params(draw.paramCount);
        if (draw.paramCount > 0)
            memcpy(params.data(), gfxcmd::ReadPieceBytes(stream, sizeof(DynamicVBO::DrawParams) * draw.paramCount),
                sizeof(DynamicVBO::DrawParams) * draw.paramCount);
        if (device.IsValidState())
            device.GetDynamicVBO().DrawChunk(draw.handle, draw.channels, draw.channelMask,
                RealDeclaration(draw.declaration), draw.paramCount > 0 ? params.data() : nullptr,
                static_cast<int>(draw.paramCount));
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_SwapDynamicVBOBuffers:
        device.SwapDynamicVBOBuffers(get<0>(Read<kGfxCmd_SwapDynamicVBOBuffers>(stream)));
        stream.ReadReleaseData();
        return true;
    case kGfxCmd_AddStaticBatchStats:
    {
        const GfxCmdAddStats stats = get<0>(Read<kGfxCmd_AddStaticBatchStats>(stream));
        device.AddStaticBatchStats(stats.primitives, stats.vertices, stats.meshes);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_AddBatchingStats:
    {
        const GfxCmdAddStats stats = get<0>(Read<kGfxCmd_AddBatchingStats>(stream));
        device.AddBatchingStats(
            static_cast<int>(stats.primitives), static_cast<int>(stats.vertices), static_cast<int>(stats.meshes));
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_AddSetPassStat:
        device.AddSetPassStat();
        return true;
    case kGfxCmd_ReleaseSharedMeshData:
        get<0>(Read<kGfxCmd_ReleaseSharedMeshData>(stream))->Release();
        return true;
    case kGfxCmd_ReleaseSharedTextureData:
        get<0>(Read<kGfxCmd_ReleaseSharedTextureData>(stream))->Release();
        return true;
    case kGfxCmd_ReleaseAsyncCommandHeader:
        get<0>(Read<kGfxCmd_ReleaseAsyncCommandHeader>(stream))->Release();
        return true;
    default:
        return false;
    }
}

bool GfxDeviceWorker::RunTextureCommand(uint32_t id, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_SetTextures:
    {
        const GfxCmdSetTextures header = get<0>(Read<kGfxCmd_SetTextures>(stream));
        std::vector<GfxTextureParam> textures(header.count);
        if (header.count > 0)
            memcpy(textures.data(), gfxcmd::ReadPieceBytes(stream, sizeof(GfxTextureParam) * header.count),
                sizeof(GfxTextureParam) * header.count);
        device.SetTextures(static_cast<ShaderType>(header.stage), header.count, textures.data());
        return true;
    }
    case kGfxCmd_SetTextureParams:
    {
        const GfxCmdTextureParams p = get<0>(Read<kGfxCmd_SetTextureParams>(stream));
        device.SetTextureParams(p.texture, static_cast<TextureDimension>(p.dimension),
            static_cast<TextureFilterMode>(p.filter), static_cast<TextureWrapMode>(p.wrap), p.anisoLevel, p.mipBias,
            p.hasMipMaps != 0, static_cast<TextureColorSpace>(p.colorSpace),
            static_cast<ShadowSamplingMode>(p.shadowSampling));
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_UploadTexture2D:
    {
        const GfxCmdUploadTexture2D u = get<0>(Read<kGfxCmd_UploadTexture2D>(stream));
        const void* data = ReadBufferData(stream, u.dataSize, (u.uploadFlags & 1) != 0);
        device.UploadTexture2D(u.texture, static_cast<TextureDimension>(u.dimension), static_cast<const uint8_t*>(data),
            u.dataSize, u.width, u.height, u.format, u.mipCount, u.uploadFlags, static_cast<TextureUsageMode>(u.usage),
            static_cast<TextureColorSpace>(u.colorSpace));
        stream.ReadReleaseData();
        ReadBufferDataComplete();
        return true;
    }
    case kGfxCmd_UploadTextureSubData2D:
    {
        const GfxCmdUploadTextureSubData2D u = get<0>(Read<kGfxCmd_UploadTextureSubData2D>(stream));
        const void* data = ReadBufferData(stream, u.dataSize, false);
        device.UploadTextureSubData2D(u.texture, static_cast<const uint8_t*>(data), u.dataSize, u.mipLevel, u.x, u.y,
            u.width, u.height, u.format, static_cast<TextureColorSpace>(u.colorSpace));
        stream.ReadReleaseData();
        ReadBufferDataComplete();
        return true;
    }
    case kGfxCmd_UploadTextureCube:
    {
        const GfxCmdUploadTextureCube u = get<0>(Read<kGfxCmd_UploadTextureCube>(stream));
        const void* data = ReadBufferData(stream, u.dataSize, (u.uploadFlags & 1) != 0);
        device.UploadTextureCube(u.texture, static_cast<const uint8_t*>(data), u.dataSize, u.faceDataSize, u.size,
            u.format, u.mipCount, u.uploadFlags, static_cast<TextureColorSpace>(u.colorSpace));
        stream.ReadReleaseData();
        ReadBufferDataComplete();
        return true;
    }
    case kGfxCmd_UploadTexture3D:
    {
        const GfxCmdUploadTexture3D u = get<0>(Read<kGfxCmd_UploadTexture3D>(stream));
        const void* data = ReadBufferData(stream, u.dataSize, (u.uploadFlags & 1) != 0);
        device.UploadTexture3D(u.texture, static_cast<const uint8_t*>(data), u.dataSize, u.width, u.height, u.depth,
            u.format, u.mipCount, u.uploadFlags);
        stream.ReadReleaseData();
        ReadBufferDataComplete();
        return true;
    }
    case kGfxCmd_DeleteTexture:
        device.DeleteTexture(get<0>(Read<kGfxCmd_DeleteTexture>(stream)));
        stream.ReadReleaseData();
        return true;
    case kGfxCmd_AllocRenderSurface:
    {
        const auto pieces = Read<kGfxCmd_AllocRenderSurface>(stream);
        get<0>(pieces)->internalHandle = device.AllocRenderSurface((get<1>(pieces) & 0xFF) != 0);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_DeallocRenderSurface:
    {
        ClientDeviceRenderSurface* surface = get<0>(Read<kGfxCmd_DeallocRenderSurface>(stream));
        if (surface->internalHandle != nullptr)
            device.DeallocRenderSurface(surface->internalHandle);
        GfxDeviceClient_DeallocRenderSurface(surface);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_CreateColorRenderSurfacePlatform:
    case kGfxCmd_CreateDepthRenderSurfacePlatform:
    {
        const auto pieces = id == kGfxCmd_CreateColorRenderSurfacePlatform
            ? Read<kGfxCmd_CreateColorRenderSurfacePlatform>(stream)
            : Read<kGfxCmd_CreateDepthRenderSurfacePlatform>(stream);
        ClientDeviceRenderSurface* surface = get<0>(pieces);
        RenderSurfaceBase* real = surface->internalHandle;
        bool ok = false;
        if (real != nullptr)
        {
            const RenderSurfaceBase& description = get<1>(pieces);
            memcpy(static_cast<void*>(real), &description, sizeof(RenderSurfaceBase));
            ok = id == kGfxCmd_CreateColorRenderSurfacePlatform
                ? device.CreateColorRenderSurfacePlatform(real, get<2>(pieces))
                : device.CreateDepthRenderSurfacePlatform(real, static_cast<DepthBufferFormat>(get<2>(pieces)));
        }
        if (!ok)
        {
            if (real != nullptr)
                real->flags |= RenderSurfaceBase::kSurfaceCreateFailed;
            surface->flags |= RenderSurfaceBase::kSurfaceCreateFailed;
        }
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_DestroyRenderSurfacePlatform:
    {
        ClientDeviceRenderSurface* surface = get<0>(Read<kGfxCmd_DestroyRenderSurfacePlatform>(stream));
        if (surface->internalHandle != nullptr)
            device.DestroyRenderSurfacePlatform(surface->internalHandle);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_DiscardContents:
    {
        RenderSurfaceHandle handle = RealHandle(get<0>(Read<kGfxCmd_DiscardContents>(stream)));
        device.DiscardContents(handle);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_SetRenderTargets:
    {
        GfxRenderTargetSetup setup = get<0>(Read<kGfxCmd_SetRenderTargets>(stream));
        for (int i = 0; i < setup.colorCount && i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
        {
            setup.color[i] = RealHandle(setup.color[i].object);
            if (!setup.color[i].IsValid())
                setup.color[i] = device.GetBackBufferColorSurface();
        }
        setup.depth = RealHandle(setup.depth.object);
        if (!setup.depth.IsValid())
            setup.depth = device.GetBackBufferDepthSurface();
        device.SetRenderTargets(setup);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_ResolveColorSurface:
    {
        const auto pieces = Read<kGfxCmd_ResolveColorSurface>(stream);
        device.ResolveColorSurface(RealHandle(get<0>(pieces)), RealHandle(get<1>(pieces)));
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_SetSurfaceFlags:
    {
        const GfxCmdSetSurfaceFlags f = get<0>(Read<kGfxCmd_SetSurfaceFlags>(stream));
        device.SetSurfaceFlags(RealHandle(f.surface), f.flags, f.keepFlags);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_CopyRenderSurfaceDesc:
    {
        const auto pieces = Read<kGfxCmd_CopyRenderSurfaceDesc>(stream);
        // A record whose real surface was never made (a device without back-buffer surfaces) has
        // nothing to copy into or from.
        RenderSurfaceBase* destination = RealSurface(get<0>(pieces));
        const RenderSurfaceBase* source = RealSurface(get<1>(pieces));
        if (destination != nullptr && source != nullptr)
            device.CopyRenderSurfaceDesc(destination, source);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_SetBackBufferColorDepthSurface:
    {
        const auto pieces = Read<kGfxCmd_SetBackBufferColorDepthSurface>(stream);
        device.SetBackBufferColorDepthSurface(RealSurface(get<0>(pieces)), RealSurface(get<1>(pieces)));
        return true;
    }
    case kGfxCmd_GrabIntoRenderTexture:
    {
        const GfxCmdGrabIntoRenderTexture g = get<0>(Read<kGfxCmd_GrabIntoRenderTexture>(stream));
        device.GrabIntoRenderTexture(RealHandle(g.color), RealHandle(g.depth), g.x, g.y, g.width, g.height);
        stream.ReadReleaseData();
        return true;
    }
    default:
        return false;
    }
}

bool GfxDeviceWorker::RunFrameCommand(uint32_t id, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_BeginFrame:
        device.BeginFrame();
        return true;
    case kGfxCmd_EndFrame:
        device.EndFrame();
        return true;
    case kGfxCmd_PresentFrame:
    {
        const GfxCmdPresentFrame present = get<0>(Read<kGfxCmd_PresentFrame>(stream));
        if (present.hasChannels != 0)
        {
            const ChannelAssigns channels = ReadPiece<ChannelAssigns>(stream);
            device.PresentFrame(&channels);
        }
        else
            device.PresentFrame();
        if (present.signalPresent != 0)
            SignalEvent(kEventPresent);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_FinishRendering:
        device.FinishRendering();
        m_ReadPositionAtFinish = stream.GetReadPosition();
        Signal();
        return true;
    case kGfxCmd_InsertCPUFence:
        stream.ReadReleaseData();
        m_CompletedCPUFences.fetch_add(1);
        SignalEvent(kEventCPUFence);
        return true;
    case kGfxCmd_ImmediateVertex:
    {
        const GfxCmdVector3 v = get<0>(Read<kGfxCmd_ImmediateVertex>(stream));
        device.ImmediateVertex(v.x, v.y, v.z);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_ImmediateNormal:
    {
        const GfxCmdVector3 v = get<0>(Read<kGfxCmd_ImmediateNormal>(stream));
        device.ImmediateNormal(v.x, v.y, v.z);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_ImmediateColor:
    {
        const ColorRGBAf c = get<0>(Read<kGfxCmd_ImmediateColor>(stream));
        device.ImmediateColor(c.r, c.g, c.b, c.a);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_ImmediateTexCoordAll:
    {
        const GfxCmdVector3 v = get<0>(Read<kGfxCmd_ImmediateTexCoordAll>(stream));
        device.ImmediateTexCoordAll(v.x, v.y, v.z);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_ImmediateTexCoord:
    {
        const GfxCmdTexCoord t = get<0>(Read<kGfxCmd_ImmediateTexCoord>(stream));
        device.ImmediateTexCoord(t.unit, t.x, t.y, t.z);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_ImmediateBegin:
    {
        const GfxCmdImmediateBegin begin = get<0>(Read<kGfxCmd_ImmediateBegin>(stream));
        if (begin.hasChannels != 0)
        {
            const ChannelAssigns channels = ReadPiece<ChannelAssigns>(stream);
            device.ImmediateBegin(static_cast<GfxPrimitiveType>(begin.topology), &channels);
        }
        else
            device.ImmediateBegin(static_cast<GfxPrimitiveType>(begin.topology), nullptr);
        return true;
    }
    case kGfxCmd_ImmediateEnd:
        device.ImmediateEnd();
        stream.ReadReleaseData();
        return true;
    case kGfxCmd_CaptureScreenshot:
    {
        const GfxCmdCaptureScreenshot c = get<0>(Read<kGfxCmd_CaptureScreenshot>(stream));
        *c.result = device.CaptureScreenshot(c.left, c.bottom, c.width, c.height, c.rgba32) ? 1 : 0;
        stream.ReadReleaseData();
        Signal();
        return true;
    }
    case kGfxCmd_ReadbackImage:
    {
        const GfxCmdReadbackImage r = get<0>(Read<kGfxCmd_ReadbackImage>(stream));
        *r.result = device.ReadbackImage(*r.image, r.left, r.bottom, r.width, r.height, r.destX, r.destY) ? 1 : 0;
        Signal();
        return true;
    }
    case kGfxCmd_ResetFrameStats:
        device.ResetFrameStats();
        return true;
    case kGfxCmd_BeginFrameStats:
        device.GetFrameStats().BeginFrameStats();
        return true;
    case kGfxCmd_EndFrameStats:
        device.GetFrameStats().EndRenderFrameStats();
        return true;
    case kGfxCmd_SaveDrawStats:
        device.SaveDrawStats();
        return true;
    case kGfxCmd_RestoreDrawStats:
        device.RestoreDrawStats();
        return true;
    case kGfxCmd_SynchronizeStats:
    {
        Mutex::AutoLock lock(m_StatsLock);
        device.GetFrameStats().AccumulateUsedTextureUsage();
        m_LastFrameStats.CopyAllDrawStats(device.GetFrameStats());
        return true;
    }
    case kGfxCmd_Quit:
        m_Quit = true;
        Signal();
        return true;
    case kGfxCmd_ReleaseThreadOwnership:
        device.AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwnership();
        Signal();
        return true;
    case kGfxCmd_AcquireThreadOwnership:
        device.ReleaseThreadOwnership();
        Signal();
        return true;
    case kGfxCmd_DisplayListCall:
    {
        ThreadedDisplayList* list = get<0>(Read<kGfxCmd_DisplayListCall>(stream));
        // A call read from a list belongs to that list, which may play it many times: each replay
        // takes the reference its end drops. A call from the main stream brought its own.
        if (m_DisplayListDepth > 0)
            list->AddRef();
        list->Patch(stream);
        BeginDisplayList(list);
        return true;
    }
    case kGfxCmd_EndRecording:
        EndDisplayList();
        return true;
    default:
        return false;
    }
}
