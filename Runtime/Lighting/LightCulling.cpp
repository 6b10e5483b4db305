#include "Runtime/Lighting/LightCulling.h"

#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/Records/ActiveLights.h"
#include "Runtime/Meshes/Geometry/FrustumPoints.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Meshes/Geometry/PlaneIntersection.h"
#include "Runtime/Meshes/Geometry/PolygonClipping.h"
#include "Runtime/Meshes/Geometry/Sphere.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
struct LocalLightCandidate
{
    const SharedLightData* light;
    Vector4f sphere;
    bool shadows;
    bool visible;
    bool screenValid;
    // Visible, but without a screen rectangle: listed after the lights outside the frustum.
    bool movedOffScreen;
    Rectf screenRect;
    float fade;
};

ActiveLight MakeActiveLight(const SharedLightData& light)
{
    ActiveLight record;
    // The record holds its own reference on the snapshot; the data stays unchanged while held.
    record.light = const_cast<SharedLightData*>(&light);
    record.light->AddRef();
    record.lightmapModeForRender = GetLightmapModeForRender(light);
    record.cullingMask = light.m_CullingMask;
    record.hasCookie = light.m_HasCookie ? 1 : 0;
    record.renderMode = light.m_RenderMode;
    record.lightType = light.m_Type;
    record.importance = GetLightImportance(light);
    record.shadows = light.m_Shadows.m_Type != kShadowNone ? 1 : 0;
    return record;
}

void AddDirectionalLights(const dynamic_array<const SharedLightData*>& lights, ActiveLights& active)
{
    active.hasShadowedDirectional = 0;
    const int best = FindBrightestLightIndex(lights.data(), static_cast<int>(lights.size()));
    active.hasMainLight = best != -1 ? 1 : 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int i = 0; i < static_cast<int>(lights.size()); ++i)
        {
            // The main light goes first, the others follow in list order.
            if ((pass == 0) != (i == best))
                continue;
            ActiveLight record = MakeActiveLight(*lights[i]);
            record.insideShadowRange = 1;
            record.visibleOnScreen = 1;
            const float infinity = std::numeric_limits<float>::infinity();
            record.boundingBox = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(infinity, infinity, infinity));
            active.lights.push_back(record);
            if (record.shadows)
                active.hasShadowedDirectional = 1;
        }
    }
    active.numDirLights = static_cast<int>(active.lights.size());
}

bool CalculateLightScreenBounds(const ShadowCullData& cull, const SharedLightData& light, Rectf& rect)
{
    Vector3f points[24];
    unsigned char faceSizes[6];
    unsigned char faceCount = 0;
    const float range = light.m_Range;
    if (light.m_Type == kLightPoint)
    {
        const Vector3f c = light.GetPosition();
        const Vector3f corner[8] = { c + Vector3f(-range, -range, -range), c + Vector3f(range, -range, -range),
            c + Vector3f(range, range, -range), c + Vector3f(-range, range, -range),
            c + Vector3f(-range, -range, range), c + Vector3f(range, -range, range), c + Vector3f(range, range, range),
            c + Vector3f(-range, range, range) };
        const int faces[6][4]
            = { { 0, 1, 2, 3 }, { 4, 7, 6, 5 }, { 0, 4, 5, 1 }, { 3, 2, 6, 7 }, { 0, 3, 7, 4 }, { 1, 5, 6, 2 } };
        for (int f = 0; f < 6; ++f)
        {
            for (int k = 0; k < 4; ++k)
                points[f * 4 + k] = corner[faces[f][k]];
            faceSizes[f] = 4;
        }
        faceCount = 6;
    }
    else if (light.m_Type == kLightSpot)
    {
        SpotLightBounds spot;
        CalculateSpotLightBounds(range, light.m_CotanHalfSpotAngle, light.m_LocalToWorld, spot);
        int n = 0;
        for (int k = 1; k <= 4; ++k)
            points[n++] = spot.points[k];
        faceSizes[0] = 4;
        for (int k = 0; k < 4; ++k)
        {
            points[n++] = spot.points[0];
            points[n++] = spot.points[1 + k];
            points[n++] = spot.points[1 + (k + 1) % 4];
            faceSizes[1 + k] = 3;
        }
        faceCount = 5;
    }
    else
        return false;

    const Vector3f nearPoint = cull.eyePos + cull.viewDir * cull.projectionNear;
    Plane nearPlane;
    nearPlane.SetNormalAndPosition(cull.viewDir, nearPoint);
    nearPlane.distance -= (std::fabs(Dot(nearPlane.normal, light.GetPosition())) + range) * 1e-4f;
    MinMaxAABB box;
    CalcHullBounds(points, faceSizes, faceCount, nearPlane, cull.cameraWorldToClip, box);
    rect = Rectf((box.m_Min.x + 1.0f) * 0.5f, (box.m_Min.y + 1.0f) * 0.5f, (box.m_Max.x - box.m_Min.x) * 0.5f,
        (box.m_Max.y - box.m_Min.y) * 0.5f);
    return box.m_Max.x > box.m_Min.x || box.m_Max.y > box.m_Min.y;
}

