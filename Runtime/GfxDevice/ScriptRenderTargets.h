#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"

class RenderTexture;

// What a script's render buffer carries: its render texture's instance id (0 for the screen) and
// its render surface.
struct ScriptingRenderBuffer
{
    int32_t renderTextureInstanceID;
    RenderSurfaceBase* surface;
};

// The render-texture services the script render targets use; the texture layer installs them.
struct ScriptRenderTargetHooks
{
    RenderTexture* (*findRenderTexture)(int32_t instanceID) = nullptr;
    RenderSurfaceBase* (*getColorSurface)(RenderTexture* texture) = nullptr;
    // A null texture makes the back buffer current.
    void (*setActive)(RenderTexture* texture, int mipLevel, CubemapFace face, unsigned flags) = nullptr;
    void (*setActiveSetup)(const GfxRenderTargetSetup& setup, RenderTexture** textures, unsigned count, unsigned flags)
        = nullptr;
};
ScriptRenderTargetHooks& GetScriptRenderTargetHooks();

// The message a bad request raises, or null for a good one; count gets min(colorCount, 8).
const char* ValidateRenderBuffersFromScript(
    unsigned colorCount, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth, unsigned& count);
// For internal calls only: min(colorCount, 8), or 0 with the managed argument exception of a bad
// request pending.
unsigned CheckRenderBuffersFromScript(
    unsigned colorCount, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth);

// The full form: explicit load and store actions for every colour target and the depth target.
void SetRenderTargetFromScript(unsigned colorCount, const ScriptingRenderBuffer* colors,
    const ScriptingRenderBuffer* depth, int mipLevel, int face, const int* colorLoadActions,
    const int* colorStoreActions, int depthLoadAction, int depthStoreAction);
// The simple form: the actions pending on the surfaces, which are cleared there.
void SetRenderTargetFromScript(unsigned colorCount, const ScriptingRenderBuffer* colors,
    const ScriptingRenderBuffer* depth, int mipLevel, int face);
