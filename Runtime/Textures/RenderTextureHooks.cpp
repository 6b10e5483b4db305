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

int RenderTextureFormatOfTexture(TextureID id)
{
    const RenderTexture* texture = dynamic_cast<const RenderTexture*>(Texture::TextureIDMapFind(id));
    return texture != nullptr && texture->GetTextureID() == id ? texture->GetColorFormat() : -1;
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
    GetGfxDeviceHooks().renderTextureFormat = &RenderTextureFormatOfTexture;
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
    if (GetGfxDeviceHooks().renderTextureFormat == &RenderTextureFormatOfTexture)
        GetGfxDeviceHooks().renderTextureFormat = nullptr;
    ScriptRenderTargetHooks& script = GetScriptRenderTargetHooks();
    if (script.findRenderTexture == &FindRenderTextureForScript)
        script = ScriptRenderTargetHooks();
}
