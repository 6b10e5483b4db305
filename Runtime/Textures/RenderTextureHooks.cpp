#include "Runtime/Textures/RenderTextureHooks.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ScriptRenderTargets.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
RenderTexture* FindRenderTextureForScript(int32_t instanceID)
{
    return dynamic_pptr_cast<RenderTexture>(Object::IDToPointer(instanceID));
}

RenderSurfaceBase* RenderTextureColorSurfaceForScript(RenderTexture* texture)
{
    return texture != nullptr ? texture->GetColorSurfaceHandle().object : nullptr;
}

void SetActiveRenderTextureForScript(RenderTexture* texture, int mipLevel, CubemapFace face, unsigned flags)
{
    RenderTexture::SetActive(texture, mipLevel, face, flags);
}

void SetActiveRenderTargetSetupForScript(
    const GfxRenderTargetSetup& setup, RenderTexture** textures, unsigned count, unsigned flags)
{
    (void)count;
    RenderTexture::SetActive(setup, textures, flags);
}
} // namespace

void InstallRenderTextureHooks()
{
    GetGfxDeviceHooks().releaseAllRenderTextures = &RenderTexture::ReleaseAll;
    ScriptRenderTargetHooks& script = GetScriptRenderTargetHooks();
    script.findRenderTexture = &FindRenderTextureForScript;
    script.getColorSurface = &RenderTextureColorSurfaceForScript;
    script.setActive = &SetActiveRenderTextureForScript;
    script.setActiveSetup = &SetActiveRenderTargetSetupForScript;
}

void RemoveRenderTextureHooks()
{
    if (GetGfxDeviceHooks().releaseAllRenderTextures == &RenderTexture::ReleaseAll)
        GetGfxDeviceHooks().releaseAllRenderTextures = nullptr;
    ScriptRenderTargetHooks& script = GetScriptRenderTargetHooks();
    if (script.findRenderTexture == &FindRenderTextureForScript)
        script = ScriptRenderTargetHooks();
}
