#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureMap.h"

#include <algorithm>

namespace
{
RenderTexture::CurrentCameraRectQuery s_CurrentCameraRectQuery = nullptr;

// The device's own bit on a back-buffer surface telling that drawing into it is flipped.
const unsigned kBackBufferFlipsProjectionFlag = 1u << 11;

unsigned RenderTargetSetupFlags(unsigned flags)
{
    unsigned setupFlags = 0;
    if (flags & RenderTexture::kFlagForceResolve)
        setupFlags |= 8;
    if (flags & RenderTexture::kFlagDontRestoreColor)
        setupFlags |= 1;
    if (flags & RenderTexture::kFlagDontRestoreDepth)
        setupFlags |= 2;
    if (flags & RenderTexture::kFlagPassThrough)
        setupFlags |= 16;
    return setupFlags;
}

bool SetupUsesSurface(const GfxRenderTargetSetup& setup, RenderSurfaceHandle surface)
{
    for (int i = 0; i < setup.colorCount; ++i)
        if (setup.color[i] == surface)
            return true;
    return false;
}

RectT<int> BackBufferViewport()
{
    RectT<int> rect;
    if (s_CurrentCameraRectQuery != nullptr && s_CurrentCameraRectQuery(rect))
        return rect;
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen != nullptr)
        return RectT<int>(0, 0, screen->GetWidth(), screen->GetHeight());
    return rect;
}
} // namespace

void RenderTexture::SetCurrentCameraRectQuery(CurrentCameraRectQuery query)
{
    s_CurrentCameraRectQuery = query;
}

RenderTexture::CurrentCameraRectQuery RenderTexture::GetCurrentCameraRectQuery()
{
    return s_CurrentCameraRectQuery;
}

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, CubemapFace face, unsigned flags)
{
    texture = EnsureRenderTextureIsCreated(texture);
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle color = texture != nullptr ? texture->m_ColorHandle : device.GetBackBufferColorSurface();
    RenderSurfaceHandle depth = texture != nullptr ? texture->m_DepthHandle : device.GetBackBufferDepthSurface();
    if (texture == nullptr || !texture->HasMipMap())
        mipLevel = 0;
    return SetActive(1, &color, depth, &texture, mipLevel, face, flags);
}

bool RenderTexture::SetActive(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
    RenderTexture** textures, int mipLevel, CubemapFace face, unsigned flags)
{
    GfxDevice& device = GetGfxDevice();
    const bool toTextures = GetGraphicsCaps().hasRenderToTexture;
    count = toTextures ? std::min(std::max(count, 1), static_cast<int>(GfxRenderTargetSetup::kMaxColorTargets)) : 1;

    GfxRenderTargetSetup setup;
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceHandle surface = toTextures ? colors[i] : RenderSurfaceHandle();
        if (!surface.IsValid())
            surface = device.GetBackBufferColorSurface();
        setup.color[i] = surface;
        if (surface.IsValid())
        {
            setup.colorLoadAction[i] = (flags & kFlagDontRestoreColor) ? 2 : surface.object->loadAction;
            setup.colorStoreAction[i] = surface.object->storeAction;
            surface.object->loadAction = 0;
            surface.object->storeAction = 0;
        }
    }
    RenderSurfaceHandle depthSurface = toTextures ? depth : RenderSurfaceHandle();
    if (!depthSurface.IsValid())
        depthSurface = device.GetBackBufferDepthSurface();
    setup.depth = depthSurface;
    if (depthSurface.IsValid())
    {
        setup.depthLoadAction = (flags & kFlagDontRestoreDepth) ? 2 : depthSurface.object->loadAction;
        setup.depthStoreAction = depthSurface.object->storeAction;
        depthSurface.object->loadAction = 0;
        depthSurface.object->storeAction = 0;
    }

    setup.cubemapFace = face;
    const RenderSurfaceBase* first = setup.color[0].object;
    const int mipCount
        = first == nullptr || first->backBuffer ? 1 : CalculateMipMapCount3D(first->width, first->height, 1);
    setup.mipLevel = std::min(std::max(mipLevel, 0), mipCount - 1);
    setup.flags = RenderTargetSetupFlags(flags);

    RenderTexture* noTextures[GfxRenderTargetSetup::kMaxColorTargets] = {};
    return SetActive(setup, toTextures && textures != nullptr ? textures : noTextures, flags);
}

bool RenderTexture::SetActive(const GfxRenderTargetSetup& setup, RenderTexture** textures, unsigned flags)
{
    RenderTexture* firstTexture = textures != nullptr ? textures[0] : nullptr;
    if (firstTexture != nullptr && firstTexture->GetDimension() == kTexDim3D)
    {
        static bool s_VolumeTargetReported = false;
        if (!s_VolumeTargetReported)
        {
            s_VolumeTargetReported = true;
            DebugStringToFile("3D RenderTexture cannot be set as active render target", 0, __FILE__, __LINE__,
                kLogModeScriptingError, firstTexture->GetInstanceID());
        }
        return false;
    }

    GfxDevice& device = GetGfxDevice();
    const int activeCount = device.GetActiveRenderTargetCount();
    for (int i = 0; i < activeCount; ++i)
    {
        if (SetupUsesSurface(setup, device.GetActiveRenderColorSurface(i)) && !(setup.flags & 2))
            continue;
        RenderTexture* outgoing = GetActive(i);
        if (outgoing != nullptr && outgoing->GetAntiAliasing() > 1)
            outgoing->ResolveAntiAliasedSurface();
    }

    device.SetRenderTargets(setup);

    const RenderSurfaceBase* first = setup.color[0].object;
    const bool backBuffer = first == nullptr || first->backBuffer;
    if (!(flags & kFlagKeepViewport))
    {
        if (backBuffer)
            device.SetViewport(BackBufferViewport());
        else
            device.SetViewport(RectT<int>(0, 0, first->width >> setup.mipLevel, first->height >> setup.mipLevel));
    }

    // Render targets on this device family are always stored flipped.
    bool invert = true;
    if (backBuffer)
        invert = first != nullptr && (first->flags & kBackBufferFlipsProjectionFlag) != 0;
    else if (firstTexture != nullptr)
        invert = firstTexture->GetInvertProjection();
    device.SetInvertProjectionMatrix(invert);
    return true;
}

RenderTexture* RenderTexture::GetActive(int index)
{
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle surface = device.GetActiveRenderColorSurface(index);
    if (!surface.IsValid())
        surface = device.GetActiveRenderDepthSurface();
    if (!surface.IsValid() || surface.object->backBuffer)
        return nullptr;
    return RenderTextureMap::Query(surface.object);
}
