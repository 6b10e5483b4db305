// AssetBundle and its two requests: bundles loaded from files or memory, assets loaded from them
// at once or on the preload thread. A request's first field holds one reference to its operation,
// which the request's finaliser releases (AsyncOperation.InternalDestroy).
#include "AssetBundleBindings.gen.h"

#include "Runtime/AssetBundles/AssetBundleLoadAssetOperation.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Bindings/ScriptingAsyncOperation.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/ObjectModel/ClassTable.h"

#include <string>
#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<AssetBundle> AssetBundleArg;
typedef ScriptingObjectWithIntPtrField<AsyncOperation> RequestArg;

MonoClass* RequestedAssetClass(MonoObject* systemType)
{
    return systemType != nullptr ? scripting_class_from_systemtypeinstance(systemType) : nullptr;
}

// A new Object[] holding the objects' wrappers in order.
template<class Objects>
MonoArray* ObjectArray(const Objects& objects)
{
    MonoArray* array = scripting_array_new(GetScriptingManager().ClassIDToScriptingClass(kClassIDObject),
        static_cast<int>(sizeof(MonoObject*)), objects.size());
    FillScriptingArrayFromVeltoObjects(array, objects.data(), static_cast<int>(objects.size()));
    return array;
}

MonoArray* NameArray(void (*collect)(const AssetBundle&, std::vector<VeltoStr>&), AssetBundleArg self)
{
    std::vector<VeltoStr> names;
    if (AssetBundle* bundle = self.GetReference())
        collect(*bundle, names);
    return StringVectorToScripting(names);
}

MonoObject* NewCreateRequest(AssetBundleLoadFromAsyncOperation* operation)
{
    return CreateScriptingAsyncOperation(operation, GetCoreScriptingClasses().assetBundleCreateRequest);
}

MonoObject* LoadAssetAsync(AssetBundleArg self, const ICallString& name, MonoObject* type, bool withSubAssets)
{
    AssetBundle* bundle = self.GetReference();
    if (bundle == nullptr)
        return nullptr;
    AssetBundleLoadAssetOperation* operation = AssetBundleLoadAssetOperation::LoadAsset(
        *bundle, ICallStringToUTF8(name), RequestedAssetClass(type), withSubAssets);
    return CreateScriptingAsyncOperation(operation, GetCoreScriptingClasses().assetBundleRequest);
}

// The operation of a request, as the kind the request's class holds; null with "GetRef" pending.
template<class Operation>
Operation* RequestOperation(RequestArg self)
{
    AsyncOperation* operation = self.GetReference();
    return operation != nullptr ? static_cast<Operation*>(operation) : nullptr;
}
} // namespace

// ---- AssetBundleCreateRequest ----

MonoObject* AssetBundleCreateRequest_Get_Custom_PropAssetBundle(RequestArg self)
{
    AssetBundleLoadFromAsyncOperation* operation = RequestOperation<AssetBundleLoadFromAsyncOperation>(self);
    return operation != nullptr ? Scripting::ScriptingWrapperFor(operation->GetAssetBundle()) : nullptr;
}
void AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks(RequestArg self)
{
    if (AssetBundleLoadFromAsyncOperation* operation = RequestOperation<AssetBundleLoadFromAsyncOperation>(self))
        operation->DisableCompatibilityChecks();
}

// ---- AssetBundleRequest ----

MonoObject* AssetBundleRequest_Get_Custom_PropAsset(RequestArg self)
{
    AssetBundleLoadAssetOperation* operation = RequestOperation<AssetBundleLoadAssetOperation>(self);
    return operation != nullptr ? Scripting::ScriptingWrapperFor(operation->GetLoadedAsset()) : nullptr;
}
MonoArray* AssetBundleRequest_Get_Custom_PropAllAssets(RequestArg self)
{
    dynamic_array<Object*> assets(kMemTempAlloc);
    if (AssetBundleLoadAssetOperation* operation = RequestOperation<AssetBundleLoadAssetOperation>(self))
        operation->GetAllLoadedAssets(assets);
    return ObjectArray(assets);
}

