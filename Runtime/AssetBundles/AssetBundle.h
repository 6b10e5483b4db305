#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/ConstantString.h"

#include <map>
#include <sparsehash/dense_hash_map>
#include <string>
#include <vector>

class ArchiveStorageReader;
struct _MonoClass;

// The table of contents of a loaded asset bundle: every asset a script may ask for by path, the
// main asset, and for each asset the run of objects that must be loaded with it.
class AssetBundle : public NamedObject
{
    DECLARE_OBJECT_CLASS(AssetBundle, NamedObject)

    struct AssetInfo
    {
        DECLARE_SERIALIZE(AssetInfo)
        int preloadIndex = 0;
        int preloadSize = 0;
        PPtr<Object> asset;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(preloadIndex, "preloadIndex");
            transfer.Transfer(preloadSize, "preloadSize");
            transfer.Transfer(asset, "asset");
        }
    };

    typedef std::multimap<VeltoStr, AssetInfo> AssetMap;
    // Entries of the path container or of the name container (the same map type).
    typedef std::pair<AssetMap::const_iterator, AssetMap::const_iterator> Range;

    static const char* const kAssetBundleRootPath; // "archive:/"

    AssetBundle(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AssetBundle() override;

    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void BuildLookupAndNameContainerFromPathContainer();
    Range GetPathRange(const std::string& name) const;
    Range GetAll() const { return Range(m_Container.begin(), m_Container.end()); }
    bool GetPreloadData(int instanceID, dynamic_array<int>& out) const;
    // The first asset answering the name whose class derives from classID, loaded when needed.
    Object* GetImpl(int classID, const std::string& name) const;
    void DebugPrintContents() const;
    const AssetInfo* FindAssetInfo(int instanceID) const;
    // Appends the instance ids of the asset's run (entries outside the table are skipped).
    void AppendPreloadRun(const AssetInfo& info, dynamic_array<int>& out) const;

    // The reader serving the bundle's files; the bundle holds one reference while it is loaded.
    ArchiveStorageReader* m_ArchiveStorage;
    // A bundle-cache folder (from-cache set: unloading unlocks it) or a temporary folder (deleted).
    std::string m_CachePath;
    bool m_CachePathIsFromCache;

    uint32_t m_RuntimeCompatibility;
    AssetInfo m_MainAsset;
    std::vector<PPtr<Object>> m_PreloadTable;
    AssetMap m_Container;
    ConstantString m_AssetBundleName;
    std::vector<ConstantString> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle;

private:
    AssetMap m_NameContainer; // keyed by file name without extension; values are copies
    google::dense_hash_map<int, const AssetInfo*> m_InstanceIDLookup;
};

template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsReading())
        m_RuntimeCompatibility = 0;
    transfer.SetVersion(3);
    if (transfer.IsOldVersion(1))
    {
        // The first layout kept bare references: they become assets without preload runs.
        std::map<VeltoStr, PPtr<Object>> container;
        PPtr<Object> mainAsset;
        transfer.Transfer(container, "m_Container");
        transfer.Transfer(mainAsset, "m_MainAsset");
        m_Container.clear();
        for (const auto& entry : container)
        {
            AssetInfo info;
            info.asset = entry.second;
            m_Container.insert(std::make_pair(entry.first, info));
        }
        m_MainAsset = AssetInfo();
        m_MainAsset.asset = mainAsset;
        BuildLookupAndNameContainerFromPathContainer();
        return;
    }
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    if (!transfer.IsOldVersion(2))
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
    transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
    transfer.Align();
    BuildLookupAndNameContainerFromPathContainer();
}

// A path or bundle name as the build stores it: ASCII letters in lower case, "/" separators.
VeltoStr NormaliseAssetBundlePath(VeltoStr path);

// Naming of the files of a bundle's archive.
std::string GetFileNameWithoutExtension(const std::string& path);
// "CAB..." and "CustomAssetBundle..." keep their whole first path, "BuildPlayer..." its file name
// without extension; either with "/" behind. Empty for anything else.
std::string GetAssetBundlePrefix(const std::string& firstFilePath);
// The folder under "archive:/" in which the bundle's serialized files are mounted.
std::string GetAbsoluteAssetBundlePrefix(const std::string& firstFilePath);
bool IsAssetBundleFilename(const std::string& name);
bool IsSerializedFileAssetFilePath(const std::string& path);

void GetAllAssetNamesFromAssetBundle(const AssetBundle& bundle, std::vector<VeltoStr>& out);
void GetAllScenePathsFromAssetBundle(const AssetBundle& bundle, std::vector<VeltoStr>& out);
void GetAllSceneNamesFromAssetBundle(const AssetBundle& bundle, std::vector<VeltoStr>& out);

// The synchronous loads. A null type accepts every asset (engine callers that filter by class
// themselves); otherwise the asset's managed wrapper must be of that class or derive from it.
Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, const std::string& name, _MonoClass* type);
void LoadAssetWithSubAssetFromAssetBundle(
    AssetBundle& bundle, const std::string& name, _MonoClass* type, std::vector<Object*>& out);
Object* LoadMainObjectFromAssetBundle(AssetBundle& bundle);
// Whether the object passes the requested managed type (true for a null type).
bool AssetMatchesScriptingType(Object& object, _MonoClass* type);

// Appends the instance ids of the main asset's run and answers the main asset's id; 0 when the
// main asset is loaded already or has no run (logging when there is no main asset at all).
int PrepareMainAssetPreloadList(AssetBundle& bundle, dynamic_array<int>& list);

// The compatibility tests: of the bundle object (clears error first) and of one of its opened
// serialized files (touches error only on failure).
bool TestAssetBundleCompatibility(AssetBundle& bundle, const std::string& bundleName, std::string& error);
bool TestAssetBundleCompatibility(
    const std::string& serializedFilePath, const std::string& bundleName, std::string& error);

// The live bundle of that id, or null (no object, or not a bundle).
AssetBundle* InstanceIDToAssetBundle(int instanceID);

void RegisterClass_AssetBundle();
