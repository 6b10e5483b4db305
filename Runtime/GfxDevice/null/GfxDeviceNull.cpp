#include "Runtime/GfxDevice/null/GfxDeviceNull.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/MatrixBulk.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>

namespace
{
// Its bytes exist only once someone writes into it: nothing reads a buffer back on this device, so
// data handed over whole is not kept.
class NullBuffer : public GfxBuffer
{
public:
    explicit NullBuffer(GfxBufferTarget target)
        : GfxBuffer(target)
    {
    }
    void SetStorage(GfxBufferMode mode, GfxBufferLabel label, unsigned size)
    {
        m_Mode = mode;
        m_Label = label;
        if (size != m_Size)
            std::vector<uint8_t>().swap(m_Bytes);
        m_Size = size;
    }
    uint8_t* Write(unsigned offset, unsigned size)
    {
        if (static_cast<uint64_t>(offset) + size > m_Size)
            return nullptr;
        if (m_Bytes.size() != m_Size)
            m_Bytes.resize(m_Size);
        return m_Bytes.data() + offset;
    }

private:
    std::vector<uint8_t> m_Bytes;
};

class NullDeclaration : public VertexDeclaration
{
};

// Common surface fields and nothing of a platform's own.
const size_t kNullSurfaceSize = sizeof(RenderSurfaceBase);
const int kNullMaxTextureSize = 8192;

void FillNullCaps(GraphicsCaps& caps)
{
    caps.rendererString = "Null Device";
    caps.vendorString = "Velto";
    caps.driverVersionString = "1.0";
    caps.fixedVersionString = "Null 1.0";
    caps.shaderCaps = 30;
    caps.maxTextureSize = kNullMaxTextureSize;
    caps.maxCubeMapSize = kNullMaxTextureSize;
    caps.maxRenderTextureSize = kNullMaxTextureSize;
    caps.maxRenderbufferSize = kNullMaxTextureSize;
    caps.maxTexUnits = 8;
    caps.maxTexImageUnits = 16;
    caps.maxTexCoords = 8;
    caps.maxMRTs = 4;
    caps.maxAnisotropy = 1;
    caps.npot = 2;
    caps.npotRT = 2;
    caps.hasRenderToTexture = true;
    caps.hasRenderTextureMipMaps = true;
    caps.hasStencil = true;
    caps.hasShadows = true;
    caps.hasNativeDepthTexture = true;
    caps.hasNativeShadowMap = true;
    caps.hasFullBlendFactors = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSub = true;
    caps.hasBlendMinMax = true;
    caps.hasMipLevelBias = true;
    caps.hasMipMaxLevel = true;
    caps.has3DTexture = true;
    caps.hasRenderToCubemap = true;
    caps.hasS3TCCompression = true;
    caps.supportedShaderChannelMask = ~0u;
    caps.vertexFormatMask = ~0;
    // Every format loads as stored: nothing is decoded for a GPU that is not there.
    std::fill(std::begin(caps.supportsTextureFormat), std::end(caps.supportsTextureFormat), true);
    std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
}

RenderSurfaceBase* MakeBackBufferSurface(GfxDevice& device, bool color)
{
    RenderSurfaceBase* surface = device.AllocRenderSurface(color);
    surface->backBuffer = 1;
    return surface;
}
} // namespace

GfxDeviceNull::GfxDeviceNull()
    : m_World(Matrix4x4f::kIdentity)
    , m_View(Matrix4x4f::kIdentity)
    , m_Projection(Matrix4x4f::kIdentity)
    , m_WorldView(Matrix4x4f::kIdentity)
{
    m_Renderer = kGfxRendererNull;
    m_IsThreadable = false;
    // The device's own back buffer records; what is current is copied into them from then on.
    m_OwnBackBufferColor = MakeBackBufferSurface(*this, true);
    m_OwnBackBufferDepth = MakeBackBufferSurface(*this, false);
    m_BackBufferColor = m_OwnBackBufferColor;
    m_BackBufferDepth = m_OwnBackBufferDepth;
}

GfxDeviceNull::~GfxDeviceNull()
{
    // While this device can still delete its buffers.
    DeleteDynamicVBO();
    CleanupSharedBuffers();
    m_Declarations.Clear();
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
    DeallocRenderSurface(m_OwnBackBufferColor);
    DeallocRenderSurface(m_OwnBackBufferDepth);
}

