#include "Runtime/Textures/RenderTexture.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Textures/RenderTextureMap.h"
#include "Runtime/Textures/TextureSizes.h"

#include <algorithm>
#include <initializer_list>

IMPLEMENT_OBJECT_CLASS(RenderTexture)
IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

#define RenderTextureError(message, object)                                                                            \
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeScriptingError, (object)->GetInstanceID())
#define RenderTextureWarning(message, object)                                                                          \
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeWarning, (object)->GetInstanceID())

namespace
{
List<ListNode<RenderTexture>> s_RenderTextures;
int64_t s_CreatedRenderTextureMemory = 0;
RenderTexture::SurfaceDestroyedCallback s_SurfaceDestroyedCallback = nullptr;

// Bytes per pixel of each colour format; the depth formats count nothing where the device keeps
// them as native depth textures.
const int kRenderTextureFormatBytes[RenderTexture::kRTFormatMaximum + 1]
    = { 4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4 };

bool IsDepthRenderTextureFormat(RenderTextureFormat format)
{
    return format == kRTFormatDepth || format == RenderTexture::kRTFormatShadowMap;
}

int RenderTextureColorBytesPerPixel(RenderTextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (format < 0 || format > RenderTexture::kRTFormatMaximum)
        return 0;
    if ((format == kRTFormatDepth && caps.hasNativeDepthTexture)
        || (format == RenderTexture::kRTFormatShadowMap && caps.hasNativeShadowMap))
        return 0;
    return kRenderTextureFormatBytes[format];
}
} // namespace

int64_t EstimateRenderTextureSize(int width, int height, int depth, RenderTextureFormat format,
    DepthBufferFormat depthFormat, TextureDimension dimension, bool mipMaps)
{
    const int64_t pixels = static_cast<int64_t>(width) * height;
    int64_t bytes = RenderTextureColorBytesPerPixel(format) * pixels;
    if (dimension == kTexDim3D)
        bytes *= depth;
    else if (dimension == kTexDimCUBE)
        bytes *= 6;
    if (mipMaps && GetGraphicsCaps().hasRenderTextureMipMaps)
        bytes += bytes / 3;
    const int depthBytes = depthFormat == kDepthFormat16 ? 2 : depthFormat == kDepthFormat24 ? 4 : 0;
    return bytes + pixels * depthBytes;
}

RenderTexture* EnsureRenderTextureIsCreated(RenderTexture* texture)
{
    if (texture == nullptr || !GetGraphicsCaps().hasRenderToTexture)
        return nullptr;
    texture->Create();
    return texture->IsCreated() ? texture : nullptr;
}

bool RenderTextureSupportsStencil(const RenderTexture* texture)
{
    if (!GetGraphicsCaps().hasStencil)
        return false;
    const DepthBufferFormat format
        = texture != nullptr ? texture->GetDepthFormat() : GetGfxDevice().GetBackBufferDepthFormat();
    return format > kDepthFormat16;
}

RenderTexture::RenderTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_RenderTexturesNode(this)
{
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    m_DepthTexID = CreateTextureIDOnRealDevice();
}

RenderTexture::~RenderTexture() = default;

bool RenderTexture::RefuseWhenCreated(const char* message)
{
    if (!IsCreated())
        return false;
    RenderTextureError(message, this);
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (RefuseWhenCreated("Setting width of already created render texture is not supported!"))
        return;
    m_Width = width;
    UpdateExtents(m_MipMap);
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated("Setting height of already created render texture is not supported!"))
        return;
    m_Height = height;
    UpdateExtents(m_MipMap);
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        RenderTextureError("Invalid antiAliasing value (must be 1, 2, 4 or 8)", this);
        return;
    }
    if (RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_AntiAliasing = samples;
}

void RenderTexture::SetVolumeDepth(int depth)
{
    if (RefuseWhenCreated("Setting volume depth of already created render texture is not supported!"))
        return;
    m_VolumeDepth = depth;
}

