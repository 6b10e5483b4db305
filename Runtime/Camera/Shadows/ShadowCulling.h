#pragma once

#include "Runtime/Core/Math/Vector4.h"

#include <vector>

class AABB;
class Camera;
class Matrix4x4f;
class Plane;
struct ActiveLight;
struct CullResults;
struct SceneCullingParameters;
struct ShadowCasterCull;
struct ShadowCasterData;
struct ShadowCascadeInfo;
struct ShadowCullData;
struct ShadowedLight;
struct Vector3f;

// Fills the camera's shadow range, caster culling planes and fade sphere for one cull.
void SetupShadowCullData(
    const Camera& camera, const Vector3f& eyePosition, const SceneCullingParameters* parameters, ShadowCullData& out);

// A light's caster culling volume from six frustum planes (left, right, bottom, top, near, far).
// lightVector is the light's direction for directional lights, its position otherwise; a true
// entry of skipPlanes (or none) keeps that plane out.
void CalculateShadowCasterCull(bool orthographic, const Plane* planes, const Matrix4x4f& clipToWorld,
    const Vector3f& eyePosition, float nearFraction, float farFraction, int lightType, const Vector3f& lightVector,
    ShadowCasterCull& out, const bool* skipPlanes);

float CalculateShadowSphereOffset(const Camera& camera, float fieldOfView);

// "_LightShadowData": shadows fade out over the last fifth of the shadow distance.
void CalculateLightShadowFade(
    const Camera& camera, float shadowStrength, float shadowDistance, float fadeDistance, Vector4f& out);
// "velto_ShadowFadeCenterAndType": the camera position (type 0), or the fade sphere (type 1).
void CalculateLightShadowCenterAndType(const Camera& camera, const ShadowCullData& cullData, Vector4f& centerAndType,
    float& shadowDistance, float& fadeDistance);

// Culls, for every active light that casts shadows, the renderers whose shadow can reach the
// visible part of the shadow range into that light's own lists.
void CullShadowCasters(CullResults& results);

// Sets each caster's mask of the directional cascades it must be drawn into.
void CullDirectionalCascades(std::vector<ShadowCasterData>& casters, const ShadowCascadeInfo* cascades,
    int cascadeCount, const Matrix4x4f& lightMatrix, const Vector3f& lightDirection, const ShadowCullData& cullData);
