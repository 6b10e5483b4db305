// Shader and ShaderVariantCollection: finding shaders, global properties and keywords, shader LOD,
// and variant lists.
#include "ShaderBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Bindings/ScriptingComputeBuffer.h"
#include "Runtime/Bindings/ScriptingObjectCreation.h"
#include "Runtime/Bindings/ScriptingPropertyName.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/PropertyNameConversion.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <string>
#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<ShaderVariantCollection> CollectionArg;

// Scripts' property names resolve through the shader property-name registry, so that
// Shader.PropertyToID and every call taking a name by string agree with the names shaders use.
int ResolveScriptPropertyName(const char* name)
{
    return RavidoDev::FastPropertyName(name).index;
}
struct ScriptPropertyNameResolverInstaller
{
    ScriptPropertyNameResolverInstaller() { SetPropertyNameResolver(&ResolveScriptPropertyName); }
};
const ScriptPropertyNameResolverInstaller s_ScriptPropertyNameResolverInstaller;

ShaderPropertySheet& GlobalProperties()
{
    return GetSharedPassContext().properties;
}

int GlobalKeyword(const ICallString& name)
{
    return keywords::Create(ICallStringToUTF8(name).c_str());
}

std::vector<std::string> KeywordNames(MonoArray* keywords)
{
    std::vector<std::string> names;
    StringScriptingToVector(keywords, names);
    return names;
}
} // namespace

// The GPU buffer of a managed compute buffer (its first field holds the native one); 0 for none.
ComputeBufferID ScriptingComputeBufferID(const ScriptingObjectWithIntPtrField<ComputeBuffer>& buffer)
{
    const ComputeBuffer* native = buffer.GetPtr();
    return native != nullptr ? native->GetBufferHandle() : 0;
}

// ---- finding shaders ----
MonoObject* Shader_CUSTOM_Find(const ICallString& name)
{
    // A game written without a mapper finds no shader by name rather than failing.
    const ScriptMapper* mapper = GetScriptMapperPtr();
    return Scripting::ScriptingWrapperFor(mapper != nullptr ? mapper->FindShader(ICallStringToUTF8(name)) : nullptr);
}
MonoObject* Shader_CUSTOM_FindBuiltin(const ICallString& name)
{
    return Scripting::ScriptingWrapperFor(
        GetBuiltinResourceManager().GetResource(kClassIDShader, ICallStringToUTF8(name).c_str()));
}

// ---- global keywords ----
void Shader_CUSTOM_EnableKeyword(const ICallString& keyword)
{
    GetSharedPassContext().keywords.Enable(GlobalKeyword(keyword));
}
void Shader_CUSTOM_DisableKeyword(const ICallString& keyword)
{
    GetSharedPassContext().keywords.Disable(GlobalKeyword(keyword));
}
bool Shader_CUSTOM_IsKeywordEnabled(const ICallString& keyword)
{
    return GetSharedPassContext().keywords.IsEnabled(GlobalKeyword(keyword));
}

// ---- level of detail and parsed state ----
int Shader_Get_Custom_PropMaximumLOD(ReadOnlyScriptingObjectOfType<Shader> self)
{
    return ReadBoundObject<int>(self,
        [](Shader& shader)
        { return shader.GetRuntimeShader() != nullptr ? shader.GetRuntimeShader()->GetMaximumShaderLOD() : 0; });
}
void Shader_Set_Custom_PropMaximumLOD(ReadOnlyScriptingObjectOfType<Shader> self, int value)
{
    ChangeBoundObject(self,
        [value](Shader& shader)
        {
            if (shader.GetRuntimeShader() != nullptr)
                shader.GetRuntimeShader()->SetMaximumShaderLOD(value);
        });
}
void Shader_Set_Custom_PropGlobalMaximumLOD(int value)
{
    RavidoDev::g_GlobalMaximumShaderLOD = value;
}
int Shader_Get_Custom_PropRenderQueue(ReadOnlyScriptingObjectOfType<Shader> self)
{
    return ReadBoundObject<int>(self,
        [](Shader& shader)
        { return shader.GetRuntimeShader() != nullptr ? shader.GetRuntimeShader()->GetRenderQueue() : 0; });
}
int Shader_Get_Custom_PropDisableBatching(ReadOnlyScriptingObjectOfType<Shader> self)
{
    return ReadBoundObject<int>(self,
        [](Shader& shader)
        { return shader.GetRuntimeShader() != nullptr ? shader.GetRuntimeShader()->GetDisableBatchingMode() : 0; });
}

