#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include "Runtime/Core/Math/MatrixBulk.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return text;
}

std::string RectText(const RectT<int>& rect)
{
    return Format("%d, %d, %d, %d", rect.x, rect.y, rect.width, rect.height);
}

// Common surface fields, then a platform part the size of a pointer, as a real device has.
const size_t kSurfaceRecordSize = sizeof(RenderSurfaceBase) + sizeof(void*);
} // namespace

RecordingGfxDevice::RecordingGfxDevice(GfxDeviceRenderer renderer)
    : m_World(Matrix4x4f::kIdentity)
    , m_View(Matrix4x4f::kIdentity)
    , m_Projection(Matrix4x4f::kIdentity)
    , m_WorldView(Matrix4x4f::kIdentity)
    , m_LiveBuffers(0)
    , m_ScissorEnabled(false)
    , m_Wireframe(false)
    , m_SRGBWrite(false)
    , m_FailBufferCreation(false)
{
    m_Renderer = renderer;
    m_IsThreadable = true;
}

RecordingGfxDevice::~RecordingGfxDevice()
{
    // While this device can still delete its buffers.
    DeleteDynamicVBO();
    CleanupSharedBuffers();
    m_Declarations.Clear();
}

void RecordingGfxDevice::Record(const char* name, const std::string& arguments)
{
    WritePendingCalls();
    m_Calls.push_back(std::string(name) + "(" + arguments + ")");
}

void RecordingGfxDevice::RecordNumbers(const char* name, std::initializer_list<long long> arguments)
{
    PendingCall call;
    call.name = name;
    call.count = static_cast<int>(std::min<size_t>(arguments.size(), PendingCall::kMaxArguments));
    std::copy(arguments.begin(), arguments.begin() + call.count, call.arguments);
    m_PendingCalls.push_back(call);
}

void RecordingGfxDevice::WritePendingCalls() const
{
    for (const PendingCall& call : m_PendingCalls)
    {
        std::string text = std::string(call.name) + "(";
        for (int i = 0; i < call.count; ++i)
            text += Format(i == 0 ? "%lld" : ", %lld", call.arguments[i]);
        m_Calls.push_back(text + ")");
    }
    m_PendingCalls.clear();
}

void RecordingGfxDevice::ClearCalls()
{
    m_PendingCalls.clear();
    m_Calls.clear();
    m_Draws.clear();
    m_Updates.clear();
}

int RecordingGfxDevice::CountCalls(const std::string& name) const
{
    WritePendingCalls();
    const std::string prefix = name + "(";
    return static_cast<int>(std::count_if(m_Calls.begin(), m_Calls.end(),
        [&](const std::string& call) { return call.compare(0, prefix.size(), prefix) == 0; }));
}

void RecordingGfxDevice::Clear(unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil)
{
    Record(
        "Clear", Format("%u, %g, %g, %g, %g, %g, %u", clearFlags, color.r, color.g, color.b, color.a, depth, stencil));
}

DeviceBlendState* RecordingGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    Record("CreateBlendState", Format("%u", state.renderTargetWriteMask));
    m_BlendStates.emplace_back(new DeviceBlendState { state });
    return m_BlendStates.back().get();
}

DeviceDepthState* RecordingGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    Record("CreateDepthState", Format("%d, %d", state.depthWrite, state.depthFunc));
    m_DepthStates.emplace_back(new DeviceDepthState { state });
    return m_DepthStates.back().get();
}

DeviceStencilState* RecordingGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    Record("CreateStencilState", Format("%d", state.stencilEnable));
    m_StencilStates.emplace_back(new DeviceStencilState { state });
    return m_StencilStates.back().get();
}

DeviceRasterState* RecordingGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    Record("CreateRasterState", Format("%d, %d, %g", state.cullMode, state.depthBias, state.slopeScaledDepthBias));
    m_RasterStates.emplace_back(new DeviceRasterState { state });
    return m_RasterStates.back().get();
}

void RecordingGfxDevice::SetBlendState(const DeviceBlendState* state)
{
    Record("SetBlendState", Format("%p", static_cast<const void*>(state)));
}