ActiveLight SetupActiveLocalLight(const ShadowCullData& cull, const LocalLightCandidate& candidate, bool onScreen)
{
    const SharedLightData& light = *candidate.light;
    ActiveLight record = MakeActiveLight(light);
    record.visibleOnScreen = onScreen ? 1 : 0;
    record.isOffscreen = onScreen ? 0 : 1;
    record.screenRect = onScreen ? candidate.screenRect : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    record.fade = candidate.fade;
    record.boundingSphere = candidate.sphere;

    const Vector3f center(candidate.sphere.x, candidate.sphere.y, candidate.sphere.z);
    const float radius = candidate.sphere.w;
    const float eyeDistance = -Dot(cull.viewDir, cull.eyePos);
    auto depth = [&](const Vector3f& p) { return Dot(cull.viewDir, p) + eyeDistance; };
    const float nearLimit = cull.projectionNear * 1.001f;
    const float farLimit = cull.projectionFar * 0.999f;
    float minDepth;
    if (light.m_Type == kLightSpot)
    {
        SpotLightBounds spot;
        CalculateSpotLightBounds(light.m_Range, light.m_CotanHalfSpotAngle, light.m_LocalToWorld, spot);
        minDepth = std::numeric_limits<float>::infinity();
        float maxDepth = -std::numeric_limits<float>::infinity();
        MinMaxAABB box;
        for (const Vector3f& p : spot.points)
        {
            minDepth = std::min(minDepth, depth(p));
            maxDepth = std::max(maxDepth, depth(p));
            box.Encapsulate(p);
        }
        record.intersectsNear = minDepth <= nearLimit ? 1 : 0;
        minDepth = std::max(minDepth, depth(center) - radius);
        record.intersectsFar = farLimit <= maxDepth ? 1 : 0;
        if (cull.projectionFar < minDepth)
        {
            record.visibleOnScreen = 0;
            record.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        }
        record.boundingBox = AABB(box);
    }
    else
    {
        minDepth = depth(center) - radius;
        record.intersectsNear = depth(center) - 1.27f * radius <= nearLimit ? 1 : 0;
        record.intersectsFar = farLimit <= depth(center) + 1.27f * radius ? 1 : 0;
        record.boundingBox = AABB(center, Vector3f(radius, radius, radius));
    }

    const bool shadowsPossible = cull.projectionNear < cull.shadowDistance;
    record.insideShadowRange = shadowsPossible && minDepth < cull.shadowDistance ? 1 : 0;
    if (record.insideShadowRange && cull.useSphereCulling)
    {
        const float reach = radius + cull.shadowCullRadius;
        if (reach * reach < SqrMagnitude(center - cull.shadowCullCenter))
            record.insideShadowRange = 0;
        else if (!IsObjectWithinShadowRange(cull, record.boundingBox))
            record.insideShadowRange = 0;
    }
    if (record.lightmapModeForRender == kLightmapModeMixed && !record.insideShadowRange)
    {
        record.visibleOnScreen = 0;
        record.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return record;
}

void AddActiveLocalLights(
    const ShadowCullData& cull, dynamic_array<LocalLightCandidate>& candidates, ActiveLights& active)
{
    const int types[2] = { kLightSpot, kLightPoint };
    int* onScreenCounts[2] = { &active.numOnscreenSpotLights, &active.numOnscreenPointLights };
    int* offScreenCounts[2] = { &active.numOffscreenSpotLights, &active.numOffscreenPointLights };
    // Visible lights whose rectangle could not be found are drawn as off-screen lights.
    for (LocalLightCandidate& candidate : candidates)
    {
        if (candidate.visible && !candidate.screenValid)
        {
            candidate.visible = false;
            candidate.movedOffScreen = true;
            candidate.fade = 1.0f;
        }
    }
    for (int t = 0; t < 2; ++t)
    {
        const size_t before = active.lights.size();
        for (const LocalLightCandidate& candidate : candidates)
        {
            if (!candidate.visible || candidate.light->m_Type != types[t])
                continue;
            if (candidate.screenRect.width <= 1e-5f || candidate.screenRect.height <= 1e-5f)
                continue;
            active.lights.push_back(SetupActiveLocalLight(cull, candidate, true));
        }
        *onScreenCounts[t] = static_cast<int>(active.lights.size() - before);
    }
    for (int t = 0; t < 2; ++t)
    {
        const size_t before = active.lights.size();
        for (int moved = 0; moved < 2; ++moved)
        {
            for (const LocalLightCandidate& candidate : candidates)
            {
                if (candidate.visible || candidate.fade < 0.0f || candidate.light->m_Type != types[t]
                    || candidate.movedOffScreen != (moved == 1))
                    continue;
                active.lights.push_back(SetupActiveLocalLight(cull, candidate, false));
            }
        }
        *offScreenCounts[t] = static_cast<int>(active.lights.size() - before);
    }
}
// A light keeps its type from frame to frame: it is reported when first met with it.
void ReportUnsupportedLightTypeOnce(const SharedLightData& light)
{
    if (light.m_UnsupportedTypeReported && light.m_ReportedUnsupportedType == light.m_Type)
        return;
    light.m_UnsupportedTypeReported = true;
    light.m_ReportedUnsupportedType = light.m_Type;
    DebugStringToFile("Unsupported light type", 0, __FILE__, __LINE__, kLogModeScriptingError, light.m_InstanceID);
}
} // namespace

