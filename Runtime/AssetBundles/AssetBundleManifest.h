#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Serialization/ConstantString.h"
#include "Runtime/Serialization/SerializeHash128.h"

#include <map>
#include <set>
#include <vector>

// Written by the build next to the bundles: every bundle's name, which have variants, and for
// each its content hash and the bundles it depends on. Names are looked up in lower case with
// "/" separators, whatever the caller wrote.
class AssetBundleManifest : public NamedObject
{
    DECLARE_OBJECT_CLASS(AssetBundleManifest, NamedObject)

    struct AssetBundleInfo
    {
        DECLARE_SERIALIZE(AssetBundleInfo)
        Hash128 hash;
        std::vector<int> dependencies; // sorted, no duplicates
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(hash, "AssetBundleHash");
            transfer.Transfer(dependencies, "AssetBundleDependencies");
        }
    };

    AssetBundleManifest(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AssetBundleManifest() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Names, "AssetBundleNames");
        transfer.Transfer(m_BundlesWithVariant, "AssetBundlesWithVariant");
        transfer.Transfer(m_Infos, "AssetBundleInfos");
    }

    int GetAssetBundleIndex(const VeltoStr& name) const;
    void GetAllAssetBundles(std::vector<VeltoStr>& out) const;
    void GetAllAssetBundlesWithVariant(std::vector<VeltoStr>& out);
    void CollectDirectDependencies(const VeltoStr& name, std::vector<VeltoStr>& out);
    void CollectAllDependencies(const VeltoStr& name, std::vector<VeltoStr>& out);
    Hash128 GetAssetBundleHash(const VeltoStr& name) const;

    std::map<int, ConstantString> m_Names;
    std::vector<int> m_BundlesWithVariant;
    std::map<int, AssetBundleInfo> m_Infos;

private:
    void CollectAllDependenciesRecursively(int index, std::set<int>& found);
    void NamesOf(const std::vector<int>& indexes, std::vector<VeltoStr>& out);
};

void RegisterClass_AssetBundleManifest();
