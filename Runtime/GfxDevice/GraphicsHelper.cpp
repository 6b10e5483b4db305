#include "Runtime/GfxDevice/GraphicsHelper.h"

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/DeviceMVPMatricesState.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
ScreenClearShaderProvider s_ScreenClearShaderProvider = nullptr;
const int kClearShaderPassCount = 8;
} // namespace

void SetScreenClearShaderProvider(ScreenClearShaderProvider provider)
{
    s_ScreenClearShaderProvider = provider;
}

void MoveSurfacesIntoRenderTargetSetup(
    GfxRenderTargetSetup& setup, int colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth)
{
    setup.colorCount = colorCount;
    for (int i = 0; i < colorCount && i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
    {
        setup.color[i] = colors[i];
        if (RenderSurfaceBase* surface = colors[i].object)
        {
            setup.colorLoadAction[i] = surface->loadAction;
            setup.colorStoreAction[i] = surface->storeAction;
            surface->loadAction = 0;
            surface->storeAction = 0;
        }
    }
    setup.depth = depth;
    if (RenderSurfaceBase* surface = depth.object)
    {
        setup.depthLoadAction = surface->loadAction;
        setup.depthStoreAction = surface->storeAction;
        surface->loadAction = 0;
        surface->storeAction = 0;
    }
}

namespace GraphicsHelper
{
void Clear(unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil, ShaderPassContext& context)
{
    (void)context;
    GetGfxDevice().Clear(clearFlags, color, depth, stencil);
}

void ClearByDrawingQuad(
    unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil, ShaderPassContext& context)
{
    (void)depth, (void)stencil;
    ScreenClearShader* shader = s_ScreenClearShaderProvider != nullptr ? s_ScreenClearShaderProvider() : nullptr;
    if (shader == nullptr || shader->GetPassCount() != kClearShaderPassCount)
        return;
    GfxDevice& device = GetGfxDevice();
    const ChannelAssigns* channels = shader->ApplyPass(static_cast<int>(clearFlags & 7), context);
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    {
        DeviceMVPMatricesState savedMatrices(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, device);
        device.ImmediateBegin(kPrimitiveQuads, channels);
        device.ImmediateColor(color.r, color.g, color.b, color.a);
        device.ImmediateVertex(0.0f, 0.0f, -100.0f);
        device.ImmediateVertex(0.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 0.0f, -100.0f);
        device.ImmediateEnd();
    }
    device.SetWireframe(wireframe);
}

void DrawQuad(GfxDevice& device, const ChannelAssigns* channels, bool flip, float u, float v)
{
    const float t0 = flip ? v : 0.0f;
    const float t1 = flip ? 0.0f : v;
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    device.ImmediateTexCoordAll(0.0f, t0, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(0.0f, t1, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(u, t1, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(u, t0, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateEnd();
}

void SetRenderTargets(GfxDevice& device, int colorCount, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
    int mipLevel, CubemapFace face, unsigned flags)
{
    GfxRenderTargetSetup setup;
    MoveSurfacesIntoRenderTargetSetup(setup, colorCount, colors, depth);
    setup.mipLevel = mipLevel;
    setup.cubemapFace = face;
    setup.flags = flags;
    device.SetRenderTargets(setup);
}
} // namespace GraphicsHelper
