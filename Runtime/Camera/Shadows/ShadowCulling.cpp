#include "Runtime/Camera/Shadows/ShadowCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Camera/Shadows/ShadowCasterRecords.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Camera/Shadows/ShadowQuality.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Meshes/Geometry/FrustumPoints.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Meshes/Geometry/PlaneIntersection.h"
#include "Runtime/Meshes/Geometry/Sphere.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
enum
{
    kShadowPlaneLeft = 0,
    kShadowPlaneRight = 1,
    kShadowPlaneBottom = 2,
    kShadowPlaneTop = 3,
    kShadowPlaneNear = 4,
    kShadowPlaneFar = 5
};

const Vector3f kShadowClipNormals[6] = { Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f),
    Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, -1.0f), Vector3f(0.0f, 0.0f, 1.0f) };
// The side planes in ring order: each pair of neighbours shares an edge.
const int kShadowPlaneRing[4] = { kShadowPlaneLeft, kShadowPlaneBottom, kShadowPlaneRight, kShadowPlaneTop };

// A clip-space point of the frustum moved into the slice [nearFraction, farFraction] and taken to
// world space; clip depth -1 takes the near fraction, +1 the far one.
struct ShadowSliceMapping
{
    bool orthographic;
    const Matrix4x4f* clipToWorld;
    Vector3f eye;
    float nearFraction;
    float farFraction;

    Vector3f ToWorld(const Vector3f& clip) const
    {
        const float fraction = clip.z < 0.0f ? nearFraction : farFraction;
        Vector3f world;
        if (orthographic)
        {
            const Vector3f moved(clip.x, clip.y, (clip.z + 1.0f) * fraction - 1.0f);
            clipToWorld->PerspectiveMultiplyPoint3(moved, world);
            return world;
        }
        clipToWorld->PerspectiveMultiplyPoint3(clip, world);
        return eye + (world - eye) * fraction;
    }
};

void AppendCasterPlane(ShadowCasterCull& out, const Plane& plane)
{
    if (out.count < ShadowCasterCull::kMaxPlanes)
        out.planes[out.count++] = plane;
}

// The plane through the edge shared by frustum planes a and b that keeps the slice on its positive side.
void AppendEdgePlane(const ShadowSliceMapping& mapping, int a, int b, int third, int lightType,
    const Vector3f& lightVector, const Vector3f& sliceCenter, ShadowCasterCull& out)
{
    const Vector3f edge = kShadowClipNormals[a] + kShadowClipNormals[b];
    const Vector3f p0 = mapping.ToWorld(edge - kShadowClipNormals[third]);
    const Vector3f p1 = mapping.ToWorld(edge + kShadowClipNormals[third]);
    Plane plane;
    if (lightType == kLightDirectional)
    {
        const Vector3f normal = Cross(Normalize(p1 - p0), lightVector);
        const float length = Magnitude(normal);
        if (length < 0.001f)
            return;
        plane.SetNormalAndPosition(normal / length, p0);
    }
    else
    {
        const Vector3f normal = Cross(p1 - p0, lightVector - p0);
        const float length = Magnitude(normal);
        if (length < 1e-12f)
            return;
        plane.SetNormalAndPosition(normal / length, p0);
    }
    if (Dot(plane.normal, sliceCenter) + plane.distance < 0.0f)
    {
        plane.normal = -plane.normal;
        plane.distance = -plane.distance;
    }
    AppendCasterPlane(out, plane);
}

int GetShadowProjection()
{
    return GetShadowQuality().shadowProjection;
}

// Whether a renderer that passed the node's fast test and meets the light's volume casts for it.
bool CasterPassesLightTest(
    const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters, bool dropLightmapped)
{
    if (node.renderer->GetShadowCastingMode() == kShadowCastingOff)
        return false;
    if (dropLightmapped && (node.renderer->GetLightmapIndexRaw(kStaticLightmap) & ~1u) != 0xFFFEu)
        return false;
    return IsNodeVisibleSlow(node, bounds, parameters);
}

