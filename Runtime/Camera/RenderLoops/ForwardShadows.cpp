#include "Runtime/Camera/RenderLoops/ForwardShadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Shadows/ScreenSpaceShadows.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Camera/Shadows/ShadowMapPreparation.h"
#include "Runtime/Camera/Shadows/ShadowMapRendering.h"
#include "Runtime/Camera/Shadows/ShadowReceivers.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/Records/ActiveLights.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cstring>

namespace
{
enum ForwardShadowVector
{
    kForwardShadowVecPositionRange,
    kForwardShadowVecLightmapFade,
    kForwardShadowVecShadowData,
    kForwardShadowVecOffsets0,
    kForwardShadowVectorCount = kForwardShadowVecOffsets0 + 4
};

const char* const kForwardShadowVectorNames[kForwardShadowVectorCount] = { "_LightPositionRange", "velto_LightmapFade",
    "_LightShadowData", "_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3" };

struct ForwardShadowSlots
{
    int vectors[kForwardShadowVectorCount];
    int worldToShadow;

    ForwardShadowSlots()
    {
        InitializeBuiltinShaderParamNames();
        for (int i = 0; i < kForwardShadowVectorCount; ++i)
            IsVectorBuiltinParam(kForwardShadowVectorNames[i], &vectors[i]);
        IsMatrixBuiltinParam("_World2Shadow", &worldToShadow);
    }
};

const ForwardShadowSlots& ForwardShadowSlotsInstance()
{
    static const ForwardShadowSlots s_Slots;
    return s_Slots;
}
} // namespace

void AddForwardShadowReceiver(const AABB& bounds, const ActiveLight& light, const Matrix4x4f& worldToCamera,
    dynamic_array<ForwardShadowMap>& maps, float shadowDistance)
{
    for (ForwardShadowMap& map : maps)
    {
        if (map.light == &light)
        {
            map.receiverBounds.Encapsulate(bounds);
            return;
        }
    }
    const SharedLightData& data = *light.light;
    if (data.m_Type != kLightDirectional)
    {
        // Camera space looks down -z: a light sphere wholly past the shadow distance shadows nothing.
        const float depth = -worldToCamera.MultiplyPoint3(data.GetPosition()).z;
        if (shadowDistance < depth - data.m_Range)
            return;
    }
    ForwardShadowMap& map = maps.push_back();
    map = ForwardShadowMap();
    map.light = &light;
    map.receiverBounds = MinMaxAABB(bounds);
}

bool PrepareForwardShadowMap(ForwardShadowMap& map, const CullResults& cullResults, ShadowMapCache* cache)
{
    if (map.light == nullptr)
        return false;
    map.cacheEntry = cache != nullptr ? FindShadowMapInCache(cache, map.light->light->m_InstanceID) : nullptr;
    if (map.cacheEntry != nullptr)
    {
        map.texture = map.cacheEntry->shadowMap;
        map.worldToShadow = map.cacheEntry->shadowMatrices[0];
        return true;
    }
    MinMaxAABB bounds = map.receiverBounds;
    bounds.Expand(0.01f);
    map.jobHeader = PrepareShadowMaps(cullResults, *map.light, bounds);
    return map.jobHeader != nullptr;
}

