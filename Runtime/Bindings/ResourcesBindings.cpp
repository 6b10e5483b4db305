// The small asset and value registrars: text assets, sorting layers, spherical-harmonics values,
// procedural-material support and the player's undo calls, which do nothing.
#include "ResourcesBindings.gen.h"
#include "RuntimeUndoBindings.gen.h"
#include "SortingLayerBindings.gen.h"
#include "SphericalHarmonicsL2Bindings.gen.h"
#include "SubstanceUtilityBindings.gen.h"
#include "TextAssetBindings.gen.h"

#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"

#include <cstring>
#include <vector>

// ---- text assets ----
// The text ends at the first zero byte; the bytes are the whole content.
MonoString* TextAsset_Get_Custom_PropText(ReadOnlyScriptingObjectOfType<TextAsset> self)
{
    TextAsset* asset = self.GetReference();
    return asset != nullptr ? scripting_string_new(asset->GetScript().c_str()) : nullptr;
}
MonoArray* TextAsset_Get_Custom_PropBytes(ReadOnlyScriptingObjectOfType<TextAsset> self)
{
    TextAsset* asset = self.GetReference();
    if (asset == nullptr)
        return nullptr;
    const VeltoStr& script = asset->GetScript();
    MonoArray* bytes = scripting_array_new(mono_get_byte_class(), 1, static_cast<int>(script.size()));
    if (!script.empty())
        std::memcpy(scripting_array_element_ptr(bytes, 0, 1), script.data(), script.size());
    return bytes;
}

// ---- sorting layers ----
MonoArray* SortingLayer_CUSTOM_GetSortingLayerIDsInternal()
{
    const TagManager& tags = GetTagManager();
    std::vector<int> ids(static_cast<size_t>(tags.GetSortingLayerCount()));
    for (size_t index = 0; index < ids.size(); ++index)
        ids[index] = static_cast<int>(tags.GetSortingLayerUniqueID(static_cast<int>(index)));
    MonoArray* array = scripting_array_new(mono_get_int32_class(), sizeof(int), static_cast<int>(ids.size()));
    if (!ids.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(int)), ids.data(), ids.size() * sizeof(int));
    return array;
}
int SortingLayer_CUSTOM_GetLayerValueFromID(int id)
{
    return GetTagManager().GetSortingLayerValueFromUniqueID(id);
}
int SortingLayer_CUSTOM_GetLayerValueFromName(const ICallString& name)
{
    return GetTagManager().GetSortingLayerValueFromName(ICallStringToUTF8(name).c_str());
}
int SortingLayer_CUSTOM_NameToID(const ICallString& name)
{
    return GetTagManager().GetSortingLayerUniqueIDFromName(ICallStringToUTF8(name).c_str());
}
MonoString* SortingLayer_CUSTOM_IDToName(int id)
{
    return scripting_string_new(GetTagManager().GetSortingLayerNameFromUniqueID(id).c_str());
}
bool SortingLayer_CUSTOM_IsValid(int id)
{
    return GetTagManager().IsSortingLayerUniqueIDValid(id);
}

// ---- spherical harmonics ----
void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_ClearInternal(SphericalHarmonicsL2& sh)
{
    sh.SetZero();
}
void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddAmbientLightInternal(
    const ColorRGBAf& color, SphericalHarmonicsL2& sh)
{
    sh.AddAmbientLight(color);
}
void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddDirectionalLightInternal(
    const Vector3f& direction, const ColorRGBAf& color, SphericalHarmonicsL2& sh)
{
    sh.AddDirectionalLight(direction, color);
}

// ---- procedural materials ----
void ProceduralMaterial_CUSTOM_StopRebuilds()
{
    ProceduralMaterial::StopProcessing(false);
}
bool ProceduralMaterial_Get_Custom_PropIsSupported()
{
    return IsSubstanceSupported();
}

// ---- undo ----
void RuntimeUndo_CUSTOM_SetTransformParent(ReadOnlyScriptingObjectOfType<Velto::Transform>,
    ReadOnlyScriptingObjectOfType<Velto::Transform>, const ICallString&)
{
}
void RuntimeUndo_CUSTOM_RecordObject(ReadOnlyScriptingObjectOfType<Object>, const ICallString&) { }
void RuntimeUndo_CUSTOM_RecordObjects(MonoArray*, const ICallString&) { }
