// Material: shader, properties, passes, keywords, tags and creation from scripts.
#include "ShaderBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Bindings/ScriptingComputeBuffer.h"
#include "Runtime/Bindings/ScriptingDrawState.h"
#include "Runtime/Bindings/ScriptingPropertyName.h"
#include "Runtime/Camera/Batching/PassSelection.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Objects/ObjectModel/PropertyNameConversion.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<Velto::Material> MaterialArg;

// A material made by code, tied to the wrapper the script constructed.
void ConnectCreatedMaterial(MonoObject* wrapper, Velto::Material* material)
{
    if (material == nullptr)
        return;
    Scripting::ConnectScriptingWrapperToObject(wrapper, material);
    material->ApplyMaterialPropertyDrawers();
}

// Changes one half of a texture's scale and offset, keeping the other as stored.
void ChangeTextureScaleOrOffset(
    MaterialArg self, const ICallString& propertyName, const Vector2fIcall& value, bool scale)
{
    ChangeBoundObject(self,
        [&](Velto::Material& material)
        {
            const RavidoDev::FastPropertyName name = PropertyNameFromID(ScriptingStringToProperty(propertyName));
            const Vector4f stored = material.GetTextureScaleAndOffset(name);
            const Vector2f given(value.x, value.y);
            material.SetTextureScaleAndOffset(
                name, scale ? given : Vector2f(stored.x, stored.y), scale ? Vector2f(stored.z, stored.w) : given);
        });
}
} // namespace

// ---- properties ----
void Material_CUSTOM_INTERNAL_CALL_SetColor(MaterialArg self, int nameID, const ColorRGBAf& color)
{
    ChangeBoundObject(self, [&](Velto::Material& material) { material.SetColor(PropertyNameFromID(nameID), color); });
}
void Material_CUSTOM_INTERNAL_CALL_GetColor(MaterialArg self, int nameID, ColorRGBAf& value)
{
    ChangeBoundObject(self, [&](Velto::Material& material) { value = material.GetColor(PropertyNameFromID(nameID)); });
}
void Material_CUSTOM_SetTexture(MaterialArg self, int nameID, ReadOnlyScriptingObjectOfType<Texture> texture)
{
    ChangeBoundObject(
        self, [&](Velto::Material& material) { material.SetTexture(PropertyNameFromID(nameID), texture.GetPtr()); });
}
MonoObject* Material_CUSTOM_GetTexture(MaterialArg self, int nameID)
{
    return ReadBoundObject<MonoObject*>(self,
        [&](Velto::Material& material)
        { return Scripting::ScriptingWrapperFor(material.GetTexture(PropertyNameFromID(nameID))); });
}
void Material_CUSTOM_Internal_GetTextureScaleAndOffset(MaterialArg mat, const ICallString& name, Vector4f& output)
{
    ChangeBoundObject(mat,
        [&](Velto::Material& material)
        { output = material.GetTextureScaleAndOffset(PropertyNameFromID(ScriptingStringToProperty(name))); });
}
void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(
    MaterialArg self, const ICallString& propertyName, const Vector2fIcall& offset)
{
    ChangeTextureScaleOrOffset(self, propertyName, offset, false);
}
void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(
    MaterialArg self, const ICallString& propertyName, const Vector2fIcall& scale)
{
    ChangeTextureScaleOrOffset(self, propertyName, scale, true);
}
void Material_CUSTOM_INTERNAL_CALL_SetMatrix(MaterialArg self, int nameID, const Matrix4x4f& matrix)
{
    ChangeBoundObject(self, [&](Velto::Material& material) { material.SetMatrix(PropertyNameFromID(nameID), matrix); });
}
void Material_CUSTOM_INTERNAL_CALL_GetMatrix(MaterialArg self, int nameID, Matrix4x4f& value)
{
    ChangeBoundObject(self, [&](Velto::Material& material) { value = material.GetMatrix(PropertyNameFromID(nameID)); });
}
void Material_CUSTOM_SetFloat(MaterialArg self, int nameID, float value)
{
    ChangeBoundObject(self, [&](Velto::Material& material) { material.SetFloat(PropertyNameFromID(nameID), value); });
}
float Material_CUSTOM_GetFloat(MaterialArg self, int nameID)
{
    return ReadBoundObject<float>(
        self, [&](Velto::Material& material) { return material.GetFloat(PropertyNameFromID(nameID)); });
}
void Material_CUSTOM_SetBuffer(
    MaterialArg self, const ICallString& propertyName, ScriptingObjectWithIntPtrField<ComputeBuffer> buffer)
{
    ChangeBoundObject(self,
        [&](Velto::Material& material)
        {
            material.SetComputeBuffer(
                PropertyNameFromID(ScriptingStringToProperty(propertyName)), ScriptingComputeBufferID(buffer));
        });
}
bool Material_CUSTOM_HasProperty(MaterialArg self, int nameID)
{
    return ReadBoundObject<bool>(
        self, [&](Velto::Material& material) { return material.HasProperty(PropertyNameFromID(nameID)); });
}