void CullCastersOfLight(const ActiveLight& light, ShadowedLight& shadowed)
{
    const SceneCullingParameters& parameters = shadowed.cullingParameters;
    const bool dropLightmapped = light.lightmapModeForRender == kLightmapModeMixed && parameters.isForwardPath;
    const Sphere reach(
        Vector3f(light.boundingSphere.x, light.boundingSphere.y, light.boundingSphere.z), light.boundingSphere.w);
    CreateCullingOutput(parameters.renderers, shadowed.cullingOutput);
    for (int list = 0; list < kVisibleListCount; ++list)
    {
        const RendererCullData& data = parameters.renderers[list];
        IndexList& visible = shadowed.cullingOutput.visible[list];
        visible.size = 0;
        const int count = MaskMeetsListLayers(data, parameters.cullingMask) ? data.count : 0;
        for (int i = 0; i < count; ++i)
        {
            // The layer and node checks first: a camera whose mask leaves out most of the scene
            // rejects those renderers without testing their boxes against the light's planes.
            const SceneNode& node = data.nodes[i];
            if (!IsNodeVisibleFast(node, parameters))
                continue;
            const AABB& bounds = data.bounds[i];
            if (!IntersectAABBPlaneBounds(bounds, parameters.cullingPlanes, parameters.cullingPlaneCount))
                continue;
            if (!CasterPassesLightTest(node, bounds, parameters, dropLightmapped))
                continue;
            if (light.lightType == kLightPoint && !IntersectAABBSphere(bounds, reach))
                continue;
            if (light.lightType == kLightSpot && !IntersectAABBAABB(bounds, light.boundingBox))
                continue;
            visible.indices[visible.size++] = i;
        }
    }
}
} // namespace

void SetupShadowCullData(
    const Camera& camera, const Vector3f& eyePosition, const SceneCullingParameters* parameters, ShadowCullData& out)
{
    out = ShadowCullData();
    out.camera = &camera;
    const Rectf rect = camera.GetCameraRect(true);
    out.viewWidth = rect.width;
    out.viewHeight = rect.height;
    out.shadowDistance = camera.CalculateShadowDistance();
    out.eyePos = eyePosition;
    const Vector3f forward = -camera.GetCameraToWorldMatrix().GetAxisZ();
    out.viewDir = Magnitude(forward) > 1e-5f ? Normalize(forward) : Vector3f(0.0f, 0.0f, 0.0f);
    out.projectionNear = camera.GetProjectionNear();
    out.projectionFar = camera.GetProjectionFar();
    out.farPlaneScale = out.projectionFar > 0.0f ? out.shadowDistance / out.projectionFar : 0.0f;

    out.cameraWorldToClip = camera.GetWorldToClipMatrix();
    out.stereoCombinedView = camera.GetWorldToCameraMatrix();
    out.stereoCombinedProjection = camera.GetProjectionMatrix();
    out.cullingWorldToClip = out.cameraWorldToClip;
    out.clipToWorld = camera.GetClipToWorldMatrix();
    Vector3f corners[8];
    GetFrustumPoints(out.clipToWorld, corners);
    bool plainPerspective = !camera.GetOrthographic() && out.projectionNear > 0.0f;
    for (int i = 0; i < 4 && plainPerspective; ++i)
    {
        const Vector3f extrapolated
            = eyePosition + (corners[i] - eyePosition) * (out.projectionFar / out.projectionNear);
        if (SqrMagnitude(extrapolated - corners[i + 4]) > 0.01f * SqrMagnitude(corners[i + 4] - corners[i]))
            plainPerspective = false;
    }
    if (!plainPerspective)
    {
        out.cullingWorldToClip = camera.GetImplicitProjectionMatrix(camera.GetNear());
        out.cullingWorldToClip *= camera.GetWorldToCameraMatrix();
        Matrix4x4f::Invert_Full(out.cullingWorldToClip, out.clipToWorld);
    }

    camera.CalculateFrustumPlanes(
        out.shadowCullPlanes, out.cullingWorldToClip, out.shadowDistance, out.baseFarDistance, false);
    std::copy(out.shadowCullPlanes, out.shadowCullPlanes + 6, out.cameraCullPlanes);
    out.cameraCullPlanes[kShadowPlaneFar].distance = out.baseFarDistance + camera.GetFar();

    if (GetShadowProjection() == kShadowProjectionStableFit)
    {
        const float offset = CalculateShadowSphereOffset(camera, camera.GetFov());
        out.shadowCullCenter = camera.GetPosition() + out.viewDir * (offset * out.shadowDistance);
        out.shadowCullRadius = out.shadowDistance * (1.0f - offset);
        out.useSphereCulling = 1;
    }
    out.shadowCullSquareRadius = out.shadowCullRadius * out.shadowCullRadius;

    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + ShadowCullData::kLayerCount,
        out.layerCullDistances);
    out.layerCullSpherical = camera.GetLayerCullSpherical() ? 1 : 0;
    out.sceneCullParameters = parameters;
}