void RenderForwardShadowMap(ForwardShadowMap& map, ShadowMapCache* cache, Camera& camera,
    const ForwardShadowRange& range, bool softShadows, ShaderPassContext& context)
{
    const SharedLightData& light = *map.light->light;
    SetShadowsKeywords(context, light.m_Type, light.m_Shadows.m_Type, false, softShadows);
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(range.worldToCamera);

    const bool stereo = camera.GetStereoEnabled();
    ShadowCachingData data;
    if (map.cacheEntry != nullptr)
        data = *map.cacheEntry;
    else if (map.jobHeader != nullptr)
    {
        const ShadowMapJobHeader& header = *map.jobHeader;
        // A stereo eye renders the map both eyes share, from the view and projection they were
        // culled with.
        Camera::MatrixState eyeMatrices;
        if (stereo)
        {
            camera.SaveMatrixState(eyeMatrices);
            camera.SetWorldToCameraMatrix(header.shadowCullData.stereoCombinedView);
            camera.SetProjectionMatrix(header.shadowCullData.stereoCombinedProjection);
        }
        // The device's matrices are the light's after the draw; the caller sets the camera up again.
        data.shadowMap = RenderShadowMaps(map.jobHeader, context);
        if (stereo)
            camera.RestoreMatrixState(eyeMatrices);
        data.cascadeCount = header.cascadeCount;
        std::copy(header.shadowMatrices, header.shadowMatrices + ShadowMapJobHeader::kMaxCascades, data.shadowMatrices);
        std::copy(
            header.splitDistances, header.splitDistances + ShadowMapJobHeader::kMaxCascades + 1, data.splitDistances);
        std::copy(header.splitSpheres, header.splitSpheres + ShadowMapJobHeader::kMaxCascades, data.splitSpheres);
    }
    map.texture = data.shadowMap;
    map.worldToShadow = data.shadowMatrices[0];
    map.releaseTexture = false;
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    const bool collect = graphics != nullptr && graphics->m_ShaderSettings.useScreenSpaceShadows
        && map.texture != nullptr && light.m_Type == kLightDirectional;
    if (collect && (stereo || map.cacheEntry == nullptr))
    {
        // Receivers sample the screen-space mask instead of the map; a stereo frame collects it
        // per eye and lets it go after the list, otherwise the mask is what the cache keeps.
        SetShadowsKeywords(context, kLightDirectional, light.m_Shadows.m_Type, true, softShadows);
        if (RenderTexture* mask = CollectForwardShadows(camera, light, data, range, context))
        {
            map.texture = mask;
            if (stereo)
                map.releaseTexture = true;
            else
                data.shadowMap = mask;
        }
    }
    else
        SetNoShadowsKeywords(context);
    if (map.cacheEntry == nullptr && data.shadowMap != nullptr && cache != nullptr)
    {
        StoreShadowMapInCache(cache, data, light.m_InstanceID);
        map.cacheEntry = FindShadowMapInCache(cache, light.m_InstanceID);
    }
    else if (map.cacheEntry == nullptr && map.texture != nullptr)
        map.releaseTexture = true;
}

RenderTexture* CollectForwardShadows(Camera& camera, const SharedLightData& light, const ShadowCachingData& data,
    const ForwardShadowRange& range, ShaderPassContext& context)
{
    camera.SetupRender(context, 0);
    SetForwardLightShadowProps(
        camera, light, data.shadowMap, data.shadowMatrices[0], range.shadowDistance, range.fadeDistance, context);
    SetCascadedShadowShaderParams(
        data.shadowMatrices, data.cascadeCount, data.splitDistances, data.splitSpheres, context);
    return ComputeScreenSpaceShadowMap(camera, light, data.shadowMap, light.m_Shadows.m_Type, context);
}

void SetForwardLightShadowProps(const Camera& camera, const SharedLightData& light, Texture* shadowMap,
    const Matrix4x4f& worldToShadow, float shadowDistance, float fadeDistance, ShaderPassContext& context)
{
    const ForwardShadowSlots& slots = ForwardShadowSlotsInstance();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    values.SetMatrixParam(slots.worldToShadow, worldToShadow);
    context.properties.SetTexture(RavidoDev::FastPropertyName("_ShadowMapTexture"), shadowMap);
    if (light.m_Type == kLightPoint)
    {
        const Vector3f position = light.GetPosition();
        values.SetVectorParam(slots.vectors[kForwardShadowVecPositionRange],
            Vector4f(position.x, position.y, position.z, 1.0f / light.m_Range));
    }
    Vector4f fade;
    CalculateLightShadowFade(camera, light.m_Shadows.m_Strength, shadowDistance, fadeDistance, fade);
    values.SetVectorParam(slots.vectors[kForwardShadowVecLightmapFade], fade);
    values.SetVectorParam(slots.vectors[kForwardShadowVecShadowData], fade);
    if (shadowMap == nullptr)
        return;
    const float hx = 0.5f / static_cast<float>(std::max(shadowMap->GetGLWidth(), 1));
    const float hy = 0.5f / static_cast<float>(std::max(shadowMap->GetGLHeight(), 1));
    const Vector4f offsets[4] = { Vector4f(-hx, -hy, 0.0f, 0.0f), Vector4f(hx, -hy, 0.0f, 0.0f),
        Vector4f(-hx, hy, 0.0f, 0.0f), Vector4f(hx, hy, 0.0f, 0.0f) };
    for (int i = 0; i < 4; ++i)
        values.SetVectorParam(slots.vectors[kForwardShadowVecOffsets0 + i], offsets[i]);
}

ForwardShadowMap* FindForwardShadowMap(
    ForwardShadowMap* mainMap, dynamic_array<ForwardShadowMap>& otherMaps, const ActiveLight* light)
{
    if (light == nullptr)
        return nullptr;
    if (mainMap != nullptr && mainMap->light == light)
        return mainMap;
    for (ForwardShadowMap& map : otherMaps)
        if (map.light == light)
            return &map;
    return nullptr;
}

void ReleaseForwardShadowMapJob(ForwardShadowMap& map)
{
    ReleaseShadowMapJobHeader(map.jobHeader);
    map.jobHeader = nullptr;
}
