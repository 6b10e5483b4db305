#include "Runtime/AssetBundles/AssetBundleManifest.h"

#include "Runtime/AssetBundles/AssetBundle.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

#include <algorithm>

AssetBundleManifest::AssetBundleManifest(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
    SetHideFlags(61);
}

AssetBundleManifest::~AssetBundleManifest() { }

int AssetBundleManifest::GetAssetBundleIndex(const VeltoStr& name) const
{
    const VeltoStr wanted = NormaliseAssetBundlePath(name);
    for (const auto& entry : m_Names)
    {
        if (strcmp(wanted.c_str(), entry.second.c_str()) == 0)
            return entry.first;
    }
    return -1;
}

void AssetBundleManifest::GetAllAssetBundles(std::vector<VeltoStr>& out) const
{
    out.clear();
    for (const auto& entry : m_Names)
        out.push_back(VeltoStr(entry.second.c_str()));
    std::sort(out.begin(), out.end());
}

void AssetBundleManifest::NamesOf(const std::vector<int>& indexes, std::vector<VeltoStr>& out)
{
    for (int index : indexes)
        out.push_back(VeltoStr(m_Names[index].c_str()));
    std::sort(out.begin(), out.end());
}

void AssetBundleManifest::GetAllAssetBundlesWithVariant(std::vector<VeltoStr>& out)
{
    out.clear();
    NamesOf(m_BundlesWithVariant, out);
}

void AssetBundleManifest::CollectDirectDependencies(const VeltoStr& name, std::vector<VeltoStr>& out)
{
    out.clear();
    const int index = GetAssetBundleIndex(name);
    if (index == -1)
        return;
    NamesOf(m_Infos[index].dependencies, out);
}

void AssetBundleManifest::CollectAllDependenciesRecursively(int index, std::set<int>& found)
{
    const auto info = m_Infos.find(index);
    if (info == m_Infos.end())
        return;
    std::vector<int> dependencies = info->second.dependencies;
    std::sort(dependencies.begin(), dependencies.end());
    for (int dependency : dependencies)
    {
        if (found.insert(dependency).second)
            CollectAllDependenciesRecursively(dependency, found);
    }
}

void AssetBundleManifest::CollectAllDependencies(const VeltoStr& name, std::vector<VeltoStr>& out)
{
    out.clear();
    const int index = GetAssetBundleIndex(name);
    if (index == -1)
        return;
    std::set<int> found;
    CollectAllDependenciesRecursively(index, found);
    NamesOf(std::vector<int>(found.begin(), found.end()), out);
}

Hash128 AssetBundleManifest::GetAssetBundleHash(const VeltoStr& name) const
{
    const int index = GetAssetBundleIndex(name);
    const auto info = index == -1 ? m_Infos.end() : m_Infos.find(index);
    if (index == -1)
    {
        WarningStringMsg("AssetBundle with name \"%s\" doesn't exist in the AssetBundleManifest.", name.c_str());
        return Hash128();
    }
    return info != m_Infos.end() ? info->second.hash : Hash128();
}

IMPLEMENT_OBJECT_SERIALIZE(AssetBundleManifest)

IMPLEMENT_OBJECT_CLASS(AssetBundleManifest)

void RegisterClass_AssetBundleManifest()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAssetBundleManifest, &AssetBundleManifest::RegisterClass, nullptr, nullptr, nullptr);
}
