#pragma once

class AABB;
struct ActiveLights;
struct SceneCullingParameters;
struct ShadowCullData;

// Turns the light manager's lights into a camera's active lights: directional lights (the
// brightest first), then spot and point lights that reach the culling planes, on screen before
// the off-screen ones that fade in just outside the frustum.
void CullLights(
    const SceneCullingParameters& cullingParameters, const ShadowCullData& shadowCullData, ActiveLights& activeLights);

// True when the box lies within the shadow distance (the fade sphere when culling uses one).
bool IsObjectWithinShadowRange(const ShadowCullData& shadowCullData, const AABB& bounds);
