// RenderTexture: creation, the temporary pool, the description before creation, surfaces and the
// active render target.
#include "TextureBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/ScriptingDepthBits.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/PropertyNameConversion.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderBufferManager.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<RenderTexture> RenderTextureArg;

bool HasAtMostOneBit(int value)
{
    return (value & (value - 1)) == 0;
}

// The buffer of a render texture, created first; 0 and null for none.
template<class Surface>
void FillRenderBuffer(RenderTextureArg self, ScriptingRenderBuffer& res, Surface surface)
{
    res.renderTextureInstanceID = 0;
    res.surface = nullptr;
    RenderTexture* texture = self.GetPtr();
    if (texture == nullptr)
        return;
    res.renderTextureInstanceID = texture->GetInstanceID();
    texture->Create();
    res.surface = surface(*texture).object;
}
} // namespace

// ---- creation and the temporary pool ----
void RenderTexture_CUSTOM_Internal_CreateRenderTexture(ScriptingObjectOfType<RenderTexture> rt)
{
    RenderTexture* texture = VELTO_NEW(RenderTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    Scripting::ConnectScriptingWrapperToObject(rt.GetScriptingObject(), texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}
MonoObject* RenderTexture_CUSTOM_GetTemporary(
    int width, int height, int depthBuffer, int format, int readWrite, int antiAliasing)
{
    return Scripting::ScriptingWrapperFor(
        GetRenderBufferManager().GetTempBuffer(width, height, DepthFormatForBits(depthBuffer),
            static_cast<RenderTextureFormat>(format), 2, static_cast<RenderTextureReadWrite>(readWrite), antiAliasing));
}
void RenderTexture_CUSTOM_ReleaseTemporary(RenderTextureArg temp)
{
    if (RenderTexture* texture = temp.GetPtr())
        GetRenderBufferManager().ReleaseTempBuffer(texture);
}

// ---- description ----
int RenderTexture_CUSTOM_Internal_GetWidth(RenderTextureArg mono)
{
    return ReadBoundObject<int>(mono, [](RenderTexture& texture) { return texture.GetWidth(); });
}
void RenderTexture_CUSTOM_Internal_SetWidth(RenderTextureArg mono, int width)
{
    ChangeBoundObject(mono, [width](RenderTexture& texture) { texture.SetWidth(width); });
}
int RenderTexture_CUSTOM_Internal_GetHeight(RenderTextureArg mono)
{
    return ReadBoundObject<int>(mono, [](RenderTexture& texture) { return texture.GetHeight(); });
}
void RenderTexture_CUSTOM_Internal_SetHeight(RenderTextureArg mono, int width)
{
    ChangeBoundObject(mono, [width](RenderTexture& texture) { texture.SetHeight(width); });
}
void RenderTexture_CUSTOM_Internal_SetSRGBReadWrite(RenderTextureArg mono, bool sRGB)
{
    ChangeBoundObject(mono, [sRGB](RenderTexture& texture) { texture.SetSRGBReadWrite(sRGB); });
}
int RenderTexture_Get_Custom_PropDepth(RenderTextureArg self)
{
    return ReadBoundObject<int>(self,
        [](RenderTexture& texture)
        {
            const DepthBufferFormat format = texture.GetDepthFormat();
            return format == kDepthFormat16 ? 16 : (format == kDepthFormat24 ? 24 : 0);
        });
}
void RenderTexture_Set_Custom_PropDepth(RenderTextureArg self, int value)
{
    ChangeBoundObject(self, [value](RenderTexture& texture) { texture.SetDepthFormat(DepthFormatForBits(value)); });
}
// A size of 0 counts as a power of two, as it has no bit set.
bool RenderTexture_Get_Custom_PropIsPowerOfTwo(RenderTextureArg self)
{
    return ReadBoundObject<bool>(self,
        [](RenderTexture& texture)
        { return HasAtMostOneBit(texture.GetWidth()) && HasAtMostOneBit(texture.GetHeight()); });
}
void RenderTexture_Set_Custom_PropIsPowerOfTwo(RenderTextureArg self, bool)
{
    self.GetReference();
}
bool RenderTexture_Get_Custom_PropIsCubemap(RenderTextureArg self)
{
    return ReadBoundObject<bool>(self, [](RenderTexture& texture) { return texture.GetDimension() == kTexDimCUBE; });
}
void RenderTexture_Set_Custom_PropIsCubemap(RenderTextureArg self, bool value)
{
    ChangeBoundObject(self, [value](RenderTexture& texture) { texture.SetDimension(value ? kTexDimCUBE : kTexDim2D); });
}
bool RenderTexture_Get_Custom_PropIsVolume(RenderTextureArg self)
{
    return ReadBoundObject<bool>(self, [](RenderTexture& texture) { return texture.GetDimension() == kTexDim3D; });
}
void RenderTexture_Set_Custom_PropIsVolume(RenderTextureArg self, bool value)
{
    ChangeBoundObject(self, [value](RenderTexture& texture) { texture.SetDimension(value ? kTexDim3D : kTexDim2D); });
}

// ---- surfaces ----
bool RenderTexture_CUSTOM_INTERNAL_CALL_Create(RenderTextureArg self)
{
    return ReadBoundObject<bool>(self,
        [](RenderTexture& texture)
        {
            texture.Create();
            return texture.IsCreated();
        });
}
void RenderTexture_CUSTOM_GetColorBuffer(RenderTextureArg self, ScriptingRenderBuffer& res)
{
    FillRenderBuffer(self, res, [](RenderTexture& texture) { return texture.GetColorSurfaceHandle(); });
}
void RenderTexture_CUSTOM_GetDepthBuffer(RenderTextureArg self, ScriptingRenderBuffer& res)
{
    FillRenderBuffer(self, res, [](RenderTexture& texture) { return texture.GetDepthSurfaceHandle(); });
}
void RenderTexture_CUSTOM_SetGlobalShaderProperty(RenderTextureArg self, const ICallString& propertyName)
{
    ChangeBoundObject(self,
        [&](RenderTexture& texture)
        {
            RavidoDev::FastPropertyName name;
            name.index = ScriptingStringToProperty(propertyName);
            GetSharedPassContext().properties.SetTextureWithPlacement(name, &texture, Vector2f(1, 1), Vector2f(0, 0));
        });
}

// ---- the active target and device answers ----
void RenderTexture_Set_Custom_PropActive(RenderTextureArg value)
{
    RenderTexture* texture = value.GetPtr();
    if (texture != nullptr && !texture->IsCreated())
        texture->Create();
    RenderTexture::SetActive(texture, 0, kCubeFaceUnknown, 0);
}
void RenderTexture_Set_Custom_PropEnabled(bool) { }
void RenderTexture_CUSTOM_Internal_GetTexelOffset(RenderTextureArg tex, Vector2fIcall& output)
{
    output = Vector2fIcall { 0.0f, 0.0f };
    if (!GetGraphicsCaps().needsHalfTexelOffset)
        return;
    ChangeBoundObject(tex,
        [&](RenderTexture& texture) {
            output = Vector2fIcall { texture.GetTexelSizeX() * 0.5f, texture.GetTexelSizeY() * 0.5f };
        });
}
