#pragma once

#include "Runtime/Camera/Shadows/ShadowMapCache.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"

class Camera;
class SharedLightData;
class Texture;
struct ActiveLight;
struct CullResults;
struct ShaderPassContext;
struct ShadowMapJobHeader;

// One shadowed light of a forward list: the bounds of the receivers it lights, then the map that
// they sample once it is rendered (or found rendered already this camera frame).
struct ForwardShadowMap
{
    const ActiveLight* light = nullptr;
    RenderTexture* texture = nullptr;
    Matrix4x4f worldToShadow = Matrix4x4f::identity;
    MinMaxAABB receiverBounds;
    ShadowCachingData* cacheEntry = nullptr;
    ShadowMapJobHeader* jobHeader = nullptr;
    // The texture is a temporary of this list alone and goes back to the pool at its end.
    bool releaseTexture = false;
};

// Grows the light's map in maps by the receiver's bounds, or adds one; a local light whose whole
// reach lies beyond the shadow distance gets none.
void AddForwardShadowReceiver(const AABB& bounds, const ActiveLight& light, const Matrix4x4f& worldToCamera,
    dynamic_array<ForwardShadowMap>& maps, float shadowDistance);

// Takes the map from the cache or prepares its job; false when the light will have no map.
bool PrepareForwardShadowMap(ForwardShadowMap& map, const CullResults& cullResults, ShadowMapCache* cache);

// The camera's view and shadow range, as the list's receivers see them.
struct ForwardShadowRange
{
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    float shadowDistance = 0.0f;
    float fadeDistance = 0.0f;
};

// Renders the map (unless cached) and keeps it in the cache. With screen-space shadows a
// directional light's map is collected into a screen-space mask, which then stands for the map
// (receiver keywords "SHADOWS_SCREEN"); otherwise the receiver keywords are left off.
void RenderForwardShadowMap(ForwardShadowMap& map, ShadowMapCache* cache, Camera& camera,
    const ForwardShadowRange& range, bool softShadows, ShaderPassContext& context);

// The directional light's cascades resolved over the camera's depth into the screen-space mask;
// null when it cannot be made.
RenderTexture* CollectForwardShadows(Camera& camera, const SharedLightData& light, const ShadowCachingData& data,
    const ForwardShadowRange& range, ShaderPassContext& context);

// The values by which receivers sample one light's map: the world-to-shadow matrix, the map, the
// point light's range, the fade and the half-texel offsets of the filter taps.
void SetForwardLightShadowProps(const Camera& camera, const SharedLightData& light, Texture* shadowMap,
    const Matrix4x4f& worldToShadow, float shadowDistance, float fadeDistance, ShaderPassContext& context);

// The light's map among the list's (main map first); null when none.
ForwardShadowMap* FindForwardShadowMap(
    ForwardShadowMap* mainMap, dynamic_array<ForwardShadowMap>& otherMaps, const ActiveLight* light);

// Releases the map's job (never deletes it: the render thread may still hold it).
void ReleaseForwardShadowMapJob(ForwardShadowMap& map);