void RecordingGfxDevice::SetRasterState(const DeviceRasterState* state)
{
    Record("SetRasterState", Format("%p", static_cast<const void*>(state)));
}

void RecordingGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    Record("SetDepthState", Format("%p", static_cast<const void*>(state)));
}

void RecordingGfxDevice::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    Record("SetStencilState", Format("%p, %d", static_cast<const void*>(state), stencilRef));
}

void RecordingGfxDevice::SetSRGBWrite(bool enable)
{
    Record("SetSRGBWrite", Format("%d", enable));
    m_SRGBWrite = enable;
}

bool RecordingGfxDevice::GetSRGBWrite()
{
    Record("GetSRGBWrite");
    return m_SRGBWrite;
}

void RecordingGfxDevice::SetUserBackfaceMode(bool enable)
{
    Record("SetUserBackfaceMode", Format("%d", enable));
    m_UserBackfaceMode = enable;
}

void RecordingGfxDevice::SetForceCullMode(CullMode mode)
{
    Record("SetForceCullMode", Format("%d", mode));
    m_ForcedCullMode = mode;
}

void RecordingGfxDevice::SetWireframe(bool wire)
{
    Record("SetWireframe", Format("%d", wire));
    m_Wireframe = wire;
}

bool RecordingGfxDevice::GetWireframe() const
{
    return m_Wireframe;
}

void RecordingGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    Record("SetWorldMatrix", Format("%g, %g, %g", matrix[12], matrix[13], matrix[14]));
    m_World = matrix;
    MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
}

void RecordingGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    Record("SetViewMatrix", Format("%g, %g, %g", matrix[12], matrix[13], matrix[14]));
    m_View = matrix;
    MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
}

void RecordingGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    Record("SetProjectionMatrix", Format("%g, %g", matrix[0], matrix[5]));
    m_Projection = matrix;
}

const Matrix4x4f& RecordingGfxDevice::GetWorldViewMatrix() const
{
    return m_WorldView;
}

const Matrix4x4f& RecordingGfxDevice::GetWorldMatrix() const
{
    return m_World;
}

const Matrix4x4f& RecordingGfxDevice::GetViewMatrix() const
{
    return m_View;
}

const Matrix4x4f& RecordingGfxDevice::GetProjectionMatrix() const
{
    return m_Projection;
}

const Matrix4x4f& RecordingGfxDevice::GetDeviceProjectionMatrix() const
{
    return m_Projection;
}

void RecordingGfxDevice::SetBackfaceMode(bool backface)
{
    Record("SetBackfaceMode", Format("%d", backface));
}

void RecordingGfxDevice::SetViewport(const RectT<int>& rect)
{
    Record("SetViewport", RectText(rect));
    m_Viewport = rect;
}

RectT<int> RecordingGfxDevice::GetViewport() const
{
    return m_Viewport;
}

void RecordingGfxDevice::SetScissorRect(const RectT<int>& rect)
{
    Record("SetScissorRect", RectText(rect));
    m_Scissor = rect;
    m_ScissorEnabled = true;
}

void RecordingGfxDevice::DisableScissor()
{
    Record("DisableScissor");
    m_ScissorEnabled = false;
}

bool RecordingGfxDevice::IsScissorEnabled() const
{
    return m_ScissorEnabled;
}

RectT<int> RecordingGfxDevice::GetScissorRect() const
{
    return m_Scissor;
}

void RecordingGfxDevice::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    std::string arguments = Format("%d, %d", stage, count);
    for (int i = 0; i < count; ++i)
        arguments
            += Format(", {%d, %d, %u}", textures[i].textureIndex, textures[i].samplerIndex, textures[i].textureID);
    Record("SetTextures", arguments);
}

void RecordingGfxDevice::SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
    TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMaps, TextureColorSpace colorSpace,
    ShadowSamplingMode shadowSampling)
{
    Record("SetTextureParams",
        Format("%u, %d, %d, %d, %d, %g, %d, %d, %d", texture, dimension, filter, wrap, anisoLevel, mipBias, hasMipMaps,
            colorSpace, shadowSampling));
}

