#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"

#include <vector>

using gfxcmd::Write;

// ---- Records ----

VertexDeclaration* ThreadedVertexDeclarationCache::CreateVertexDeclaration(const VertexChannelsInfo& layout)
{
    (void)layout;
    return VELTO_NEW(ThreadedVertexDeclaration, kMemGfxThread)();
}

void ThreadedVertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    VELTO_DELETE(declaration, kMemGfxThread);
}

void RenderSurfaceBase_Init(RenderSurfaceBase& surface)
{
    memset(static_cast<void*>(&surface), 0, sizeof(surface));
    surface.samples = 1;
    surface.dim = static_cast<TextureDimension>(2);
}

ClientDeviceRenderSurface* GfxDeviceClient_AllocRenderSurface(bool colorSurface)
{
    ClientDeviceRenderSurface* surface = VELTO_NEW(ClientDeviceRenderSurface, kMemGfxDevice)();
    RenderSurfaceBase_Init(*surface);
    surface->colorSurface = colorSurface ? 1 : 0;
    surface->internalHandle = nullptr;
    surface->usageState = ClientDeviceRenderSurface::kUsageNone;
    return surface;
}

void GfxDeviceClient_DeallocRenderSurface(ClientDeviceRenderSurface* surface)
{
    if (surface != nullptr)
        VELTO_DELETE(surface, kMemGfxDevice);
}

// ---- The data path ----

void GfxDeviceClient::WriteBufferData(const void* data, int size, bool byReference)
{
    ThreadedStreamBuffer& stream = *m_CommandQueue;
    if (byReference)
    {
        gfxcmd::WritePiece(stream, data);
        SubmitCommands();
        return;
    }
    if (static_cast<size_t>(size) <= stream.GetMaxNonStreamSize() || IsRecordingStream())
    {
        stream.WriteSubmitData();
        gfxcmd::WriteBytes(stream, data, size);
        stream.WriteSubmitData();
        return;
    }
    stream.WriteStreamingData(data, size, 4, kGfxStreamChunkSize);
}

// ---- Buffers ----

GfxBuffer* GfxDeviceClient::CreateIndexBuffer()
{
    ThreadedBuffer* buffer = VELTO_NEW(ThreadedBuffer, kMemGfxThread)(kGfxBufferTargetIndex);
    OnCreateBuffer(buffer);
    if (m_Serialize)
    {
        Write<kGfxCmd_CreateIndexBuffer>(*m_CommandQueue, buffer);
        SubmitCommands();
    }
    else
        buffer->realBuffer = m_RealDevice->CreateIndexBuffer();
    return buffer;
}

GfxBuffer* GfxDeviceClient::CreateVertexBuffer()
{
    ThreadedBuffer* buffer = VELTO_NEW(ThreadedBuffer, kMemGfxThread)(kGfxBufferTargetVertex);
    OnCreateBuffer(buffer);
    if (m_Serialize)
    {
        Write<kGfxCmd_CreateVertexBuffer>(*m_CommandQueue, buffer);
        SubmitCommands();
    }
    else
        buffer->realBuffer = m_RealDevice->CreateVertexBuffer();
    return buffer;
}

void GfxDeviceClient::UpdateBuffer(
    GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned size, const void* data, unsigned flags)
{
    ThreadedBuffer* record = static_cast<ThreadedBuffer*>(buffer);
    record->SetStorage(mode, label, size);
    if (!m_Serialize)
        return m_RealDevice->UpdateBuffer(record->realBuffer, mode, label, size, data, flags);
    const GfxCmdUpdateBuffer update = { record, mode, label, size, flags, data != nullptr ? 1u : 0u };
    Write<kGfxCmd_UpdateBuffer>(*m_CommandQueue, update);
    if (data != nullptr)
        WriteBufferData(data, static_cast<int>(size), (flags & 1) != 0);
}

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, unsigned offset, unsigned size)
{
    ThreadedBuffer* record = static_cast<ThreadedBuffer*>(buffer);
    if (!m_Serialize)
        return m_RealDevice->BeginBufferWrite(record->realBuffer, offset, size);
    if (offset == 0 && size == 0)
        size = record->GetSize();
    record->stagingData = VELTO_MALLOC_ALIGNED(kMemGfxThread, size != 0 ? size : 1, 32);
    record->stagingOffset = offset;
    record->stagingSize = size;
    return record->stagingData;
}

