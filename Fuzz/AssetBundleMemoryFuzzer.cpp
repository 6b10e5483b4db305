// A downloaded asset bundle of arbitrary bytes opened from memory the way a script's
// LoadFromMemory opens one: the archive read (a streamed one converted into a "mem:/" folder), the
// CRC checked, the files mounted under "archive:/" and the bundle object read; then every asset it
// lists is loaded by name, the main asset too, and the bundle is unloaded with its objects.
// Control byte 0, bit 0: check the CRC given by the next four bytes (big-endian).
#include "Fuzz/FuzzSupport.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/BundleCache.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include <string>
#include <vector>

namespace
{
// Each asset costs a load; a bundle listing thousands would only slow the search.
const size_t kMaxAssetsLoaded = 64;

void UnloadFileObjects()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDObject, objects);
    for (Object* object : objects)
        if (object->GetInstanceID() > 0)
            UnloadObject(object);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzBeginBundleLoads();

    FuzzInput input(data, size);
    const bool checkCrc = (input.TakeByte() & 1) != 0;
    const uint32_t crc = checkCrc ? input.TakeU32() : 0;
    if (input.RestSize() <= UINT32_MAX)
    {
        AssetBundle* bundle
            = LoadAssetBundleFromMemory(input.Rest(), static_cast<uint32_t>(input.RestSize()), checkCrc ? crc : 0);
        if (bundle != nullptr)
        {
            std::vector<std::string> names;
            for (auto it = bundle->GetAll().first; it != bundle->GetAll().second && names.size() < kMaxAssetsLoaded;
                 ++it)
                names.push_back(it->first.c_str());
            for (const std::string& name : names)
                LoadNamedObjectFromAssetBundle(*bundle, name, nullptr);
            LoadMainObjectFromAssetBundle(*bundle);
            UnloadAssetBundle(*bundle, true);
        }
    }

    GetPersistentManager().IntegrateAllThreadedObjects();
    UnloadFileObjects();
    FuzzEndBundleLoads();
    return 0;
}