void RecordingGfxDevice::RecordSheet(const ShaderPropertySheet& properties)
{
    std::vector<uint8_t> flat(properties.GetSerializeSize());
    properties.SerializeTo(flat.data());
    m_ReceivedSheets.push_back(flat);
}

void RecordingGfxDevice::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    Record("SetShaderPropertiesCopied", Format("%p", static_cast<const void*>(&properties)));
    RecordSheet(properties);
}

void RecordingGfxDevice::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    Record("SetShaderPropertiesShared", Format("%p", static_cast<const void*>(&properties)));
    RecordSheet(properties);
}

bool RecordingGfxDevice::IsShaderActive(ShaderType stage) const
{
    (void)stage;
    return false;
}

void RecordingGfxDevice::DestroySubProgram(RavidoDev::SubProgram* program)
{
    Record("DestroySubProgram", Format("%p", static_cast<void*>(program)));
}

GfxBuffer* RecordingGfxDevice::CreateIndexBuffer()
{
    Record("CreateIndexBuffer");
    if (m_FailBufferCreation)
        return nullptr;
    Buffer* buffer = new Buffer(kGfxBufferTargetIndex);
    OnCreateBuffer(buffer);
    ++m_LiveBuffers;
    return buffer;
}

GfxBuffer* RecordingGfxDevice::CreateVertexBuffer()
{
    Record("CreateVertexBuffer");
    if (m_FailBufferCreation)
        return nullptr;
    Buffer* buffer = new Buffer(kGfxBufferTargetVertex);
    OnCreateBuffer(buffer);
    ++m_LiveBuffers;
    return buffer;
}

void RecordingGfxDevice::UpdateBuffer(
    GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned size, const void* data, unsigned flags)
{
    Record("UpdateBuffer",
        Format("%p, %d, %d, %u, %s, %u", static_cast<void*>(buffer), mode, label, size, data ? "data" : "null", flags));
    BufferUpdate update = { buffer, mode, label, size, flags, {} };
    if (data != nullptr)
        update.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    m_Updates.push_back(update);
    Buffer* memory = static_cast<Buffer*>(buffer);
    memory->SetStorage(mode, label, size);
    if (data != nullptr && size != 0)
        memcpy(memory->bytes.data(), data, size);
}

void* RecordingGfxDevice::BeginBufferWrite(GfxBuffer* buffer, unsigned offset, unsigned size)
{
    Record("BeginBufferWrite", Format("%p, %u, %u", static_cast<void*>(buffer), offset, size));
    Buffer* memory = static_cast<Buffer*>(buffer);
    if (offset + size > memory->bytes.size())
        return nullptr;
    return memory->bytes.data() + offset;
}

void RecordingGfxDevice::EndBufferWrite(GfxBuffer* buffer, unsigned bytesWritten)
{
    Record("EndBufferWrite", Format("%p, %u", static_cast<void*>(buffer), bytesWritten));
}

void RecordingGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    Record("DeleteBuffer", Format("%p", static_cast<void*>(buffer)));
    if (buffer == nullptr)
        return;
    OnDeleteBuffer(buffer);
    --m_LiveBuffers;
    delete static_cast<Buffer*>(buffer);
}

VertexDeclaration* RecordingGfxDevice::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    return m_Declarations.GetVertexDecl(channels);
}

VertexDeclaration* RecordingGfxDevice::DeclarationCache::CreateVertexDeclaration(const VertexChannelsInfo& layout)
{
    return new Declaration(layout);
}

void RecordingGfxDevice::DeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    delete declaration;
}