void RenderTexture::SetDimension(TextureDimension dimension)
{
    if (RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Dimension = dimension;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (RefuseWhenCreated("Setting mipmap mode of already created render texture is not supported!"))
        return;
    m_MipMap = GetSupportedMipMapFlag(mipMap);
    UpdateExtents(m_MipMap);
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (m_MipMap && m_DepthFormat != kDepthFormatNone && !generate)
    {
        RenderTextureWarning("Mipmapped RenderTextures with manual mip generation can't have depth buffer", this);
        generate = true;
    }
    if (RefuseWhenCreated("Setting mipmap generation of already created render texture is not supported!"))
        return;
    m_GenerateMips = generate;
}

void RenderTexture::SetSRGBReadWrite(bool srgb)
{
    if (RefuseWhenCreated("Setting sRGB mode of already created render texture is not supported!"))
        return;
    m_SRGB
        = srgb && GetActiveColorSpace() == kLinearColorSpace && m_ColorFormat != GetGfxDevice().GetDefaultHDRRTFormat();
}

void RenderTexture::SetVR(bool vr)
{
    if (RefuseWhenCreated("Setting VR mode of already created render texture is not supported!"))
        return;
    m_VR = vr;
}

void RenderTexture::SetEnableRandomWrite(bool randomWrite)
{
    if (RefuseWhenCreated("Setting random write mode of already created render texture is not supported!"))
        return;
    m_RandomWrite = randomWrite;
}

void RenderTexture::SetDepthFormat(DepthBufferFormat format)
{
    if (static_cast<unsigned>(format) > kDepthFormat24)
    {
        ErrorString("Invalid DepthBufferFormat!");
        return;
    }
    if (RefuseWhenCreated("Setting depth format of already created render texture is not supported!"))
        return;
    m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(RenderTextureFormat format)
{
    if (format == kRTFormatDefault)
        format = GetGfxDevice().GetDefaultRTFormat();
    if (format < 0 || format > kRTFormatMaximum)
    {
        ErrorString("Invalid RenderTextureFormat!");
        return;
    }
    if (RefuseWhenCreated("Setting color format of already created render texture is not supported!"))
        return;
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format) || m_VR)
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetShadowSamplingMode(ShadowSamplingMode mode)
{
    if (m_ColorFormat != kRTFormatShadowMap || m_ShadowSamplingMode == mode)
        return;
    m_ShadowSamplingMode = mode;
    ApplySettings();
}

bool RenderTexture::GetSupportedMipMapFlag(bool mipMap) const
{
    // The device has one answer for mipmapped targets of every shape.
    return mipMap && GetGraphicsCaps().hasRenderTextureMipMaps;
}

void RenderTexture::UpdateExtents(bool mipMaps)
{
    SetMipCount(1);
    if (m_Width == 0 || m_Height == 0)
        return;
    SetTexelSize(1.0f / m_Width, 1.0f / m_Height);
    if (mipMaps)
        SetMipCount(CalculateMipMapCount3D(m_Width, m_Height, 1));
}

bool RenderTexture::Create()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture)
        return false;
    if (IsCreated())
        return true;
    DestroySurfaces();

    if (m_Width < 1 || m_Height < 1)
    {
        RenderTextureError("RenderTexture.Create failed: width & height must be larger than 0", this);
        return false;
    }
    if (m_Dimension == kTexDimCUBE && (!IsPowerOfTwo(m_Width) || m_Width != m_Height))
    {
        RenderTextureError(
            "RenderTexture.Create failed: cube maps must be power of two and width must match height", this);
        return false;
    }

    GfxDevice& device = GetGfxDevice();
    if (!device.IsRenderTargetConfigValid(m_Width, m_Height, m_ColorFormat, m_DepthFormat))
    {
        if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height))
        {
            RenderTextureError("RenderTexture.Create failed: requested size is too large.", this);
            return false;
        }
        if (caps.maxRenderTextureSize <= 3)
        {
            RenderTextureError("RenderTexture.Create failed: maxRenderTextureSize is too small", this);
            return false;
        }
        while (!device.IsRenderTargetConfigValid(m_Width, m_Height, m_ColorFormat, m_DepthFormat))
        {
            m_Width = std::max(m_Width / 2, 4);
            m_Height = std::max(m_Height / 2, 4);
        }
    }

    const bool powerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (!caps.SupportsRenderTextureFormat(m_ColorFormat))
    {
        RenderTextureError("RenderTexture.Create failed: format unsupported.", this);
        return false;
    }
    if (!powerOfTwo && caps.npotRT == 0)
    {
        RenderTextureError("RenderTexture.Create failed: non-power-of-two sizes not supported.", this);
        return false;
    }
    if (m_Dimension == kTexDimCUBE && (!caps.hasRenderToCubemap || IsDepthRenderTextureFormat(m_ColorFormat)))
    {
        RenderTextureError("RenderTexture.Create failed: cubemap not supported.", this);
        return false;
    }
    if (m_Dimension == kTexDim3D && (!caps.has3DTexture || !caps.hasRenderTo3D))
    {
        RenderTextureError("RenderTexture.Create failed: volume texture not supported.", this);
        return false;
    }

    const bool nativeDepth = (m_ColorFormat == kRTFormatDepth && caps.hasNativeDepthTexture)
        || (m_ColorFormat == kRTFormatShadowMap && caps.hasNativeShadowMap);
    if (nativeDepth && m_DepthFormat == kDepthFormatNone)
    {
        RenderTextureWarning("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                             "Changing to a 16 bit depth buffer.",
            this);
        m_DepthFormat = kDepthFormat16;
    }

    bool mipMaps = GetSupportedMipMapFlag(m_MipMap) && powerOfTwo;
    if (m_ColorFormat == kRTFormatDefault)
        m_ColorFormat = device.GetDefaultRTFormat();
    else if (m_ColorFormat == kRTFormatDefaultHDR)
        m_ColorFormat = device.GetDefaultHDRRTFormat();

    // The device keeps no per-format sample masks: a multisampling device takes every count.
    int samples = caps.hasMultiSample ? std::min(std::max(m_AntiAliasing, 1), 8) : 1;
    if (m_Dimension != kTexDim2D)
        samples = 1;
    if (samples > 1)
        mipMaps = false;
    const bool sampleMultisampled = caps.hasMultiSampleAutoResolve;

    TextureID colorID = 0;
    TextureID resolveID = 0;
    TextureID depthID = 0;
    m_HasDepthTexture = false;
    if (nativeDepth)
    {
        if (samples == 1)
            depthID = m_TexID;
    }
    else
    {
        if (samples == 1 || sampleMultisampled)
            colorID = m_TexID;
        else
            resolveID = m_TexID;
        if (samples == 1 && m_Dimension == kTexDim2D && m_DepthFormat != kDepthFormatNone && caps.hasNativeDepthTexture)
        {
            depthID = m_DepthTexID;
            m_HasDepthTexture = true;
        }
    }

    unsigned colorFlags = 0;
    if (mipMaps)
        colorFlags |= kColorMipMaps;
    if (m_GenerateMips)
        colorFlags |= kColorGenerateMips;
    if (m_SRGB)
        colorFlags |= kColorSRGB;
    if (m_RandomWrite)
        colorFlags |= kColorRandomWrite;
    if ((colorID == 0 && samples == 1) || nativeDepth)
        colorFlags |= kSurfaceWithoutTexture;
    if (m_VR)
        colorFlags |= kColorVR;
    m_ColorHandle = device.CreateRenderColorSurface(
        colorID, m_Width, m_Height, samples, m_VolumeDepth, m_Dimension, m_ColorFormat, colorFlags);
    if (samples > 1 && !sampleMultisampled)
        m_ResolveHandle = device.CreateRenderColorSurface(
            resolveID, m_Width, m_Height, 1, m_VolumeDepth, m_Dimension, m_ColorFormat, colorFlags);

    unsigned depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
    {
        depthFlags |= kDepthShadowMap;
        m_ShadowSamplingMode = kShadowSamplingCompareDepths;
    }
    if (m_MarkDepthSurface)
        depthFlags |= kDepthMarked;
    if (depthID == 0 && m_DepthFormat == kDepthFormatNone)
        depthFlags |= kSurfaceWithoutTexture;
    m_DepthHandle
        = device.CreateRenderDepthSurface(depthID, m_Width, m_Height, samples, m_Dimension, m_DepthFormat, depthFlags);

    if (!m_ColorHandle.IsValid() || !m_DepthHandle.IsValid())
    {
        RenderTextureError("RenderTexture.Create failed", this);
        // Nothing was counted yet: only the surfaces that were made go.
        device.DestroyRenderSurface(m_ColorHandle);
        device.DestroyRenderSurface(m_ResolveHandle);
        device.DestroyRenderSurface(m_DepthHandle);
        return false;
    }

    m_CountedMemory = static_cast<int64_t>(GetRuntimeMemorySize());
    s_CreatedRenderTextureMemory += m_CountedMemory;
    TextureIDMapInsert(m_TexID, this);
    if (m_HasDepthTexture)
        TextureIDMapInsert(m_DepthTexID, this);
    if (m_DiscardOnReuse)
    {
        device.SetSurfaceFlags(m_ColorHandle, 2, ~3u);
        device.SetSurfaceFlags(m_DepthHandle, 2, ~3u);
    }
    device.SetRenderSurfaceName(m_ColorHandle.object, GetName());
    device.SetRenderSurfaceName(m_DepthHandle.object, GetName());
    RenderTextureMap::Update(m_ColorHandle.object, this);
    RenderTextureMap::Update(m_DepthHandle.object, this);
    m_ColorSpace = m_SRGB ? 1 : 0;
    UpdateExtents(mipMaps);
    ApplySettings();
    return true;
}

