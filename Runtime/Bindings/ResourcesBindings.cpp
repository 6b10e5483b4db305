// The small asset and value registrars: resources loaded by path, text assets, sorting layers,
// spherical-harmonics values, procedural-material support and the player's undo calls, which do
// nothing.
#include "ResourcesBindings.gen.h"
#include "RuntimeUndoBindings.gen.h"
#include "SortingLayerBindings.gen.h"
#include "SphericalHarmonicsL2Bindings.gen.h"
#include "SubstanceUtilityBindings.gen.h"
#include "TextAssetBindings.gen.h"

#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Bindings/ScriptingAsyncOperation.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/LoadOperation.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingComponentQueries.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectRequests.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// ---- resources ----
namespace
{
// Scripts may write Windows separators; the resource index knows only forward slashes.
std::string NormalizedResourcePath(const ICallString& path)
{
    std::string normalized = ICallStringToUTF8(path);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    return normalized;
}

// The wrapper of the entry's object when it is of the class, or else the first component of the
// class on the entry's game object; null when neither, or when the object cannot be loaded.
MonoObject* ResourceOfClass(const PPtr<Object>& entry, MonoObject* systemType, MonoClass* klass)
{
    Object* object = entry;
    if (object == nullptr)
        return nullptr;
    if (const ResourceManager* manager = GetResourceManagerPtr())
        manager->PreloadDependencies(object->GetInstanceID());
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(object);
    if (wrapper != nullptr && scripting_class_is_subclass_of(mono_object_get_class(wrapper), klass))
        return wrapper;
    if (!object->IsDerivedFrom(kClassIDGameObject))
        return nullptr;
    ScriptingGetComponentsArgs args;
    args.gameObject = static_cast<Velto::GameObject*>(object);
    args.type = systemType;
    args.firstOnly = true;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}

// Null, with the exception pending, for a type that names no managed class.
MonoClass* RequestedClass(MonoObject* systemType)
{
    MonoClass* klass = systemType != nullptr ? scripting_class_from_systemtypeinstance(systemType) : nullptr;
    if (klass == nullptr)
        Scripting::RaiseNullException("(null)");
    return klass;
}
} // namespace

MonoArray* Resources_CUSTOM_FindObjectsOfTypeAll(MonoObject* type)
{
    return Scripting::FindObjectsOfType(type, Scripting::kFindEverything);
}

MonoObject* Resources_CUSTOM_Load(const ICallString& path, MonoObject* systemTypeInstance)
{
    MonoClass* klass = RequestedClass(systemTypeInstance);
    const ResourceManager* manager = GetResourceManagerPtr();
    if (klass == nullptr || manager == nullptr)
        return nullptr;
    const ResourceManager::Range range = manager->GetPathRange(VeltoStr(NormalizedResourcePath(path).c_str()));
    for (ResourceManager::Container::const_iterator entry = range.first; entry != range.second; ++entry)
    {
        if (MonoObject* found = ResourceOfClass(entry->second, systemTypeInstance, klass))
            return found;
    }
    return nullptr;
}

MonoObject* Resources_CUSTOM_LoadAsync(const ICallString& path, MonoObject* type)
{
    LoadResourceOperation* operation
        = LoadResourceOperation::LoadResource(VeltoStr(NormalizedResourcePath(path).c_str()));
    MonoClass* klass = GetCoreScriptingClasses().resourceRequest;
    MonoObject* request = klass != nullptr ? scripting_object_new(klass) : nullptr;
    if (request == nullptr)
    {
        if (operation != nullptr)
            operation->Release();
        return nullptr;
    }
    // The request takes over the caller's reference to the operation.
    ScriptingObjectWithIntPtrField<AsyncOperation>(request).SetPtr(operation);
    MonoSetObjectField(request, "m_Path", reinterpret_cast<MonoObject*>(ScriptingStringOf(path)));
    MonoSetObjectField(request, "m_Type", type);
    return request;
}

MonoArray* Resources_CUSTOM_LoadAll(const ICallString& path, MonoObject* systemTypeInstance)
{
    if (path.IsNull())
    {
        Scripting::RaiseArgumentException("Input path is null.");
        return nullptr;
    }
    MonoClass* klass = RequestedClass(systemTypeInstance);
    if (klass == nullptr)
        return nullptr;
    std::vector<MonoObject*> found;
    if (const ResourceManager* manager = GetResourceManagerPtr())
    {
        const std::string prefix = NormalizedResourcePath(path);
        const ResourceManager::Range range = manager->GetAll();
        for (ResourceManager::Container::const_iterator entry = range.first; entry != range.second; ++entry)
        {
            if (!StartsWithPath(std::string(entry->first.c_str()), prefix))
                continue;
            if (MonoObject* wrapper = ResourceOfClass(entry->second, systemTypeInstance, klass))
                found.push_back(wrapper);
        }
    }
    return Scripting::CreateScriptingArrayFromScriptingObjects(
        found.data(), static_cast<int>(found.size()), GetCoreScriptingClasses().object);
}

MonoObject* Resources_CUSTOM_GetBuiltinResource(MonoObject* type, const ICallString& path)
{
    MonoClass* klass = RequestedClass(type);
    if (klass == nullptr)
        return nullptr;
    const int classID = Scripting::GetClassIDFromScriptingClass(klass);
    if (classID < 0)
        return nullptr;
    return Scripting::ScriptingWrapperFor(
        GetBuiltinResourceManager().GetResource(classID, ICallStringToUTF8(path).c_str()));
}

MonoObject* Resources_CUSTOM_UnloadUnusedAssets()
{
    return CreateScriptingAsyncOperation(CreateUnloadUnusedAssetsOperation(true));
}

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
MonoString* SortingLayer_CUSTOM_IDToName(int id)
{
    return scripting_string_new(GetTagManager().GetSortingLayerNameFromUniqueID(id).c_str());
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

// ---- undo ----
void RuntimeUndo_CUSTOM_SetTransformParent(ReadOnlyScriptingObjectOfType<Velto::Transform>,
    ReadOnlyScriptingObjectOfType<Velto::Transform>, const ICallString&)
{
}
void RuntimeUndo_CUSTOM_RecordObject(ReadOnlyScriptingObjectOfType<Object>, const ICallString&) { }
void RuntimeUndo_CUSTOM_RecordObjects(MonoArray*, const ICallString&) { }