// ---- loading bundles ----

// The operation's second reference is the one integration drops; the first goes to the request.
MonoObject* AssetBundle_CUSTOM_LoadFromFileAsync(const ICallString& path, uint32_t crc, uint64_t offset)
{
    auto* operation = VELTO_NEW(AssetBundleLoadFromFileAsyncOperation, kMemFile)(ICallStringToUTF8(path), offset);
    operation->SetCRC(crc);
    operation->Execute();
    return NewCreateRequest(operation);
}
MonoObject* AssetBundle_CUSTOM_LoadFromMemoryAsync(MonoArray* binary, uint32_t crc)
{
    if (binary == nullptr)
        return nullptr;
    auto* operation = VELTO_NEW(AssetBundleLoadFromMemoryAsyncOperation, kMemFile)();
    operation->SetCRC(crc);
    operation->Execute(ScriptingArrayElements<uint8_t>(binary), static_cast<uint32_t>(ScriptingArrayCount(binary)));
    return NewCreateRequest(operation);
}
MonoObject* AssetBundle_CUSTOM_LoadFromMemory(MonoArray* binary, uint32_t crc)
{
    if (binary == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(LoadAssetBundleFromMemory(
        ScriptingArrayElements<uint8_t>(binary), static_cast<uint32_t>(ScriptingArrayCount(binary)), crc));
}

// ---- what a bundle holds ----

// Paths are stored in lower case: ASCII letters of the name are folded, other bytes kept.
bool AssetBundle_CUSTOM_Contains(AssetBundleArg self, const ICallString& name)
{
    AssetBundle* bundle = self.GetReference();
    if (bundle == nullptr)
        return false;
    const VeltoStr path = ToLower(ICallStringToUTF8(name));
    const AssetBundle::Range range = bundle->GetPathRange(std::string(path.c_str(), path.size()));
    return range.first != range.second;
}
// The loads of the first bundle format; they find nothing now.
MonoObject* AssetBundle_CUSTOM_Load(AssetBundleArg, const ICallString&, MonoObject*)
{
    return nullptr;
}
MonoObject* AssetBundle_CUSTOM_LoadAsync(AssetBundleArg, const ICallString&, MonoObject*)
{
    return nullptr;
}
MonoArray* AssetBundle_CUSTOM_LoadAll(AssetBundleArg, MonoObject*)
{
    return nullptr;
}
MonoObject* AssetBundle_CUSTOM_LoadAsset_Internal(AssetBundleArg self, const ICallString& name, MonoObject* type)
{
    AssetBundle* bundle = self.GetReference();
    if (bundle == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(
        LoadNamedObjectFromAssetBundle(*bundle, ICallStringToUTF8(name), RequestedAssetClass(type)));
}
MonoObject* AssetBundle_CUSTOM_LoadAssetAsync_Internal(AssetBundleArg self, const ICallString& name, MonoObject* type)
{
    return LoadAssetAsync(self, name, type, false);
}
MonoArray* AssetBundle_CUSTOM_LoadAssetWithSubAssets_Internal(
    AssetBundleArg self, const ICallString& name, MonoObject* type)
{
    std::vector<Object*> objects;
    if (AssetBundle* bundle = self.GetReference())
        LoadAssetWithSubAssetFromAssetBundle(*bundle, ICallStringToUTF8(name), RequestedAssetClass(type), objects);
    return ObjectArray(objects);
}
MonoObject* AssetBundle_CUSTOM_LoadAssetWithSubAssetsAsync_Internal(
    AssetBundleArg self, const ICallString& name, MonoObject* type)
{
    return LoadAssetAsync(self, name, type, true);
}
MonoArray* AssetBundle_CUSTOM_GetAllAssetNames(AssetBundleArg self)
{
    return NameArray(&GetAllAssetNamesFromAssetBundle, self);
}
MonoArray* AssetBundle_CUSTOM_GetAllScenePaths(AssetBundleArg self)
{
    return NameArray(&GetAllScenePathsFromAssetBundle, self);
}