void GfxDeviceNull::Clear(unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil)
{
    (void)clearFlags, (void)color, (void)depth, (void)stencil;
}

DeviceBlendState* GfxDeviceNull::CreateBlendState(const GfxBlendState& state)
{
    m_BlendStates.emplace_back(new DeviceBlendState { state });
    return m_BlendStates.back().get();
}

DeviceDepthState* GfxDeviceNull::CreateDepthState(const GfxDepthState& state)
{
    m_DepthStates.emplace_back(new DeviceDepthState { state });
    return m_DepthStates.back().get();
}

DeviceStencilState* GfxDeviceNull::CreateStencilState(const GfxStencilState& state)
{
    m_StencilStates.emplace_back(new DeviceStencilState { state });
    return m_StencilStates.back().get();
}

DeviceRasterState* GfxDeviceNull::CreateRasterState(const GfxRasterState& state)
{
    m_RasterStates.emplace_back(new DeviceRasterState { state });
    return m_RasterStates.back().get();
}

void GfxDeviceNull::SetBlendState(const DeviceBlendState* state)
{
    (void)state;
}

void GfxDeviceNull::SetRasterState(const DeviceRasterState* state)
{
    (void)state;
}

void GfxDeviceNull::SetDepthState(const DeviceDepthState* state)
{
    (void)state;
}

void GfxDeviceNull::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    (void)state, (void)stencilRef;
}

void GfxDeviceNull::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
}

void GfxDeviceNull::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
}

void GfxDeviceNull::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
}

void GfxDeviceNull::SetScissorRect(const RectT<int>& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
}

void GfxDeviceNull::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    (void)stage, (void)count, (void)textures;
}

void GfxDeviceNull::SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
    TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMaps, TextureColorSpace colorSpace,
    ShadowSamplingMode shadowSampling)
{
    (void)texture, (void)dimension, (void)filter, (void)wrap, (void)anisoLevel, (void)mipBias, (void)hasMipMaps,
        (void)colorSpace, (void)shadowSampling;
}

void GfxDeviceNull::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    (void)properties;
}

GpuProgram* GfxDeviceNull::CreateGpuProgram(
    ShaderGpuProgramType type, const dynamic_array<uint8_t, 1>& source, CreateGpuProgramOutput& output)
{
    (void)type, (void)source, (void)output;
    return nullptr;
}

void GfxDeviceNull::SetShadersThreadable(
    GpuProgram** programs, const GpuProgramParameters** params, const uint8_t* const* buffers)
{
    (void)programs, (void)params, (void)buffers;
}

void GfxDeviceNull::SetShadersMainThread(
    RavidoDev::SubProgram** programs, const ShaderPropertySheet* local, const ShaderPropertySheet* global)
{
    (void)programs, (void)local, (void)global;
}

bool GfxDeviceNull::IsShaderActive(ShaderType stage) const
{
    (void)stage;
    return false;
}

void GfxDeviceNull::DestroySubProgram(RavidoDev::SubProgram* program)
{
    (void)program;
}

GfxBuffer* GfxDeviceNull::CreateIndexBuffer()
{
    NullBuffer* buffer = new NullBuffer(kGfxBufferTargetIndex);
    OnCreateBuffer(buffer);
    return buffer;
}

GfxBuffer* GfxDeviceNull::CreateVertexBuffer()
{
    NullBuffer* buffer = new NullBuffer(kGfxBufferTargetVertex);
    OnCreateBuffer(buffer);
    return buffer;
}

void GfxDeviceNull::UpdateBuffer(
    GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned size, const void* data, unsigned flags)
{
    (void)data, (void)flags;
    if (buffer != nullptr)
        static_cast<NullBuffer*>(buffer)->SetStorage(mode, label, size);
}

void* GfxDeviceNull::BeginBufferWrite(GfxBuffer* buffer, unsigned offset, unsigned size)
{
    return buffer != nullptr ? static_cast<NullBuffer*>(buffer)->Write(offset, size) : nullptr;
}

void GfxDeviceNull::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    OnDeleteBuffer(buffer);
    delete static_cast<NullBuffer*>(buffer);
}

VertexDeclaration* GfxDeviceNull::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    return m_Declarations.GetVertexDecl(channels);
}

VertexDeclaration* GfxDeviceNull::DeclarationCache::CreateVertexDeclaration(const VertexChannelsInfo& layout)
{
    (void)layout;
    return new NullDeclaration();
}

