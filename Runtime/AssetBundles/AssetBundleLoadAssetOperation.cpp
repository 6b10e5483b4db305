#include "Runtime/AssetBundles/AssetBundleLoadAssetOperation.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Loading/PreloadManager.h"

#include <algorithm>

AssetBundleLoadAssetOperation::AssetBundleLoadAssetOperation(
    AssetBundle& bundle, const std::string& name, _MonoClass* type, bool withSubAssets)
    : m_Bundle(&bundle)
    , m_Name(name)
    , m_Type(type)
    , m_Range(bundle.GetAll().second, bundle.GetAll().second)
    , m_MainAssetMode(name.empty() && !withSubAssets)
{
}

AssetBundleLoadAssetOperation* AssetBundleLoadAssetOperation::LoadAsset(
    AssetBundle& bundle, const std::string& name, _MonoClass* type, bool withSubAssets)
{
    auto* operation = VELTO_NEW(AssetBundleLoadAssetOperation, kMemSerialization)(bundle, name, type, withSubAssets);
    operation->PreparePreloadAssets(withSubAssets);
    if (operation->m_InstanceIDs.empty())
        operation->SetNoWorkToDo();
    else
        GetPreloadManager().AddToQueue(operation);
    return operation;
}

void AssetBundleLoadAssetOperation::PreparePreloadAssets(bool withSubAssets)
{
    if (m_MainAssetMode)
    {
        PrepareMainAssetPreloadList(*m_Bundle, m_InstanceIDs);
        return;
    }
    m_Range = m_Name.empty() ? m_Bundle->GetAll() : m_Bundle->GetPathRange(m_Name);
    for (auto it = m_Range.first; it != m_Range.second; ++it)
    {
        const AssetBundle::AssetInfo& info = it->second;
        if (info.preloadSize > 0 && Object::IDToPointer(info.asset.GetInstanceID()) == nullptr)
            m_Bundle->GetPreloadData(info.asset.GetInstanceID(), m_InstanceIDs);
        if (!withSubAssets)
            break;
    }
    std::sort(m_InstanceIDs.begin(), m_InstanceIDs.end());
    m_InstanceIDs.erase(std::unique(m_InstanceIDs.begin(), m_InstanceIDs.end()), m_InstanceIDs.end());
}

void AssetBundleLoadAssetOperation::Perform()
{
    GetAssetBundleManager().CollectPreloadDataDependencies(m_Bundle, m_Bundle->m_Dependencies, false, m_InstanceIDs);
    LoadOperation::Perform();
}

Object* AssetBundleLoadAssetOperation::GetLoadedAsset()
{
    dynamic_array<Object*> found;
    GetLoadedAssets(found, true);
    return found.empty() ? nullptr : found[0];
}

void AssetBundleLoadAssetOperation::GetLoadedAssets(dynamic_array<Object*>& out, bool firstOnly)
{
    out.clear();
    if (!IsDone())
        return;
    if (m_MainAssetMode)
    {
        out.push_back(m_Bundle->m_MainAsset.asset.Resolve());
        return;
    }
    for (auto it = m_Range.first; it != m_Range.second; ++it)
    {
        Object* object = it->second.asset.Resolve();
        if (object == nullptr || !AssetMatchesScriptingType(*object, m_Type))
            continue;
        out.push_back(object);
        if (firstOnly)
            return;
    }
}
