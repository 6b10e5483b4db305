#include "Runtime/GfxDevice/ScriptRenderTargets.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/ScriptingExceptions.h"

namespace
{
const unsigned kMaxColors = GfxRenderTargetSetup::kMaxColorTargets;

bool IsBadBuffer(const ScriptingRenderBuffer* buffer)
{
    return buffer == nullptr || buffer->surface == nullptr;
}
} // namespace

ScriptRenderTargetHooks& GetScriptRenderTargetHooks()
{
    static ScriptRenderTargetHooks s_Hooks;
    return s_Hooks;
}

const char* ValidateRenderBuffersFromScript(
    unsigned colorCount, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth, unsigned& count)
{
    count = colorCount < kMaxColors ? colorCount : kMaxColors;
    if (colorCount == 0)
        return "Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array.";
    if (IsBadBuffer(depth))
        return "Graphics.SetRenderTarget called with bad depth RenderBuffer.";
    for (unsigned i = 0; i < count; ++i)
    {
        if (colors == nullptr || IsBadBuffer(&colors[i]))
            return "Graphics.SetRenderTarget called with bad color RenderBuffer.";
        if (colors[i].surface->backBuffer != colors[0].surface->backBuffer)
            return "Graphics.SetRenderTarget called with the color RenderBuffer array having both from-RT and "
                   "from-Screen RenderBuffers.";
        if (colors[0].surface->backBuffer != depth->surface->backBuffer)
            return colors[0].surface->backBuffer
                ? "Graphics.SetRenderTarget called with color RenderBuffer from screen and depth RenderBuffer from "
                  "RenderTexture"
                : "Graphics.SetRenderTarget called with depth RenderBuffer from screen and color RenderBuffer from "
                  "RenderTexture";
    }
    return nullptr;
}

unsigned CheckRenderBuffersFromScript(
    unsigned colorCount, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth)
{
    unsigned count = 0;
    if (const char* message = ValidateRenderBuffersFromScript(colorCount, colors, depth, count))
    {
        Scripting::RaiseArgumentException("%s", message);
        return 0;
    }
    return count;
}

void SetRenderTargetFromScript(unsigned colorCount, const ScriptingRenderBuffer* colors,
    const ScriptingRenderBuffer* depth, int mipLevel, int face, const int* colorLoadActions,
    const int* colorStoreActions, int depthLoadAction, int depthStoreAction)
{
    const ScriptRenderTargetHooks& hooks = GetScriptRenderTargetHooks();
    const bool supported = GetGraphicsCaps().hasRenderToTexture;
    const unsigned count = supported ? (colorCount < kMaxColors ? colorCount : kMaxColors) : 0;
    RenderTexture* textures[kMaxColors] = {};
    for (unsigned i = 0; i < count && hooks.findRenderTexture != nullptr; ++i)
        textures[i] = hooks.findRenderTexture(colors[i].renderTextureInstanceID);

    RenderSurfaceBase* firstColor
        = textures[0] != nullptr && hooks.getColorSurface != nullptr ? hooks.getColorSurface(textures[0]) : nullptr;
    if (textures[0] == nullptr || firstColor == nullptr || firstColor->backBuffer)
    {
        if (hooks.setActive != nullptr)
            hooks.setActive(nullptr, 0, kCubeFaceUnknown, 0);
        return;
    }

    // Past this point the device supports render textures: without support no texture is found.
    GfxRenderTargetSetup setup;
    setup.colorCount = static_cast<int32_t>(count);
    for (unsigned i = 0; i < count; ++i)
    {
        setup.color[i] = RenderSurfaceHandle(colors[i].surface);
        setup.colorLoadAction[i] = static_cast<uint8_t>(colorLoadActions[i]);
        setup.colorStoreAction[i] = static_cast<uint8_t>(colorStoreActions[i]);
    }
    setup.depth = RenderSurfaceHandle(depth->surface);
    setup.depthLoadAction = static_cast<uint8_t>(depthLoadAction);
    setup.depthStoreAction = static_cast<uint8_t>(depthStoreAction);
    setup.mipLevel = mipLevel;
    setup.cubemapFace = face;
    if (hooks.setActiveSetup != nullptr)
        hooks.setActiveSetup(setup, textures, count, 0);
}

void SetRenderTargetFromScript(unsigned colorCount, const ScriptingRenderBuffer* colors,
    const ScriptingRenderBuffer* depth, int mipLevel, int face)
{
    const unsigned count = colorCount < kMaxColors ? colorCount : kMaxColors;
    int loads[kMaxColors] = {};
    int stores[kMaxColors] = {};
    for (unsigned i = 0; i < count; ++i)
    {
        RenderSurfaceBase* surface = colors[i].surface;
        loads[i] = surface->loadAction;
        stores[i] = surface->storeAction;
        surface->loadAction = 0;
        surface->storeAction = 0;
    }
    RenderSurfaceBase* depthSurface = depth->surface;
    const int depthLoad = depthSurface->loadAction;
    const int depthStore = depthSurface->storeAction;
    depthSurface->loadAction = 0;
    depthSurface->storeAction = 0;
    SetRenderTargetFromScript(colorCount, colors, depth, mipLevel, face, loads, stores, depthLoad, depthStore);
}