void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, unsigned bytesWritten)
{
    ThreadedBuffer* record = static_cast<ThreadedBuffer*>(buffer);
    if (!m_Serialize)
        return m_RealDevice->EndBufferWrite(record->realBuffer, bytesWritten);
    if (bytesWritten != 0)
    {
        Write<kGfxCmd_EndBufferWrite>(
            *m_CommandQueue, GfxCmdEndBufferWrite { record, record->stagingOffset, bytesWritten });
        WriteBufferData(record->stagingData, static_cast<int>(bytesWritten), false);
    }
    VELTO_FREE(kMemGfxThread, record->stagingData);
    record->stagingData = nullptr;
    record->stagingOffset = 0;
    record->stagingSize = 0;
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    ThreadedBuffer* record = static_cast<ThreadedBuffer*>(buffer);
    OnDeleteBuffer(buffer);
    if (m_Serialize)
    {
        Write<kGfxCmd_DeleteBuffer>(*m_CommandQueue, record);
        SubmitCommands();
        return;
    }
    if (record->realBuffer != nullptr)
        m_RealDevice->DeleteBuffer(record->realBuffer);
    VELTO_DELETE(record, kMemGfxThread);
}

VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    ThreadedVertexDeclaration* record
        = static_cast<ThreadedVertexDeclaration*>(m_VertexDeclCache.GetVertexDecl(channels));
    if (record->created)
        return record;
    if (m_Threaded)
    {
        Write<kGfxCmd_GetVertexDeclaration>(*m_CommandQueue, record, channels);
        SubmitCommands();
    }
    else
        record->realDeclaration = m_RealDevice->GetVertexDeclaration(channels);
    record->created = true;
    return record;
}

void GfxDeviceClient::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
    const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels)
{
    BeforeDrawCall();
    if (!m_Threaded)
    {
        std::vector<VertexStreamSource> real(streams, streams + streamCount);
        for (VertexStreamSource& source : real)
            source.buffer = RealBuffer(source.buffer);
        return m_RealDevice->DrawBuffers(RealBuffer(indexBuffer), real.data(), streamCount, ranges, rangeCount,
            RealDeclaration(declaration), channels);
    }
    GfxCmdDrawBuffers draw;
    memset(static_cast<void*>(&draw), 0, sizeof(draw));
    draw.indexBuffer = static_cast<ThreadedBuffer*>(indexBuffer);
    draw.streamCount = streamCount;
    draw.rangeCount = rangeCount;
    draw.declaration = static_cast<ThreadedVertexDeclaration*>(declaration);
    draw.channels = channels;
    Write<kGfxCmd_DrawBuffers>(*m_CommandQueue, draw);
    gfxcmd::WriteBytes(*m_CommandQueue, streams, sizeof(VertexStreamSource) * streamCount);
    gfxcmd::WriteBytes(*m_CommandQueue, ranges, sizeof(DrawBuffersRange) * rangeCount);
    SubmitCommands();
}

void GfxDeviceClient::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (!m_Serialize)
        return m_RealDevice->DrawNullGeometry(topology, vertexCount, instanceCount);
    Write<kGfxCmd_DrawNullGeometry>(*m_CommandQueue, int32_t(topology), int32_t(vertexCount), int32_t(instanceCount));
}

void GfxDeviceClient::SwapDynamicVBOBuffers(unsigned frameIndex)
{
    if (!m_Threaded)
        return m_RealDevice->SwapDynamicVBOBuffers(frameIndex);
    Write<kGfxCmd_SwapDynamicVBOBuffers>(*m_CommandQueue, uint32_t(frameIndex));
    SubmitCommands();
}

