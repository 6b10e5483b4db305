#include "Runtime/AssetBundles/AssetBundleUnload.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/BundleCache.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include <set>
#include <vector>

namespace
{
std::vector<VeltoStr> SerializedFilePaths(const ArchiveStorageReader& storage)
{
    std::vector<VeltoStr> paths;
    if (storage.m_DirectoryInfo.nodes.empty())
        return paths;
    const std::string prefix = GetAbsoluteAssetBundlePrefix(storage.m_DirectoryInfo.nodes[0].path);
    for (const auto& node : storage.m_DirectoryInfo.nodes)
    {
        if ((node.flags & ArchiveStorageHeader::kNodeSerializedFile) != 0)
            paths.push_back(VeltoStr((prefix + node.path).c_str()));
    }
    return paths;
}

// The bundle object itself (skipID) is left to its caller.
void DetachObjects(const std::vector<VeltoStr>& paths, bool unloadAll, int skipID)
{
    PersistentManager& manager = GetPersistentManager();
    for (const VeltoStr& path : paths)
    {
        if (unloadAll)
        {
            std::set<int> ids;
            manager.GetLoadedInstanceIDsAtPath(path, &ids);
            Object::LockObjectCreation();
            for (int id : ids)
            {
                Object* object = id != skipID ? Object::IDToPointer(id) : nullptr;
                if (object != nullptr)
                    delete_object_internal(object);
            }
            Object::UnlockObjectCreation();
        }
        manager.RemoveObjectsFromPath(path);
    }
}

// What the bundle held besides its objects, taken out of it so that the bundle object may go first.
struct HeldResources
{
    ArchiveStorageReader* storage;
    std::string cachePath;
    bool fromCache;
};

HeldResources TakeResources(AssetBundle& bundle)
{
    HeldResources held = { bundle.m_ArchiveStorage, bundle.m_CachePath, bundle.m_CachePathIsFromCache };
    bundle.m_ArchiveStorage = nullptr;
    bundle.m_CachePath.clear();
    return held;
}

void ReleaseResources(const HeldResources& held, const std::vector<VeltoStr>& paths)
{
    for (const VeltoStr& path : paths)
        GetPersistentManager().UnloadStream(path, true);
    GetAssetBundleFileSystem()->RemoveArchive(held.storage);
    held.storage->Release();
    if (held.cachePath.empty())
        return;
    if (held.fromCache)
        GetCachingManager().DidUnloadAssetBundle(held.cachePath);
    else
        DeleteFileOrDirectory(held.cachePath);
}
} // namespace

void ReleaseAssetBundleResources(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    if (bundle.m_ArchiveStorage == nullptr)
        return;
    const std::vector<VeltoStr> paths = SerializedFilePaths(*bundle.m_ArchiveStorage);
    DetachObjects(paths, unloadAllLoadedObjects, bundle.GetInstanceID());
    ReleaseResources(TakeResources(bundle), paths);
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    GetAssetBundleManager().UnloadAssetBundle(&bundle);
    if (bundle.m_ArchiveStorage == nullptr)
    {
        ErrorString("Resource file has already been unloaded.");
        return;
    }
    const std::vector<VeltoStr> paths = SerializedFilePaths(*bundle.m_ArchiveStorage);
    DetachObjects(paths, unloadAllLoadedObjects, bundle.GetInstanceID());
    const HeldResources held = TakeResources(bundle);
    const int bundleID = bundle.GetInstanceID();
    DestroyWithoutLoadingButDontDestroyFromFile(bundleID);
    ReleaseResources(held, paths);
}