void RenderTexture::Release()
{
    if (IsCreated() && GetActive(0) == this)
    {
        RenderTextureError("Releasing render texture that is set to be RenderTexture.active!", this);
        SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    }
    DestroySurfaces();
}

void RenderTexture::DestroySurfaces()
{
    if (!IsCreated())
        return;
    RenderTextureMap::Remove(m_ColorHandle.object);
    RenderTextureMap::Remove(m_DepthHandle.object);
    s_CreatedRenderTextureMemory -= m_CountedMemory;
    m_CountedMemory = 0;
    GfxDevice& device = GetGfxDevice();
    for (RenderSurfaceHandle* surface : { &m_ColorHandle, &m_ResolveHandle, &m_DepthHandle })
    {
        if (s_SurfaceDestroyedCallback != nullptr && surface->IsValid())
            s_SurfaceDestroyedCallback(*surface, this);
        device.DestroyRenderSurface(*surface);
    }
}

void RenderTexture::SetSurfaceDestroyedCallback(SurfaceDestroyedCallback callback)
{
    s_SurfaceDestroyedCallback = callback;
}

RenderTexture::SurfaceDestroyedCallback RenderTexture::GetSurfaceDestroyedCallback()
{
    return s_SurfaceDestroyedCallback;
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (!IsCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (color)
    {
        device.DiscardContents(m_ColorHandle);
        if (m_ResolveHandle.IsValid())
            device.DiscardContents(m_ResolveHandle);
    }
    if (depth)
        device.DiscardContents(m_DepthHandle);
}

void RenderTexture::MarkRestoreExpected()
{
    GfxDevice& device = GetGfxDevice();
    device.IgnoreNextUnresolveOnRS(m_ColorHandle);
    device.IgnoreNextUnresolveOnRS(m_DepthHandle);
    device.IgnoreNextUnresolveOnRS(m_ResolveHandle);
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_ResolveHandle.IsValid())
        GetGfxDevice().ResolveColorSurface(m_ColorHandle, m_ResolveHandle);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!Create())
        return;
    if (x < 0)
        width += x;
    if (y < 0)
        height += y;
    x = std::max(x, 0);
    y = std::max(y, 0);
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    GetGfxDevice().GrabIntoRenderTexture(
        m_ResolveHandle.IsValid() ? m_ResolveHandle : m_ColorHandle, m_DepthHandle, x, y, width, height);
}