void RecordingGfxDevice::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
    const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels)
{
    std::string arguments
        = Format("%p, %d streams, %d ranges", static_cast<void*>(indexBuffer), streamCount, rangeCount);
    DrawCall draw = { indexBuffer, std::vector<VertexStreamSource>(streams, streams + streamCount),
        std::vector<DrawBuffersRange>(ranges, ranges + rangeCount), declaration, channels, {} };
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        arguments += Format(", {%d, %u, %u, %u, %u, %u, %u}", range.topology, range.firstIndexByte, range.indexCount,
            range.baseVertex, range.firstVertex, range.vertexCount, range.instanceCount);
        if (indexBuffer != nullptr && m_CopyDrawIndices)
        {
            const Buffer* memory = static_cast<const Buffer*>(indexBuffer);
            for (unsigned index = 0; index < range.indexCount; ++index)
            {
                const size_t at = range.firstIndexByte + index * 2;
                uint16_t value = 0;
                if (at + 2 <= memory->bytes.size())
                    memcpy(&value, memory->bytes.data() + at, 2);
                draw.indices.push_back(value);
            }
        }
    }
    Record("DrawBuffers", arguments);
    m_Draws.push_back(draw);
    // Counted as a real device counts.
    if (rangeCount > 0)
        m_Stats.AddBatch();
    for (int i = 0; i < rangeCount; ++i)
    {
        const unsigned count = indexBuffer != nullptr ? ranges[i].indexCount : ranges[i].vertexCount;
        m_Stats.AddDrawCall(
            GetPrimitiveCount(static_cast<int>(count), ranges[i].topology), static_cast<int>(ranges[i].vertexCount));
    }
}

void RecordingGfxDevice::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    Record("SetRenderTargets", Format("%d, %d, %d", setup.colorCount, setup.mipLevel, setup.cubemapFace));
    m_Targets = setup;
    m_ActiveCubeFace = setup.cubemapFace;
}

void RecordingGfxDevice::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    Record("ResolveColorSurface",
        Format("%p, %p", static_cast<void*>(source.object), static_cast<void*>(destination.object)));
}

void RecordingGfxDevice::DiscardContents(RenderSurfaceHandle& surface)
{
    Record("DiscardContents", Format("%p", static_cast<void*>(surface.object)));
}

RenderSurfaceHandle RecordingGfxDevice::GetActiveRenderColorSurface(int index) const
{
    return m_Targets.color[index];
}

RenderSurfaceHandle RecordingGfxDevice::GetActiveRenderDepthSurface() const
{
    return m_Targets.depth;
}

int RecordingGfxDevice::GetActiveRenderTargetCount() const
{
    return m_Targets.colorCount;
}

size_t RecordingGfxDevice::RenderSurfaceStructMemorySize(bool colorSurface)
{
    (void)colorSurface;
    return kSurfaceRecordSize;
}

bool RecordingGfxDevice::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format)
{
    Record("CreateColorRenderSurfacePlatform", Format("%p, %d", static_cast<void*>(surface), format));
    return true;
}

bool RecordingGfxDevice::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format)
{
    Record("CreateDepthRenderSurfacePlatform", Format("%p, %d", static_cast<void*>(surface), format));
    return true;
}

void RecordingGfxDevice::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    Record("DestroyRenderSurfacePlatform", Format("%p", static_cast<void*>(surface)));
}

void RecordingGfxDevice::SetSurfaceFlags(RenderSurfaceHandle surface, unsigned flags, unsigned keepFlags)
{
    Record("SetSurfaceFlags", Format("%p, %u, %u", static_cast<void*>(surface.object), flags, keepFlags));
}

void RecordingGfxDevice::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data,
    int dataSize, int width, int height, TextureFormat format, int mipCount, unsigned uploadFlags,
    TextureUsageMode usage, TextureColorSpace colorSpace)
{
    (void)data;
    Record("UploadTexture2D",
        Format("%u, %d, %d, %d, %d, %d, %d, %u, %d, %d", texture, dimension, dataSize, width, height, format, mipCount,
            uploadFlags, usage, colorSpace));
}

void RecordingGfxDevice::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
    int x, int y, int width, int height, TextureFormat format, TextureColorSpace colorSpace)
{
    (void)data;
    RecordNumbers("UploadTextureSubData2D",
        { texture, dataSize, mipLevel, x, y, width, height, format, static_cast<long long>(colorSpace) });
}

void RecordingGfxDevice::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
    int size, TextureFormat format, int mipCount, unsigned uploadFlags, TextureColorSpace colorSpace)
{
    (void)data;
    Record("UploadTextureCube",
        Format("%u, %d, %d, %d, %d, %d, %u, %d", texture, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
            colorSpace));
}