void GfxDeviceNull::DeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    delete static_cast<NullDeclaration*>(declaration);
}

void GfxDeviceNull::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    m_Targets = setup;
}

void GfxDeviceNull::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    (void)source, (void)destination;
}

void GfxDeviceNull::DiscardContents(RenderSurfaceHandle& surface)
{
    (void)surface;
}

RenderSurfaceHandle GfxDeviceNull::GetActiveRenderColorSurface(int index) const
{
    if (index < 0 || index >= GfxRenderTargetSetup::kMaxColorTargets)
        return RenderSurfaceHandle();
    return m_Targets.color[index];
}

RenderSurfaceHandle GfxDeviceNull::GetActiveRenderDepthSurface() const
{
    return m_Targets.depth;
}

int GfxDeviceNull::GetActiveRenderTargetCount() const
{
    return m_Targets.colorCount;
}

size_t GfxDeviceNull::RenderSurfaceStructMemorySize(bool colorSurface)
{
    (void)colorSurface;
    return kNullSurfaceSize;
}

bool GfxDeviceNull::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format)
{
    (void)surface, (void)format;
    return true;
}

bool GfxDeviceNull::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format)
{
    (void)surface, (void)format;
    return true;
}

void GfxDeviceNull::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    (void)surface;
}

void GfxDeviceNull::SetSurfaceFlags(RenderSurfaceHandle surface, unsigned flags, unsigned keepFlags)
{
    if (surface.IsValid())
        surface.object->flags = (surface.object->flags & keepFlags) | flags;
}

void GfxDeviceNull::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize,
    int width, int height, TextureFormat format, int mipCount, unsigned uploadFlags, TextureUsageMode usage,
    TextureColorSpace colorSpace)
{
    (void)texture, (void)dimension, (void)data, (void)dataSize, (void)width, (void)height, (void)format, (void)mipCount,
        (void)uploadFlags, (void)usage, (void)colorSpace;
}

void GfxDeviceNull::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
    int y, int width, int height, TextureFormat format, TextureColorSpace colorSpace)
{
    (void)texture, (void)data, (void)dataSize, (void)mipLevel, (void)x, (void)y, (void)width, (void)height,
        (void)format, (void)colorSpace;
}

void GfxDeviceNull::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
    TextureFormat format, int mipCount, unsigned uploadFlags, TextureColorSpace colorSpace)
{
    (void)texture, (void)data, (void)dataSize, (void)faceDataSize, (void)size, (void)format, (void)mipCount,
        (void)uploadFlags, (void)colorSpace;
}

void GfxDeviceNull::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
    int depth, TextureFormat format, int mipCount, unsigned uploadFlags)
{
    (void)texture, (void)data, (void)dataSize, (void)width, (void)height, (void)depth, (void)format, (void)mipCount,
        (void)uploadFlags;
}

void GfxDeviceNull::DeleteTexture(TextureID texture)
{
    (void)texture;
}

PresentMode GfxDeviceNull::GetPresentMode()
{
    return kPresentBeforeUpdate;
}

bool GfxDeviceNull::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    (void)left, (void)bottom, (void)width, (void)height, (void)rgba32;
    return false;
}

bool GfxDeviceNull::ReadbackImage(
    ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    (void)image, (void)left, (void)bottom, (void)width, (void)height, (void)destX, (void)destY;
    return false;
}

void GfxDeviceNull::GrabIntoRenderTexture(
    RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height)
{
    (void)color, (void)depth, (void)x, (void)y, (void)width, (void)height;
}

DynamicVBO* GfxDeviceNull::CreateDynamicVBO()
{
    // Whole-buffer updates: each chunk is written through BeginBufferWrite into memory.
    return VELTO_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, kGfxBufferModeDynamic, 0, 0);
}

GfxDevice* CreateNullGfxDevice()
{
    FillNullCaps(GetGraphicsCaps());
    return VELTO_NEW(GfxDeviceNull, kMemGfxDevice)();
}

namespace
{
void InstallNullDeviceFactory(void*)
{
    GetGfxDeviceSetupHooks().createNullDevice = CreateNullGfxDevice;
}

// Chosen by forcing renderer 4: a player without graphics.
RegisterRuntimeInitializeAndCleanup s_NullDeviceFactory(InstallNullDeviceFactory, nullptr);
} // namespace
