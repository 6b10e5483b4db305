// Caching: the disk cache of downloaded bundles. The budget and expiry are the current cache's;
// the index lists every cache folder that has not expired.
#include "CachingBindings.gen.h"

#include "Runtime/AssetBundles/BundleCache.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Mono/CoreScriptingClasses.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// The managed CacheIndex: the name, the bytes used (the low 32 bits) and the expiry time.
struct ScriptingCacheIndex
{
    MonoString* name;
    int32_t bytesUsed;
    int32_t expires;
};

Cache& CurrentCache()
{
    return GetCachingManager().GetCurrentCache();
}
} // namespace

bool Caching_CUSTOM_CleanCache()
{
    return CurrentCache().CleanCache();
}
// Single versions are neither deleted nor looked up by URL alone in this player.
bool Caching_CUSTOM_DeleteFromCache(const ICallString&)
{
    return false;
}
int Caching_CUSTOM_GetVersionFromCache(const ICallString&)
{
    return -1;
}
bool Caching_CUSTOM_INTERNAL_CALL_IsVersionCached(const ICallString& url, const Hash128& hash)
{
    return GetCachingManager().IsCached(ICallStringToUTF8(url), hash);
}
bool Caching_CUSTOM_INTERNAL_CALL_MarkAsUsed(const ICallString& url, const Hash128& hash)
{
    return GetCachingManager().MarkAsUsed(ICallStringToUTF8(url), hash);
}
MonoArray* Caching_Get_Custom_PropIndex()
{
    MonoClass* klass = GetCoreScriptingClasses().cacheIndex;
    if (klass == nullptr)
        return nullptr;
    const std::vector<Cache*>& caches = GetGlobalCachingManager().GetCacheIndices();
    const int elementSize = scripting_class_array_element_size(klass);
    MonoArray* array = scripting_array_new(klass, elementSize, caches.size());
    for (size_t index = 0; index < caches.size(); ++index)
    {
        Cache& cache = *caches[index];
        const ScriptingCacheIndex entry { MonoStringNewLength(cache.GetName().c_str(), cache.GetName().size()),
            static_cast<int32_t>(static_cast<uint64_t>(cache.GetUsedBytes()) & 0xFFFFFFFFu),
            static_cast<int32_t>(cache.GetExpirationTime()) };
        memcpy(scripting_array_element_ptr(array, static_cast<int>(index), elementSize), &entry, sizeof(entry));
    }
    return array;
}
int64_t Caching_Get_Custom_PropSpaceFree()
{
    return CurrentCache().GetFreeBytes();
}
int64_t Caching_Get_Custom_PropMaximumAvailableDiskSpace()
{
    return CurrentCache().GetMaximumBytes();
}
void Caching_Set_Custom_PropMaximumAvailableDiskSpace(int64_t value)
{
    CurrentCache().SetMaximumBytes(value);
}
int64_t Caching_Get_Custom_PropSpaceOccupied()
{
    return CurrentCache().GetUsedBytes();
}
int64_t Caching_Get_Custom_PropSpaceAvailable()
{
    return CurrentCache().GetFreeBytes();
}
int64_t Caching_Get_Custom_PropSpaceUsed()
{
    return CurrentCache().GetUsedBytes();
}
int Caching_Get_Custom_PropExpirationDelay()
{
    return CurrentCache().GetExpirationDelay();
}
void Caching_Set_Custom_PropExpirationDelay(int value)
{
    CurrentCache().SetExpirationDelay(value);
}