// ---- global properties ----
void Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor(int nameID, const ColorRGBAf& color)
{
    GlobalProperties().SetVector(PropertyNameFromID(nameID), Vector4f(color.r, color.g, color.b, color.a), false);
}
void Shader_CUSTOM_SetGlobalFloat(int nameID, float value)
{
    GlobalProperties().SetFloat(PropertyNameFromID(nameID), value, false);
}
void Shader_CUSTOM_SetGlobalTexture(int nameID, ReadOnlyScriptingObjectOfType<Texture> tex)
{
    GlobalProperties().SetTexture(PropertyNameFromID(nameID), tex.GetPtr());
}
void Shader_CUSTOM_INTERNAL_CALL_SetGlobalMatrix(int nameID, const Matrix4x4f& mat)
{
    GlobalProperties().SetMatrix(PropertyNameFromID(nameID), mat);
}
// Texture generation modes and texture matrix names belong to fixed-function pipelines this
// device does not have.
void Shader_CUSTOM_SetGlobalTexGenMode(const ICallString&, int) { }
void Shader_CUSTOM_SetGlobalTextureMatrixName(const ICallString&, const ICallString&) { }
void Shader_CUSTOM_SetGlobalBuffer(
    const ICallString& propertyName, ScriptingObjectWithIntPtrField<ComputeBuffer> buffer)
{
    GlobalProperties().SetComputeBuffer(
        PropertyNameFromID(ScriptingStringToProperty(propertyName)), ScriptingComputeBufferID(buffer));
}
int Shader_CUSTOM_PropertyToID(const ICallString& name)
{
    return ScriptingStringToProperty(name);
}

// ---- variant collections ----
// The player has no shader compiler to check a variant against; the record is taken as given.
MonoString* ShaderVariantCollection_ShaderVariant_CUSTOM_Internal_CheckVariant(
    ReadOnlyScriptingObjectOfType<Shader>, int, MonoArray*)
{
    return nullptr;
}
void ShaderVariantCollection_CUSTOM_Internal_Create(ScriptingObjectOfType<ShaderVariantCollection> mono)
{
    CreateNativeForScript<ShaderVariantCollection>(mono.GetScriptingObject());
}
bool ShaderVariantCollection_CUSTOM_AddInternal(
    CollectionArg self, ReadOnlyScriptingObjectOfType<Shader> shader, int passType, MonoArray* keywords)
{
    return ReadBoundObject<bool>(self,
        [&](ShaderVariantCollection& collection)
        { return collection.AddVariant(shader.GetPtr(), passType, KeywordNames(keywords)); });
}
bool ShaderVariantCollection_CUSTOM_RemoveInternal(
    CollectionArg self, ReadOnlyScriptingObjectOfType<Shader> shader, int passType, MonoArray* keywords)
{
    return ReadBoundObject<bool>(self,
        [&](ShaderVariantCollection& collection)
        { return collection.RemoveVariant(shader.GetPtr(), passType, KeywordNames(keywords)); });
}
bool ShaderVariantCollection_CUSTOM_ContainsInternal(
    CollectionArg self, ReadOnlyScriptingObjectOfType<Shader> shader, int passType, MonoArray* keywords)
{
    return ReadBoundObject<bool>(self,
        [&](ShaderVariantCollection& collection)
        { return collection.ContainsVariant(shader.GetPtr(), passType, KeywordNames(keywords)); });
}
