#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

#include <map>

class RenderTexture;

// A light's rendered map and the receiver values that go with it, kept for one camera render.
struct ShadowCachingData
{
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f shadowMatrices[4];
    float splitDistances[5] = {};
    Vector4f splitSpheres[4];
    int cascadeCount = 1;
};

// Keyed by the light's instance id; held by a camera's render loop.
typedef std::map<int, ShadowCachingData> ShadowMapCache;

// Returns every cached map to the temporary texture pool and empties the cache.
void ClearShadowMapCache(ShadowMapCache* cache);
ShadowCachingData* FindShadowMapInCache(ShadowMapCache* cache, int lightInstanceId);
// Stores a copy unless the light has an entry already, which stays as it is.
void StoreShadowMapInCache(ShadowMapCache* cache, const ShadowCachingData& data, int lightInstanceId);