void CalculateShadowCasterCull(bool orthographic, const Plane* planes, const Matrix4x4f& clipToWorld,
    const Vector3f& eyePosition, float nearFraction, float farFraction, int lightType, const Vector3f& lightVector,
    ShadowCasterCull& out, const bool* skipPlanes)
{
    out.count = 0;
    bool facing[6];
    bool valid[6];
    const bool directional = lightType == kLightDirectional;
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = planes[i];
        valid[i] = true;
        if (directional)
            facing[i] = Dot(plane.normal, lightVector) < 0.0f;
        else
        {
            const float g = Dot(plane.normal, lightVector) + plane.distance;
            facing[i] = false;
            if (g > -0.01f)
            {
                facing[i] = true;
                // A light on the plane sees its edges edge-on: they outline nothing.
                if (g < 0.01f)
                    valid[i] = false;
            }
            if (g < 0.0f)
                plane.distance -= g;
        }
        if (facing[i] && (skipPlanes == nullptr || !skipPlanes[i]))
            AppendCasterPlane(out, plane);
    }

    const ShadowSliceMapping mapping = { orthographic, &clipToWorld, eyePosition, nearFraction, farFraction };
    const Vector3f sliceCenter
        = (mapping.ToWorld(Vector3f(0.0f, 0.0f, -1.0f)) + mapping.ToWorld(Vector3f(0.0f, 0.0f, 1.0f))) * 0.5f;
    auto skipped = [&](int plane) { return skipPlanes != nullptr && skipPlanes[plane]; };
    for (int k = 0; k < 4; ++k)
    {
        const int a = kShadowPlaneRing[k];
        const int b = kShadowPlaneRing[(k + 1) % 4];
        if (!skipped(a) && facing[a] != facing[b] && valid[a] && valid[b])
            AppendEdgePlane(mapping, a, b, kShadowPlaneFar, lightType, lightVector, sliceCenter, out);
    }
    const int caps[2] = { kShadowPlaneNear, kShadowPlaneFar };
    for (int cap : caps)
    {
        if (skipped(cap))
            continue;
        for (int k = 0; k < 4; ++k)
        {
            const int side = kShadowPlaneRing[k];
            if (facing[cap] != facing[side] && valid[cap] && valid[side])
                AppendEdgePlane(
                    mapping, cap, side, kShadowPlaneRing[(k + 1) % 4], lightType, lightVector, sliceCenter, out);
        }
    }
}

float CalculateShadowSphereOffset(const Camera& camera, float fieldOfView)
{
    if (camera.GetOrthographic())
        return 0.4f;
    return 0.4f * std::min(std::max(1.0f - fieldOfView / 180.0f, 0.0f), 1.0f);
}