// ---- tags ----
// The script's flag asks to search the fallbacks; the material's asks for the current subshader
// only, its opposite.
MonoString* Material_CUSTOM_GetTag(
    MaterialArg self, const ICallString& tag, bool searchFallbacks, const ICallString& defaultValue)
{
    return ReadBoundObject<MonoString*>(self,
        [&](Velto::Material& material)
        {
            return ScriptingStringFromUTF8(
                material.GetTag(ICallStringToUTF8(tag), !searchFallbacks, ICallStringToUTF8(defaultValue)));
        });
}

// ---- blending two materials ----
void Material_CUSTOM_Lerp(MaterialArg self, MaterialArg start, MaterialArg end, float t)
{
    Velto::Material* from = start.GetReference();
    if (from == nullptr)
        return;
    Velto::Material* to = end.GetReference();
    if (to == nullptr)
        return;
    Velto::Material* target = self.GetReference();
    if (target == nullptr)
        return;
    const ShaderPropertySheet& a = from->GetProperties();
    const ShaderPropertySheet& b = to->GetProperties();
    target->GetWritableProperties().LerpProperties(a, b, std::min(std::max(t, 0.0f), 1.0f));
}

// ---- passes ----
bool Material_CUSTOM_SetPass(MaterialArg self, int pass)
{
    Velto::Material* material = self.GetReference();
    if (material == nullptr)
        return false;
    const int passCount = material->GetPassCount();
    if (pass < 0 || pass >= passCount)
    {
        ErrorStringMsg("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
            material->GetName(), passCount);
        return false;
    }
    if (!CheckShouldRenderPass(pass, *material))
        return false;
    ScriptingDrawState& state = GetScriptingDrawState();
    state.shader = material->GetShader();
    state.channels = material->SetPassSlow(pass, GetSharedPassContext(), 0, true);
    return state.channels != nullptr;
}

// ---- creation and copying ----
void Material_CUSTOM_Internal_CreateWithString(ScriptingObjectOfType<Velto::Material> mono, const ICallString& contents)
{
    const std::string source = ICallStringToUTF8(contents);
    ConnectCreatedMaterial(mono.GetScriptingObject(),
        Velto::Material::CreateMaterialFromString(VeltoStr(source.c_str(), source.size()), 0, true));
}
void Material_CUSTOM_Internal_CreateWithShader(
    ScriptingObjectOfType<Velto::Material> mono, ReadOnlyScriptingObjectOfType<Shader> shader)
{
    if (Shader* native = shader.GetReference())
        ConnectCreatedMaterial(mono.GetScriptingObject(), Velto::Material::CreateMaterial(native, 0, true));
}
void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObjectOfType<Velto::Material> mono, MaterialArg source)
{
    if (Velto::Material* native = source.GetReference())
        ConnectCreatedMaterial(mono.GetScriptingObject(), Velto::Material::CreateMaterial(*native, 0, true));
}
void Material_CUSTOM_CopyPropertiesFromMaterial(MaterialArg self, MaterialArg mat)
{
    Velto::Material* source = mat.GetPtr();
    if (source == nullptr)
    {
        ErrorString("Trying to copy properties from null material.");
        return;
    }
    ChangeBoundObject(self, [source](Velto::Material& material) { material.CopyPropertiesFromMaterial(*source); });
}

// ---- keywords and lighting flags ----
MonoArray* Material_Get_Custom_PropShaderKeywords(MaterialArg self)
{
    return ReadBoundObject<MonoArray*>(self,
        [](Velto::Material& material)
        {
            std::vector<std::string> names;
            material.GetShaderKeywordNames(names);
            return StringVectorToScripting(names);
        });
}
void Material_Set_Custom_PropShaderKeywords(MaterialArg self, MonoArray* value)
{
    ChangeBoundObject(self,
        [value](Velto::Material& material)
        {
            std::vector<std::string> names;
            StringScriptingToVector(value, names);
            material.SetShaderKeywordNames(names);
        });
}
void Material_Set_Custom_PropGlobalIlluminationFlags(MaterialArg self, int value)
{
    ChangeBoundObject(self,
        [value](Velto::Material& material)
        {
            if (material.GetGlobalIlluminationFlags() != static_cast<uint32_t>(value))
                material.SetGlobalIlluminationFlags(static_cast<uint32_t>(value));
        });
}
