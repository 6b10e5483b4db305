#include "Runtime/Camera/Shadows/ShadowMapCache.h"

#include "Runtime/Textures/RenderBufferManager.h"

void ClearShadowMapCache(ShadowMapCache* cache)
{
    // Most cameras render no shadow map: their empty cache needs no pool.
    if (cache == nullptr || cache->empty())
        return;
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
    {
        for (auto& entry : *cache)
        {
            if (entry.second.shadowMap != nullptr)
                pool->ReleaseTempBuffer(entry.second.shadowMap);
        }
    }
    cache->clear();
}

ShadowCachingData* FindShadowMapInCache(ShadowMapCache* cache, int lightInstanceId)
{
    if (cache == nullptr)
        return nullptr;
    ShadowMapCache::iterator found = cache->find(lightInstanceId);
    return found != cache->end() ? &found->second : nullptr;
}

void StoreShadowMapInCache(ShadowMapCache* cache, const ShadowCachingData& data, int lightInstanceId)
{
    if (cache != nullptr)
        cache->insert(ShadowMapCache::value_type(lightInstanceId, data));
}