void CalculateLightShadowFade(
    const Camera& camera, float shadowStrength, float shadowDistance, float fadeDistance, Vector4f& out)
{
    if (fadeDistance > 0.0f)
    {
        const float band = 0.2f * shadowDistance;
        out = Vector4f(
            1.0f - shadowStrength, camera.GetFar() / shadowDistance, 1.0f / band, -(fadeDistance - band) / band);
    }
    else
        out = Vector4f(1.0f - shadowStrength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
}

void CalculateLightShadowCenterAndType(const Camera& camera, const ShadowCullData& cullData, Vector4f& centerAndType,
    float& shadowDistance, float& fadeDistance)
{
    const Vector3f position = camera.GetPosition();
    centerAndType = Vector4f(position.x, position.y, position.z, 0.0f);
    shadowDistance = fadeDistance = cullData.shadowDistance;
    if (cullData.useSphereCulling)
    {
        const Vector3f& c = cullData.shadowCullCenter;
        centerAndType = Vector4f(c.x, c.y, c.z, 1.0f);
        fadeDistance = cullData.shadowCullRadius;
    }
}

void CullShadowCasters(CullResults& results)
{
    results.ReleaseShadowedLights();
    const SceneCullingParameters& camera = results.sceneCullParameters;
    // The vertex-lit path draws no shadows.
    if (camera.renderingPath == 0)
        return;
    const ShadowCullData& cull = results.shadowCullData;
    for (int i = 0; i < static_cast<int>(results.activeLights.lights.size()); ++i)
    {
        ActiveLight& light = results.activeLights.lights[i];
        light.shadowedLightIndex = -1;
        if (!light.shadows || !light.insideShadowRange || light.isOffscreen)
            continue;
        ShadowedLight& shadowed = results.AddShadowedLight();
        shadowed.lightIndex = i;
        light.shadowedLightIndex = static_cast<int>(results.shadowedLights.size()) - 1;

        shadowed.cullingParameters = camera;
        SceneCullingParameters& parameters = shadowed.cullingParameters;
        const SharedLightData& data = *light.light;
        const Vector3f lightVector = light.lightType == kLightDirectional ? data.GetDirection() : data.GetPosition();
        ShadowCasterCull volume;
        CalculateShadowCasterCull(cull.camera != nullptr && cull.camera->GetOrthographic(), cull.shadowCullPlanes,
            cull.clipToWorld, cull.eyePos, 1.0f, cull.farPlaneScale, light.lightType, lightVector, volume, nullptr);
        parameters.worldToClipMatrix = cull.cameraWorldToClip;
        parameters.position = cull.eyePos;
        if (cull.camera != nullptr)
            cull.camera->CalculateCustomCullingParameters(parameters, volume.planes, volume.count);
        SetCullingPlanes(parameters, volume.planes, volume.count);
        parameters.cullingMask = camera.cullingMask & data.m_CullingMask;
        if (light.lightType == kLightDirectional)
            parameters.lightDir = -data.GetDirection();
        CullCastersOfLight(light, shadowed);
    }
}

void CullDirectionalCascades(std::vector<ShadowCasterData>& casters, const ShadowCascadeInfo* cascades,
    int cascadeCount, const Matrix4x4f& lightMatrix, const Vector3f& lightDirection, const ShadowCullData& cullData)
{
    const bool stableFit = GetShadowProjection() == kShadowProjectionStableFit;
    if (!stableFit && cascadeCount == 1)
        return;
    const Vector3f axisX(lightMatrix.Get(0, 0), lightMatrix.Get(1, 0), lightMatrix.Get(2, 0));
    const Vector3f axisY(lightMatrix.Get(0, 1), lightMatrix.Get(1, 1), lightMatrix.Get(2, 1));
    const unsigned allCascades = (1u << cascadeCount) - 1u;
    for (ShadowCasterData& caster : casters)
        caster.visibleCascades = allCascades;
    for (int k = 0; k < cascadeCount; ++k)
    {
        const ShadowCascadeInfo& cascade = cascades[k];
        if (!cascade.enabled)
            continue;
        ShadowCasterCull volume;
        if (cascadeCount > 1)
        {
            Plane planes[6];
            std::copy(cullData.shadowCullPlanes, cullData.shadowCullPlanes + 6, planes);
            planes[kShadowPlaneNear].distance -= cascade.splitNear - cullData.projectionNear;
            planes[kShadowPlaneFar].distance += cascade.splitFar - cullData.shadowDistance;
            const bool skip[6] = { true, true, true, true, k == 0, k == cascadeCount - 1 };
            CalculateShadowCasterCull(false, planes, cullData.clipToWorld, cullData.eyePos,
                cascade.splitNear / cullData.projectionNear, cascade.splitFar / cullData.projectionFar,
                kLightDirectional, lightDirection, volume, skip);
        }
        const Vector2f center(Dot(cascade.outerSphereCenter, axisX), Dot(cascade.outerSphereCenter, axisY));
        for (ShadowCasterData& caster : casters)
        {
            const AABB& box = *caster.worldAABB;
            bool outside = false;
            if (stableFit)
            {
                const Vector2f boxCenter(Dot(box.GetCenter(), axisX), Dot(box.GetCenter(), axisY));
                const float reach = Magnitude(box.GetExtent()) + cascade.outerSphereRadius;
                const Vector2f d = boxCenter - center;
                outside = d.x * d.x + d.y * d.y > reach * reach;
            }
            if (!outside && cascadeCount > 1)
                outside = !IntersectAABBPlaneBounds(box, volume.planes, volume.count);
            if (outside)
                caster.visibleCascades &= ~(1u << k);
        }
    }
}