// ---- Textures ----

void GfxDeviceClient::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    if (!m_Serialize)
        return m_RealDevice->SetTextures(stage, count, textures);
    Write<kGfxCmd_SetTextures>(*m_CommandQueue, GfxCmdSetTextures { stage, count });
    gfxcmd::WriteBytes(*m_CommandQueue, textures, sizeof(GfxTextureParam) * count);
}

void GfxDeviceClient::SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
    TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMaps, TextureColorSpace colorSpace,
    ShadowSamplingMode shadowSampling)
{
    if (!m_Serialize && !m_Threaded)
        return m_RealDevice->SetTextureParams(
            texture, dimension, filter, wrap, anisoLevel, mipBias, hasMipMaps, colorSpace, shadowSampling);
    GfxCmdTextureParams params = {};
    params.texture = texture;
    params.dimension = dimension;
    params.filter = filter;
    params.wrap = wrap;
    params.anisoLevel = anisoLevel;
    params.mipBias = mipBias;
    params.hasMipMaps = hasMipMaps ? 1 : 0;
    params.colorSpace = colorSpace;
    params.shadowSampling = shadowSampling;
    Write<kGfxCmd_SetTextureParams>(*m_CommandQueue, params);
    SubmitCommands();
}

void GfxDeviceClient::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize,
    int width, int height, TextureFormat format, int mipCount, unsigned uploadFlags, TextureUsageMode usage,
    TextureColorSpace colorSpace)
{
    if (!m_Serialize && !m_Threaded)
        return m_RealDevice->UploadTexture2D(
            texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, usage, colorSpace);
    MarkRecordFailed();
    const GfxCmdUploadTexture2D upload
        = { texture, dimension, uint32_t(dataSize), width, height, format, mipCount, uploadFlags, usage, colorSpace };
    Write<kGfxCmd_UploadTexture2D>(*m_CommandQueue, upload);
    WriteBufferData(data, dataSize, (uploadFlags & 1) != 0);
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
    int y, int width, int height, TextureFormat format, TextureColorSpace colorSpace)
{
    if (!m_Serialize && !m_Threaded)
        return m_RealDevice->UploadTextureSubData2D(
            texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
    MarkRecordFailed();
    const GfxCmdUploadTextureSubData2D upload
        = { texture, uint32_t(dataSize), mipLevel, x, y, width, height, format, colorSpace };
    Write<kGfxCmd_UploadTextureSubData2D>(*m_CommandQueue, upload);
    WriteBufferData(data, dataSize, false);
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
    int size, TextureFormat format, int mipCount, unsigned uploadFlags, TextureColorSpace colorSpace)
{
    if (!m_Serialize && !m_Threaded)
        return m_RealDevice->UploadTextureCube(
            texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace);
    MarkRecordFailed();
    const GfxCmdUploadTextureCube upload
        = { texture, uint32_t(dataSize), faceDataSize, size, format, mipCount, uploadFlags, colorSpace };
    Write<kGfxCmd_UploadTextureCube>(*m_CommandQueue, upload);
    WriteBufferData(data, dataSize, (uploadFlags & 1) != 0);
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
    int depth, TextureFormat format, int mipCount, unsigned uploadFlags)
{
    if (!m_Serialize && !m_Threaded)
        return m_RealDevice->UploadTexture3D(
            texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
    MarkRecordFailed();
    const GfxCmdUploadTexture3D upload
        = { texture, uint32_t(dataSize), width, height, depth, format, mipCount, uploadFlags };
    Write<kGfxCmd_UploadTexture3D>(*m_CommandQueue, upload);
    WriteBufferData(data, dataSize, (uploadFlags & 1) != 0);
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    if (!m_Serialize)
        return m_RealDevice->DeleteTexture(texture);
    Write<kGfxCmd_DeleteTexture>(*m_CommandQueue, texture);
}

// ---- Render surfaces and targets ----

void GfxDeviceClient::MarkActiveSurfaces(int usage, bool colors, bool depth)
{
    if (colors)
    {
        for (int i = 0; i < m_ActiveRenderTargetCount && i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
        {
            if (m_ActiveRenderColorSurfaces[i].IsValid())
                static_cast<ClientDeviceRenderSurface*>(m_ActiveRenderColorSurfaces[i].object)->usageState = usage;
        }
    }
    if (depth && m_ActiveRenderDepthSurface.IsValid())
        static_cast<ClientDeviceRenderSurface*>(m_ActiveRenderDepthSurface.object)->usageState = usage;
}

void GfxDeviceClient::BeforeDrawCall()
{
    if (m_Stats.IsEnabled())
        MarkActiveSurfaces(ClientDeviceRenderSurface::kUsageDrawn, true, true);
}

void GfxDeviceClient::BeforeRenderTargetChange(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth)
{
    if (!m_Stats.IsEnabled())
        return;
    for (int i = 0; i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
    {
        ClientDeviceRenderSurface* active
            = static_cast<ClientDeviceRenderSurface*>(m_ActiveRenderColorSurfaces[i].object);
        if (active == nullptr || active->usageState == ClientDeviceRenderSurface::kUsageNone)
            continue;
        if (i >= count || colors[i] != m_ActiveRenderColorSurfaces[i])
            active->usageState = ClientDeviceRenderSurface::kUsageSwitchedAway;
    }
    ClientDeviceRenderSurface* activeDepth = static_cast<ClientDeviceRenderSurface*>(m_ActiveRenderDepthSurface.object);
    if (activeDepth != nullptr && activeDepth->usageState != ClientDeviceRenderSurface::kUsageNone
        && depth != m_ActiveRenderDepthSurface)
        activeDepth->usageState = ClientDeviceRenderSurface::kUsageSwitchedAway;
}

void GfxDeviceClient::AfterRenderTargetChange()
{
    const RenderSurfaceBase* color = m_ActiveRenderColorSurfaces[0].object;
    const RenderSurfaceBase* depth = m_ActiveRenderDepthSurface.object;
    if (color != nullptr && color->backBuffer == 0 && depth != nullptr
        && (color->width != depth->width || color->height != depth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");
}

void GfxDeviceClient::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    const int count = setup.colorCount < GfxRenderTargetSetup::kMaxColorTargets
        ? setup.colorCount
        : int(GfxRenderTargetSetup::kMaxColorTargets);
    BeforeRenderTargetChange(count, setup.color, setup.depth);
    for (int i = 0; i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
        m_ActiveRenderColorSurfaces[i] = i < count ? setup.color[i] : RenderSurfaceHandle();
    m_ActiveRenderDepthSurface = setup.depth;
    m_ActiveRenderTargetCount = count;
    AfterRenderTargetChange();
    if (m_Serialize)
    {
        Write<kGfxCmd_SetRenderTargets>(*m_CommandQueue, setup);
        SubmitCommands();
        return;
    }
    GfxRenderTargetSetup real = setup;
    for (int i = 0; i < count; ++i)
    {
        real.color[i] = RenderSurfaceHandle(RealSurface(setup.color[i].object));
        if (!real.color[i].IsValid())
            real.color[i] = m_RealDevice->GetBackBufferColorSurface();
    }
    real.depth = RenderSurfaceHandle(RealSurface(setup.depth.object));
    if (!real.depth.IsValid())
        real.depth = m_RealDevice->GetBackBufferDepthSurface();
    m_RealDevice->SetRenderTargets(real);
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (!m_Serialize)
        return m_RealDevice->ResolveColorSurface(
            RenderSurfaceHandle(RealSurface(source.object)), RenderSurfaceHandle(RealSurface(destination.object)));
    Write<kGfxCmd_ResolveColorSurface>(*m_CommandQueue, static_cast<ClientDeviceRenderSurface*>(source.object),
        static_cast<ClientDeviceRenderSurface*>(destination.object));
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (!m_Serialize)
        return m_RealDevice->ResolveDepthIntoTexture(
            RenderSurfaceHandle(RealSurface(color.object)), RenderSurfaceHandle(RealSurface(depth.object)));
    Write<kGfxCmd_ResolveDepthIntoTexture>(*m_CommandQueue, static_cast<ClientDeviceRenderSurface*>(color.object),
        static_cast<ClientDeviceRenderSurface*>(depth.object));
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& surface)
{
    if (!surface.IsValid())
        return;
    ClientDeviceRenderSurface* record = static_cast<ClientDeviceRenderSurface*>(surface.object);
    record->usageState = ClientDeviceRenderSurface::kUsageNone;
    if (m_Serialize)
        return Write<kGfxCmd_DiscardContents>(*m_CommandQueue, record);
    RenderSurfaceHandle real(record->internalHandle);
    m_RealDevice->DiscardContents(real);
}

void GfxDeviceClient::IgnoreNextUnresolveOnCurrentRenderTarget()
{
    MarkActiveSurfaces(ClientDeviceRenderSurface::kUsageNone, true, true);
}

void GfxDeviceClient::IgnoreNextUnresolveOnRS(RenderSurfaceHandle surface)
{
    if (surface.IsValid())
        static_cast<ClientDeviceRenderSurface*>(surface.object)->usageState = ClientDeviceRenderSurface::kUsageNone;
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < GfxRenderTargetSetup::kMaxColorTargets ? m_ActiveRenderColorSurfaces[index]
                                                                        : RenderSurfaceHandle();
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderDepthSurface() const
{
    return m_ActiveRenderDepthSurface;
}

int GfxDeviceClient::GetActiveRenderSurfaceWidth() const
{
    const RenderSurfaceBase* color = m_ActiveRenderColorSurfaces[0].object;
    if (color == nullptr)
        return 0;
    if (color->width != 0)
        return color->width;
    const RenderSurfaceBase* real = RealSurface(color);
    return real != nullptr ? real->width : 0;
}

int GfxDeviceClient::GetActiveRenderSurfaceHeight() const
{
    const RenderSurfaceBase* color = m_ActiveRenderColorSurfaces[0].object;
    if (color == nullptr)
        return 0;
    if (color->height != 0)
        return color->height;
    const RenderSurfaceBase* real = RealSurface(color);
    return real != nullptr ? real->height : 0;
}

void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (m_Serialize)
    {
        Write<kGfxCmd_SetBackBufferColorDepthSurface>(*m_CommandQueue, static_cast<ClientDeviceRenderSurface*>(color),
            static_cast<ClientDeviceRenderSurface*>(depth));
        SubmitCommands();
    }
    else
        m_RealDevice->SetBackBufferColorDepthSurface(RealSurface(color), RealSurface(depth));
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
}

size_t GfxDeviceClient::RenderSurfaceStructMemorySize(bool colorSurface)
{
    (void)colorSurface;
    return sizeof(ClientDeviceRenderSurface);
}

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool colorSurface)
{
    ClientDeviceRenderSurface* record = GfxDeviceClient_AllocRenderSurface(colorSurface);
    if (m_Serialize)
        Write<kGfxCmd_AllocRenderSurface>(*m_CommandQueue, record, uint32_t(colorSurface));
    else
        record->internalHandle = m_RealDevice->AllocRenderSurface(colorSurface);
    return record;
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    ClientDeviceRenderSurface* record = static_cast<ClientDeviceRenderSurface*>(surface);
    if (record == nullptr)
        return;
    if (m_Serialize)
        return Write<kGfxCmd_DeallocRenderSurface>(*m_CommandQueue, record);
    if (record->internalHandle != nullptr)
        m_RealDevice->DeallocRenderSurface(record->internalHandle);
    GfxDeviceClient_DeallocRenderSurface(record);
}

bool GfxDeviceClient::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format)
{
    ClientDeviceRenderSurface* record = static_cast<ClientDeviceRenderSurface*>(surface);
    if (m_Serialize)
    {
        Write<kGfxCmd_CreateColorRenderSurfacePlatform>(
            *m_CommandQueue, record, static_cast<const RenderSurfaceBase&>(*record), int32_t(format));
        return true;
    }
    memcpy(static_cast<void*>(record->internalHandle), static_cast<const RenderSurfaceBase*>(record),
        sizeof(RenderSurfaceBase));
    return m_RealDevice->CreateColorRenderSurfacePlatform(record->internalHandle, format);
}

bool GfxDeviceClient::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format)
{
    ClientDeviceRenderSurface* record = static_cast<ClientDeviceRenderSurface*>(surface);
    if (m_Serialize)
    {
        Write<kGfxCmd_CreateDepthRenderSurfacePlatform>(
            *m_CommandQueue, record, static_cast<const RenderSurfaceBase&>(*record), int32_t(format));
        return true;
    }
    memcpy(static_cast<void*>(record->internalHandle), static_cast<const RenderSurfaceBase*>(record),
        sizeof(RenderSurfaceBase));
    return m_RealDevice->CreateDepthRenderSurfacePlatform(record->internalHandle, format);
}

void GfxDeviceClient::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    ClientDeviceRenderSurface* record = static_cast<ClientDeviceRenderSurface*>(surface);
    if (m_Serialize)
        return Write<kGfxCmd_DestroyRenderSurfacePlatform>(*m_CommandQueue, record);
    if (record->internalHandle != nullptr)
        m_RealDevice->DestroyRenderSurfacePlatform(record->internalHandle);
}

void GfxDeviceClient::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    ClientDeviceRenderSurface* to = static_cast<ClientDeviceRenderSurface*>(destination);
    const ClientDeviceRenderSurface* from = static_cast<const ClientDeviceRenderSurface*>(source);
    RenderSurfaceBase* keep = to->internalHandle;
    *to = *from;
    to->internalHandle = keep;
    if (m_Serialize)
        return Write<kGfxCmd_CopyRenderSurfaceDesc>(*m_CommandQueue, to, from);
    m_RealDevice->CopyRenderSurfaceDesc(to->internalHandle, from->internalHandle);
}

bool GfxDeviceClient::IsRenderTargetConfigValid(
    unsigned width, unsigned height, RenderTextureFormat format, DepthBufferFormat depthFormat)
{
    return m_RealDevice != nullptr && m_RealDevice->IsRenderTargetConfigValid(width, height, format, depthFormat);
}

void GfxDeviceClient::SetSurfaceFlags(RenderSurfaceHandle surface, unsigned flags, unsigned keepFlags)
{
    ClientDeviceRenderSurface* record = static_cast<ClientDeviceRenderSurface*>(surface.object);
    if (m_Serialize)
        return Write<kGfxCmd_SetSurfaceFlags>(*m_CommandQueue, GfxCmdSetSurfaceFlags { record, flags, keepFlags });
    m_RealDevice->SetSurfaceFlags(RenderSurfaceHandle(RealSurface(record)), flags, keepFlags);
}

void GfxDeviceClient::GrabIntoRenderTexture(
    RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height)
{
    if (!m_Serialize)
        return m_RealDevice->GrabIntoRenderTexture(RenderSurfaceHandle(RealSurface(color.object)),
            RenderSurfaceHandle(RealSurface(depth.object)), x, y, width, height);
    Write<kGfxCmd_GrabIntoRenderTexture>(*m_CommandQueue,
        GfxCmdGrabIntoRenderTexture { static_cast<ClientDeviceRenderSurface*>(color.object),
            static_cast<ClientDeviceRenderSurface*>(depth.object), x, y, width, height });
    SubmitCommands();
}
