#include "Runtime/AssetBundles/AssetBundleManager.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ObjectModel/Object.h"

#include <algorithm>

namespace
{
AssetBundleManager* s_Manager = nullptr;
}

AssetBundleManager& GetAssetBundleManager()
{
    if (s_Manager == nullptr)
        s_Manager = VELTO_NEW(AssetBundleManager, kMemManager)();
    return *s_Manager;
}

namespace
{
VeltoStr FindAssetBundleScenePath(const char* sceneName)
{
    AssetBundleManager* manager = GetAssetBundleManagerPtr();
    return manager != nullptr ? VeltoStr(manager->GetAssetBundleScenePath(sceneName).c_str()) : VeltoStr();
}
} // namespace

void InstallAssetBundleScenePaths()
{
    SetAssetBundleScenePathFunction(&FindAssetBundleScenePath);
}

void UninstallAssetBundleScenePaths()
{
    SetAssetBundleScenePathFunction(nullptr);
}

AssetBundleManager* GetAssetBundleManagerPtr()
{
    return s_Manager;
}

void CleanupAssetBundleManager()
{
    VELTO_DELETE(s_Manager, kMemManager);
    s_Manager = nullptr;
}

AssetBundleManager::AssetBundleManager() { }

bool AssetBundleManager::SortPreloadDataByIdentifier(const PreloadData& left, const PreloadData& right)
{
    if (left.isScript != right.isScript)
        return left.isScript < right.isScript;
    if (left.identifier.serializedFileIndex != right.identifier.serializedFileIndex)
        return left.identifier.serializedFileIndex < right.identifier.serializedFileIndex;
    return left.identifier.localIdentifierInFile < right.identifier.localIdentifierInFile;
}

void AssetBundleManager::AddLiveAssetBundle(const AssetBundle* bundle)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Live.insert(bundle);
}

void AssetBundleManager::RemoveLiveAssetBundle(AssetBundle* bundle)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Live.erase(bundle);
    RemoveLocked(bundle);
}

void AssetBundleManager::RegisterAssetBundle(AssetBundle* bundle)
{
    std::vector<VeltoStr> scenes;
    GetAllSceneNamesFromAssetBundle(*bundle, scenes);
    Mutex::AutoLock lock(m_Mutex);
    m_Live.insert(bundle);
    if (!bundle->m_AssetBundleName.empty())
        m_BundlesByName[bundle->m_AssetBundleName.c_str()] = bundle;
    for (const VeltoStr& scene : scenes)
    {
        if (!m_BundlesByScene.insert(std::make_pair(std::string(scene.c_str()), bundle)).second)
            WarningStringMsg("Level '%s' is already registered with another AssetBundle", scene.c_str());
    }
}

void AssetBundleManager::RemoveLocked(AssetBundle* bundle)
{
    if (!bundle->m_AssetBundleName.empty())
        m_BundlesByName.erase(bundle->m_AssetBundleName.c_str());
    for (auto it = m_BundlesByScene.begin(); it != m_BundlesByScene.end();)
        it = it->second == bundle ? m_BundlesByScene.erase(it) : std::next(it);
}

void AssetBundleManager::UnloadAssetBundle(AssetBundle* bundle)
{
    Mutex::AutoLock lock(m_Mutex);
    RemoveLocked(bundle);
}

AssetBundle* AssetBundleManager::FindAssetBundleByName(const std::string& name)
{
    Mutex::AutoLock lock(m_Mutex);
    const auto found = m_BundlesByName.find(name);
    return found != m_BundlesByName.end() ? found->second : nullptr;
}

std::string AssetBundleManager::GetAssetBundleScenePath(const std::string& sceneName)
{
    Mutex::AutoLock lock(m_Mutex);
    const auto found = m_BundlesByScene.find(sceneName);
    if (found == m_BundlesByScene.end())
        return std::string();
    const ArchiveStorageReader* storage = found->second->m_ArchiveStorage;
    if (storage == nullptr || !storage->m_DirectoryKnown || storage->m_DirectoryInfo.nodes.empty())
        return std::string();
    // The prefix ends in "/" already; a plain "+" would give a path no file is mounted at.
    return AppendPathName(
        GetAbsoluteAssetBundlePrefix(storage->m_DirectoryInfo.nodes[0].path), "BuildPlayer-" + sceneName);
}

const AssetBundle* AssetBundleManager::CollectPreloadData(int instanceID, const AssetBundle* bundle,
    const std::vector<ConstantString>& dependencies, dynamic_array<int>& out,
    std::vector<ConstantString>* answeringDependencies)
{
    Mutex::AutoLock lock(m_Mutex);
    const AssetBundle* answer = nullptr;
    if (bundle != nullptr && IsLive(bundle) && bundle->GetPreloadData(instanceID, out))
        answer = bundle;
    for (size_t i = 0; answer == nullptr && i < dependencies.size(); ++i)
    {
        const auto found = m_BundlesByName.find(dependencies[i].c_str());
        if (found != m_BundlesByName.end() && found->second->GetPreloadData(instanceID, out))
            answer = found->second;
    }
    if (answer != nullptr && answeringDependencies != nullptr)
        *answeringDependencies = answer->m_Dependencies;
    return answer;
}

void AssetBundleManager::CollectPreloadDataRecursively(const AssetBundle* bundle,
    const std::vector<ConstantString>& dependencies, const dynamic_array<int>& ids, std::set<int>& visited)
{
    for (int id : ids)
    {
        if (!visited.insert(id).second)
            continue;
        if (Object::IDToPointerThreadSafe(id) != nullptr)
            continue;
        dynamic_array<int> run;
        std::vector<ConstantString> ownDependencies;
        const AssetBundle* answer = CollectPreloadData(id, bundle, dependencies, run, &ownDependencies);
        if (answer != nullptr)
            CollectPreloadDataRecursively(answer, ownDependencies, run, visited);
    }
}

void AssetBundleManager::AddPreloadData(int instanceID, dynamic_array<PreloadData>& out, bool scriptsOnly)
{
    PersistentManager& manager = GetPersistentManager();
    const int classID = manager.GetSerializedClassID(instanceID);
    const bool isScript = classID == kClassIDMonoScript;
    if (scriptsOnly && !isScript)
        return;
    PreloadData data;
    data.instanceID = instanceID;
    manager.InstanceIDToSerializedObjectIdentifier(instanceID, data.identifier);
    data.isScript = isScript ? -1 : 0;
    out.push_back(data);
}

void AssetBundleManager::CollectPreloadDataDependencies(const AssetBundle* bundle,
    const std::vector<ConstantString>& dependencies, bool scriptsOnly, dynamic_array<int>& ids)
{
    if (ids.empty())
        return;
    dynamic_array<PreloadData> records;
    if (dependencies.empty())
    {
        for (int id : ids)
            AddPreloadData(id, records, scriptsOnly);
    }
    else
    {
        std::set<int> visited;
        CollectPreloadDataRecursively(bundle, dependencies, ids, visited);
        for (int id : visited)
            AddPreloadData(id, records, scriptsOnly);
    }
    std::stable_sort(records.begin(), records.end(), &SortPreloadDataByIdentifier);
    ids.clear();
    for (const PreloadData& record : records)
        ids.push_back(record.instanceID);
}

size_t AssetBundleManager::GetRegisteredNameCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BundlesByName.size();
}

size_t AssetBundleManager::GetRegisteredSceneCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BundlesByScene.size();
}