void CullLights(
    const SceneCullingParameters& cullingParameters, const ShadowCullData& shadowCullData, ActiveLights& activeLights)
{
    activeLights.Release();
    const LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr || manager->GetLights().empty())
        return;

    dynamic_array<const SharedLightData*> directional(kMemTempAlloc);
    dynamic_array<LocalLightCandidate> local(kMemTempAlloc);
    activeLights.lights.reserve(manager->GetLights().size());
    for (const LightListElement* entry : manager->GetLights())
    {
        const SharedLightData& light = entry->GetLightData();
        if (!IsLightActiveForCulling(light, cullingParameters.cullingMask))
            continue;
        if (light.m_Type != kLightDirectional && light.m_Type != kLightSpot && light.m_Type != kLightPoint)
        {
            ReportUnsupportedLightTypeOnce(light);
            continue;
        }
        if (light.m_UnsupportedTypeReported)
            light.m_UnsupportedTypeReported = false;
        if (light.m_Type == kLightDirectional)
        {
            directional.push_back(&light);
            continue;
        }
        const Vector3f position = light.GetPosition();
        const float radius = light.m_Type == kLightPoint ? light.m_Range : light.m_Range * light.m_InvCosHalfSpotAngle;
        LocalLightCandidate candidate = { &light, Vector4f(position.x, position.y, position.z, radius),
            light.m_Shadows.m_Type != kShadowNone, false, false, false, Rectf(0.0f, 0.0f, 0.0f, 0.0f), -1.0f };
        local.push_back(candidate);
        activeLights.localLightSpheres.push_back(candidate.sphere);
    }
    AddDirectionalLights(directional, activeLights);

    for (LocalLightCandidate& candidate : local)
    {
        const float distance = PointDistanceToFrustum(
            candidate.sphere, cullingParameters.cullingPlanes, cullingParameters.cullingPlaneCount);
        const float radius = candidate.sphere.w;
        if (radius > distance)
        {
            candidate.visible = true;
            candidate.fade = 1.0f;
            candidate.screenValid = CalculateLightScreenBounds(shadowCullData, *candidate.light, candidate.screenRect);
        }
        else if (distance < 2.0f * radius)
            candidate.fade = 1.0f - (distance - radius) / radius;
        // A negative fade marks a dropped light.
    }
    AddActiveLocalLights(shadowCullData, local, activeLights);
    for (int i = 0; i < static_cast<int>(activeLights.lights.size()); ++i)
        activeLights.lights[i].lightIndex = i;
}

bool IsObjectWithinShadowRange(const ShadowCullData& shadowCullData, const AABB& bounds)
{
    if (!shadowCullData.useSphereCulling)
        return IntersectAABBPlaneBounds(bounds, &shadowCullData.shadowCullPlanes[5], 1);
    if (SqrMagnitude(bounds.GetCenter() - shadowCullData.shadowCullCenter) < shadowCullData.shadowCullSquareRadius)
        return true;
    return IntersectAABBSphere(bounds, Sphere(shadowCullData.shadowCullCenter, shadowCullData.shadowCullRadius));
}