void RecordingGfxDevice::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
    int depth, TextureFormat format, int mipCount, unsigned uploadFlags)
{
    (void)data;
    Record("UploadTexture3D",
        Format(
            "%u, %d, %d, %d, %d, %d, %d, %u", texture, dataSize, width, height, depth, format, mipCount, uploadFlags));
}

SparseTextureInfo RecordingGfxDevice::CreateSparseTexture(
    TextureID texture, int width, int height, TextureFormat format, int mipCount, TextureColorSpace colorSpace)
{
    Record(
        "CreateSparseTexture", Format("%u, %d, %d, %d, %d, %d", texture, width, height, format, mipCount, colorSpace));
    return m_SparseTiles;
}

void RecordingGfxDevice::UploadSparseTextureTile(
    TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize, int rowBytes)
{
    Record("UploadSparseTextureTile",
        Format("%u, %d, %d, %d, %d, %d, %d", texture, tileX, tileY, mip, data != nullptr ? data[0] : -1, dataSize,
            rowBytes));
}

void RecordingGfxDevice::DeleteTexture(TextureID texture)
{
    Record("DeleteTexture", Format("%u", texture));
}

PresentMode RecordingGfxDevice::GetPresentMode()
{
    return kPresentBeforeUpdate;
}

void RecordingGfxDevice::BeginFrame()
{
    Record("BeginFrame");
    m_InsideFrame = true;
}

void RecordingGfxDevice::EndFrame()
{
    Record("EndFrame");
    m_InsideFrame = false;
}

void RecordingGfxDevice::PresentFrame()
{
    Record("PresentFrame");
}

bool RecordingGfxDevice::IsValidState()
{
    return true;
}

void RecordingGfxDevice::FinishRendering()
{
    Record("FinishRendering");
}

bool RecordingGfxDevice::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    Record("CaptureScreenshot", Format("%d, %d, %d, %d", left, bottom, width, height));
    if (rgba32 != nullptr)
        memset(rgba32, 0, static_cast<size_t>(width) * height * 4);
    return true;
}

bool RecordingGfxDevice::ReadbackImage(
    ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    (void)image;
    Record("ReadbackImage", Format("%d, %d, %d, %d, %d, %d", left, bottom, width, height, destX, destY));
    return false;
}

void RecordingGfxDevice::GrabIntoRenderTexture(
    RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height)
{
    Record("GrabIntoRenderTexture",
        Format("%p, %p, %d, %d, %d, %d", static_cast<void*>(color.object), static_cast<void*>(depth.object), x, y,
            width, height));
}

void RecordingGfxDevice::BeforeDrawCall()
{
    Record("BeforeDrawCall");
}

void RecordingGfxDevice::ReloadResources()
{
    Record("ReloadResources");
}

DynamicVBO* RecordingGfxDevice::CreateDynamicVBO()
{
    Record("CreateDynamicVBO");
    return VELTO_NEW(GenericDynamicVBO, kMemGfxDevice)(
        *this, m_DynamicSettings.mode, m_DynamicSettings.minVertexBytes, m_DynamicSettings.minIndexBytes);
}

void RecordingGfxDevice::OnDeviceCreated(bool callingFromRenderThread)
{
    Record("OnDeviceCreated", Format("%d", callingFromRenderThread));
}

void RecordingGfxDevice::SetShadersThreadable(
    GpuProgram** programs, const GpuProgramParameters** params, const uint8_t* const* buffers)
{
    (void)params, (void)buffers;
    Record("SetShadersThreadable", Format("%p", static_cast<void*>(programs)));
    if (onSetShaders)
        onSetShaders();
}

void RecordingGfxDevice::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    Record("DrawNullGeometry", Format("%d, %d, %d", topology, vertexCount, instanceCount));
}

void RecordingGfxDevice::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, unsigned offset)
{
    Record("DrawNullGeometryIndirect", Format("%d, %d, %u", topology, static_cast<int>(buffer), offset));
}

void RecordingGfxDevice::SetTextureName(TextureID texture, const char* name)
{
    Record("SetTextureName", Format("%u, %s", texture, name));
}