void RenderTexture::CorrectVerticalTexelSize(bool positive)
{
    // Render targets are always flipped on this device family.
    const float size = std::abs(m_TexelSizeY);
    m_TexelSizeY = positive ? size : -size;
}

void RenderTexture::ApplySettings()
{
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_HasDepthTexture || m_VR)
        m_TextureSettings.m_Aniso = 0;
    Super::ApplySettings();
    if (m_HasDepthTexture)
        m_TextureSettings.Apply(
            m_DepthTexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace(), GetShadowSamplingMode(), false);
}

size_t RenderTexture::GetRuntimeMemorySize() const
{
    return static_cast<size_t>(
        EstimateRenderTextureSize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat, m_Dimension, m_MipMap)
        * m_AntiAliasing);
}

void RenderTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::min(std::max(m_AntiAliasing, 1), 8);
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_MipMap = false;
    if (m_Dimension == kTexDimCUBE)
        m_Height = m_Width;
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && m_TextureSettings.m_WrapMode == kTexWrapRepeat)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if (!m_RenderTexturesNode.IsInList())
        s_RenderTextures.push_back(m_RenderTexturesNode);
    UpdateExtents(m_MipMap);
}

void RenderTexture::MainThreadCleanup()
{
    Release();
    m_RenderTexturesNode.RemoveFromList();
    TextureIDMapRemove(m_DepthTexID);
    FreeTextureIDOnRealDevice(m_DepthTexID);
    m_DepthTexID = 0;
    Super::MainThreadCleanup();
}

void RenderTexture::ReleaseAll()
{
    SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    for (ListNode<RenderTexture>& node : s_RenderTextures)
        node->Release();
}

int RenderTexture::GetLiveRenderTextureCount()
{
    return static_cast<int>(s_RenderTextures.size_slow());
}

int64_t RenderTexture::GetCreatedRenderTextureMemory()
{
    return s_CreatedRenderTextureMemory;
}

template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    int depthFormat = m_DepthFormat;
    transfer.Transfer(depthFormat, "m_DepthFormat");
    int colorFormat = m_ColorFormat;
    transfer.Transfer(colorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if constexpr (TransferFunction::IsReading())
    {
        // Out-of-range values from a file fall back on the defaults rather than reach the device.
        m_DepthFormat = static_cast<unsigned>(depthFormat) <= kDepthFormat24
            ? static_cast<DepthBufferFormat>(depthFormat)
            : kDepthFormat24;
        m_ColorFormat = colorFormat >= 0 && colorFormat <= kRTFormatMaximum ? colorFormat : kRTFormatARGB32;
    }
}

void RegisterClass_RenderTexture()
{
    RenderTexture::RegisterClass();
}
