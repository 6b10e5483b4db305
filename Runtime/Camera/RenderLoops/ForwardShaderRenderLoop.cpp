#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include "Runtime/Camera/Batching/BatchRenderer.h"
#include "Runtime/Camera/Batching/PassSelection.h"
#include "Runtime/Camera/Batching/PerObjectCaches.h"
#include "Runtime/Camera/Batching/PerObjectSetup.h"
#include "Runtime/Camera/Batching/RenderLoopStats.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/QSortMT.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowQuality.h"
#include "Runtime/Camera/Shadows/ShadowReceivers.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/Records/ActiveLights.h"
#include "Runtime/Lighting/Records/ForwardLightsBlock.h"
#include "Runtime/Lighting/Records/LightingServices.h"
#include "Runtime/Lighting/Records/ReflectionSample.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const uint16_t kLightmapNoneButBakedIndex = 0xFFFE;
const uint32_t kForwardNoLightsOffset = 0xFFFFFFFFu;
// What one object's lights take in the buffer, reserved up front.
const size_t kForwardLightsBytesPerObject = 140;

int ObjectInstanceID(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// The keys both orders share after their own: lightmaps, static batch (larger first), shader,
// material and pass; true with order set when they differ.
bool CompareDrawState(const RenderObjectData& a, const RenderObjectData& b, const RenderPassData& passA,
    const RenderPassData& passB, int& order)
{
    if (a.LightmapIndicesWord() != b.LightmapIndicesWord())
        order = a.LightmapIndicesWord() < b.LightmapIndicesWord() ? -1 : 1;
    else if (a.staticBatchIndex != b.staticBatchIndex)
        order = a.staticBatchIndex > b.staticBatchIndex ? -1 : 1;
    else if (a.shader != b.shader)
        order = ObjectInstanceID(a.shader) < ObjectInstanceID(b.shader) ? -1 : 1;
    else if (a.material != b.material)
        order = ObjectInstanceID(a.material) < ObjectInstanceID(b.material) ? -1 : 1;
    else if (passA.PassIndex() != passB.PassIndex())
        order = passA.PassIndex() < passB.PassIndex() ? -1 : 1;
    else
        return false;
    return true;
}

bool ShaderDisablesBatching(const Shader* shader, float fade)
{
    const RavidoDev::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return false;
    const int mode = runtime->GetDisableBatchingMode();
    return mode == RavidoDev::IntShader::kDisableBatchingAlways
        || (mode == RavidoDev::IntShader::kDisableBatchingWhenLODFading && fade != 0.0f);
}

// What decides whether a pass may reuse the previous pass's set-up.
struct PassStateKey
{
    const Velto::Material* material = nullptr;
    const Shader* shader = nullptr;
    uint32_t customPropertiesHash = 0;
    int subShaderIndex = -1;
    bool oddNegativeScale = false;
    bool receivesShadows = false;
    uint32_t lightmapIndices = 0;
    float lodFade = 0.0f;
    const RavidoDev::Pass* pass = nullptr;
    const ForwardLightsBlock* lights = nullptr;
    bool valid = false;

    bool SameAs(const PassStateKey& other) const
    {
        return valid && other.valid && material == other.material && shader == other.shader
            && customPropertiesHash == other.customPropertiesHash && subShaderIndex == other.subShaderIndex
            && oddNegativeScale == other.oddNegativeScale && receivesShadows == other.receivesShadows
            && lightmapIndices == other.lightmapIndices && LODFadesShareState(lodFade, other.lodFade)
            && pass == other.pass && SameLights(lights, other.lights);
    }

    static bool SameLights(const ForwardLightsBlock* a, const ForwardLightsBlock* b)
    {
        if (a == b)
            return true;
        if (a == nullptr || b == nullptr)
            return false;
        if (a->mainLight != b->mainLight || a->addLightCount != b->addLightCount
            || a->vertexLightCount != b->vertexLightCount)
            return false;
        if (std::fabs(a->lastAddLightFade - b->lastAddLightFade) > 1e-6f
            || std::fabs(a->lastVertexLightFade - b->lastVertexLightFade) > 1e-6f)
            return false;
        return std::equal(a->GetLights(), a->GetLights() + a->GetLightCount(), b->GetLights());
    }
};

bool LightCastsShadows(const ActiveLight* light)
{
    return light != nullptr && light->light != nullptr && light->light->m_Shadows.m_Type != kShadowNone;
}

int ShadowFadeCenterSlot()
{
    static const int s_Slot = []()
    {
        InitializeBuiltinShaderParamNames();
        int slot = -1;
        IsVectorBuiltinParam("velto_ShadowFadeCenterAndType", &slot);
        return slot;
    }();
    return s_Slot;
}

// An additive light's pixels on the render target; the scissor keeps its pass to them.
void SetAdditiveLightScissor(const Rectf& screenRect, const Rectf& viewport, GfxDevice& device)
{
    const Rectf pixels(viewport.x + screenRect.x * viewport.width, viewport.y + screenRect.y * viewport.height,
        screenRect.width * viewport.width, screenRect.height * viewport.height);
    RectT<int> rect = RectfToRectInt(pixels);
    ApplyViewportOffsetIfNeeded(device, rect);
    device.SetScissorRect(rect);
}

void RestoreScissor(bool wasEnabled, const RectT<int>& previous, GfxDevice& device)
{
    if (wasEnabled)
        device.SetScissorRect(previous);
    else
        device.DisableScissor();
}

// A map this list rendered goes back to the pool; the pool is looked for only when there is one.
void ReleaseShadowMapTextures(ForwardShadowMap& map)
{
    if (map.releaseTexture && map.texture != nullptr)
    {
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->ReleaseTempBuffer(map.texture);
    }
    map.releaseTexture = false;
}

uint32_t CustomPropertiesHash(const BaseRenderer& renderer)
{
    // The sheet's identity stands for its contents: a renderer gets a new sheet when its
    // overrides change.
    const ShaderPropertySheet* sheet = renderer.GetCustomProperties();
    return sheet != nullptr ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sheet) >> 4) : 0;
}
} // namespace

bool PassMatchesLightingPath(int lightMode, bool lightmapped, bool rgbmLightmaps, bool vertexLit, bool hasAddLights)
{
    if (vertexLit)
    {
        switch (lightMode)
        {
        case RavidoDev::kPassAlways:
            return true;
        case RavidoDev::kPassVertex:
            return !lightmapped;
        case RavidoDev::kPassVertexLM:
            return lightmapped && !rgbmLightmaps;
        case RavidoDev::kPassVertexLMRGBM:
            return lightmapped && rgbmLightmaps;
        default:
            return false;
        }
    }
    switch (lightMode)
    {
    case RavidoDev::kPassAlways:
    case RavidoDev::kPassForwardBase:
        return true;
    case RavidoDev::kPassForwardAdd:
        return hasAddLights;
    default:
        return false;
    }
}

bool CalculateOpaqueFrontToBack(int opaqueSortMode)
{
    // No device of this player reports that front-to-back order is wasted on it.
    return opaqueSortMode == 1 || opaqueSortMode == 0;
}

template<>
bool ForwardShaderRenderLoop::RenderObjectSorter<true>::operator()(
    const RenderPassData& passA, const RenderPassData& passB) const
{
    const RenderObjectData& a = objects[passA.objectIndex];
    const RenderObjectData& b = objects[passB.objectIndex];
    if (a.layeringData != b.layeringData)
        return a.layeringData < b.layeringData;
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (passA.IsFirstPass() != passB.IsFirstPass())
        return passA.IsFirstPass();
    if (frontToBack)
    {
        uint32_t bitsA, bitsB;
        std::memcpy(&bitsA, &a.sortDistance, sizeof(bitsA));
        std::memcpy(&bitsB, &b.sortDistance, sizeof(bitsB));
        if ((bitsA >> 24) != (bitsB >> 24))
            return (bitsA >> 24) < (bitsB >> 24);
    }
    int order = 0;
    if (CompareDrawState(a, b, passA, passB, order))
        return order < 0;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    if (a.distanceSortPriority != b.distanceSortPriority)
        return static_cast<uint16_t>(a.distanceSortPriority) > static_cast<uint16_t>(b.distanceSortPriority);
    return passA.objectIndex < passB.objectIndex;
}

template<>
bool ForwardShaderRenderLoop::RenderObjectSorter<false>::operator()(
    const RenderPassData& passA, const RenderPassData& passB) const
{
    const RenderObjectData& a = objects[passA.objectIndex];
    const RenderObjectData& b = objects[passB.objectIndex];
    if (a.layeringData != b.layeringData)
        return a.layeringData < b.layeringData;
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance < b.sortDistance;
    if (a.distanceSortPriority != b.distanceSortPriority)
        return static_cast<uint16_t>(a.distanceSortPriority) < static_cast<uint16_t>(b.distanceSortPriority);
    if (a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex;
    if (passA.IsFirstPass() != passB.IsFirstPass())
        return passA.IsFirstPass();
    int order = 0;
    if (CompareDrawState(a, b, passA, passB, order))
        return order < 0;
    return passA.objectIndex < passB.objectIndex;
}

ForwardShaderRenderLoop::ForwardShaderRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects)
    : m_Context(context)
    , m_Objects(objects)
    , m_Passes(kMemTempAlloc)
    , m_LightsOffsets(kMemTempAlloc)
    , m_LightsBuffer(kMemTempAlloc)
    , m_OtherShadowMaps(kMemTempAlloc)
    , m_MainShadowLight(nullptr)
    , m_ShadowDistance(0.0f)
    , m_ShadowFadeDistance(0.0f)
    , m_LastChannels(nullptr)
    , m_SortJobCount(0)
{
}

ForwardShaderRenderLoop::~ForwardShaderRenderLoop()
{
    CleanupShadowJobHeaders();
}

const ForwardLightsBlock* ForwardShaderRenderLoop::GetLightsBlock(int objectIndex) const
{
    if (objectIndex < 0 || static_cast<size_t>(objectIndex) >= m_LightsOffsets.size())
        return nullptr;
    const uint32_t offset = m_LightsOffsets[objectIndex];
    if (offset == kForwardNoLightsOffset)
        return nullptr;
    return reinterpret_cast<const ForwardLightsBlock*>(m_LightsBuffer.data() + offset);
}

void ForwardShaderRenderLoop::BuildPassRecords(bool opaque)
{
    const CullResults* cull = m_Context.cullResults;
    LightingServices* services = GetLightingServices();
    const bool vertexLitPath = cull != nullptr && cull->sceneCullParameters.renderingPath == kRenderingPathVertexLit;
    const QualitySettings* quality = GetQualitySettingsPtr();
    m_ShadowDistance = quality != nullptr && !vertexLitPath ? quality->GetShadowDistanceForRendering() : 0.0f;
    // The shadow distance is all that the later stages read of a list with nothing in it (the list
    // of a camera that sees only its GUI): the lights, probes and options are for objects.
    if (m_Objects.empty())
        return;

    const bool rgbmLightmaps = false;
    const int renderOptions = GetCurrentRenderOptions();
    bool doShadows = opaque && services != nullptr && cull != nullptr && m_Context.camera->CalculateCanDoShadows()
        && !cull->shadowedLights.empty();
    const BuildSettings* build = GetBuildSettingsPtr();
    bool doLocalShadows = doShadows && build != nullptr && build->hasLocalLightShadows;
    FindForwardLightsParams lightsParams;
    uint8_t probeFlags = 0;
    lightsParams.maxPixelLights = GetShadowQuality().pixelLightCount;
    if (vertexLitPath)
    {
        doShadows = false;
        doLocalShadows = false;
        lightsParams.maxPixelLights = 0;
    }
    if (services != nullptr)
    {
        lightsParams.ambientSH = services->GetAmbientProbe();
        bool tetrahedraAvailable = false;
        bool probesBaked = false;
        services->GetLightProbeAvailability(tetrahedraAvailable, probesBaked);
        probeFlags = (tetrahedraAvailable ? FindForwardLightsParams::kProbeTetrahedraAvailable : 0)
            | (probesBaked ? FindForwardLightsParams::kProbesBaked : 0);
    }
    else
        lightsParams.ambientSH.SetZero();

    m_Passes.reserve(m_Objects.size());
    m_LightsOffsets.resize_uninitialized(0);
    m_LightsOffsets.reserve(m_Objects.size());
    m_LightsBuffer.resize_uninitialized(0);
    if (services != nullptr)
        m_LightsBuffer.reserve(m_Objects.size() * kForwardLightsBytesPerObject);
    for (size_t objectIndex = 0; objectIndex < m_Objects.size(); ++objectIndex)
    {
        RenderObjectData& object = m_Objects[objectIndex];
        m_LightsOffsets.push_back(kForwardNoLightsOffset);
        const bool lightmapped = object.lightmapIndices[0] < kLightmapNoneButBakedIndex;
        lightsParams.flags = probeFlags | (lightmapped ? FindForwardLightsParams::kLightmappedObject : 0);
        const RavidoDev::IntShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
            continue;
        bool vertexLit = false;
        if (object.subShaderIndex == -1)
        {
            int chosen = runtime->GetSubShaderIndexForPath(RavidoDev::kRenderPathForward);
            if (vertexLitPath || chosen == -1)
            {
                chosen = runtime->GetSubShaderIndexForPath(
                    lightmapped ? RavidoDev::kRenderPathVertexLitLightmapped : RavidoDev::kRenderPathVertexLit);
                vertexLit = true;
            }
            if (chosen == -1)
                continue;
            object.subShaderIndex = static_cast<int16_t>(chosen);
        }
        if (object.subShaderIndex < 0 || object.subShaderIndex >= runtime->GetSubShaderCount())
            continue;
        const RavidoDev::SubShader& subShader = runtime->GetSubShader(object.subShaderIndex);
        if (vertexLit)
            lightsParams.flags |= FindForwardLightsParams::kVertexLightsOnly;
        else if (!subShader.HasForwardAddPass())
            lightsParams.flags |= FindForwardLightsParams::kNoAddPass;

        // Without the lighting layer no light reaches any object.
        bool hasAddLights = false;
        const VisibleNode& node = *object.visibleNode;
        if (services != nullptr && cull != nullptr)
        {
            const CulledLight* lights = nullptr;
            int lightCount = 0;
            const size_t nodeIndex = static_cast<size_t>(&node - cull->nodes.data());
            if (nodeIndex < cull->nodes.size() && nodeIndex + 1 < cull->perObjectLightOffsets.size())
            {
                const uint32_t begin = cull->perObjectLightOffsets[nodeIndex];
                const uint32_t end = cull->perObjectLightOffsets[nodeIndex + 1];
                if (begin < end && end <= cull->perObjectLights.size())
                {
                    lights = cull->perObjectLights.data() + begin;
                    lightCount = static_cast<int>(end - begin);
                }
            }
            const uint32_t offset = static_cast<uint32_t>(m_LightsBuffer.size());
            services->FindForwardLightsForObject(
                m_LightsBuffer, lights, lightCount, cull->activeLights, node, lightsParams);
            if (m_LightsBuffer.size() > offset)
            {
                m_LightsOffsets.back() = offset;
                const ForwardLightsBlock& block
                    = *reinterpret_cast<const ForwardLightsBlock*>(m_LightsBuffer.data() + offset);
                hasAddLights = block.addLightCount != 0;
                const BaseRenderer& renderer = *node.renderer;
                if (doShadows && renderer.GetReceiveShadows()
                    && services->IsObjectWithinShadowRange(cull->shadowCullData, node.transform.worldAABB))
                {
                    if (LightCastsShadows(block.mainLight))
                    {
                        if (m_MainShadowMap.light == nullptr)
                        {
                            m_MainShadowMap.light = block.mainLight;
                            m_MainShadowMap.receiverBounds = MinMaxAABB(node.transform.worldAABB);
                        }
                        else if (m_MainShadowMap.light == block.mainLight)
                            m_MainShadowMap.receiverBounds.Encapsulate(node.transform.worldAABB);
                        else
                            AddForwardShadowReceiver(node.transform.worldAABB, *block.mainLight,
                                m_Context.worldToCamera, m_OtherShadowMaps, m_ShadowDistance);
                    }
                    if (doLocalShadows && subShader.SupportsFullForwardShadows())
                    {
                        for (int j = 0; j < block.addLightCount; ++j)
                        {
                            const ActiveLight* light = block.GetLights()[j];
                            if (LightCastsShadows(light) && light->shadows && light != m_MainShadowMap.light)
                                AddForwardShadowReceiver(node.transform.worldAABB, *light, m_Context.worldToCamera,
                                    m_OtherShadowMaps, m_ShadowDistance);
                        }
                    }
                }
            }
        }

        int usable = 0;
        for (int k = 0; k < subShader.GetPassCount() && usable < 2; ++k)
        {
            const RavidoDev::Pass* pass = subShader.GetPass(k);
            const int required = pass->GetRequiredRenderOptions();
            if ((renderOptions & required) == required
                && PassMatchesLightingPath(pass->GetLightMode(), lightmapped, rgbmLightmaps, vertexLit, hasAddLights))
                ++usable;
        }
        const uint32_t multiPass = usable >= 2 ? static_cast<uint32_t>(RenderPassData::kMultiPassBit) : 0u;
        bool first = true;
        for (int k = 0; k < subShader.GetPassCount(); ++k)
        {
            RavidoDev::Pass* pass = subShader.GetPass(k);
            const int required = pass->GetRequiredRenderOptions();
            if ((renderOptions & required) != required
                || !PassMatchesLightingPath(pass->GetLightMode(), lightmapped, rgbmLightmaps, vertexLit, hasAddLights))
                continue;
            RenderPassData& record = m_Passes.push_back();
            record.pass = pass;
            record.objectIndex = static_cast<int32_t>(objectIndex);
            record.data = static_cast<uint32_t>(k & RenderPassData::kPassIndexMask)
                | static_cast<uint32_t>(pass->GetLightMode() & 0xFF) << RenderPassData::kLightModeShift | multiPass
                | (first ? static_cast<uint32_t>(RenderPassData::kFirstPassBit) : 0u);
            first = false;
        }
    }
}

const ActiveLight* ForwardShaderRenderLoop::PrepareShadowMaps()
{
    m_MainShadowLight = nullptr;
    const CullResults* cull = m_Context.cullResults;
    if (cull == nullptr)
        return nullptr;
    if (m_MainShadowMap.light != nullptr && PrepareForwardShadowMap(m_MainShadowMap, *cull, m_Context.shadowMapCache))
        m_MainShadowLight = m_MainShadowMap.light;
    for (ForwardShadowMap& map : m_OtherShadowMaps)
        PrepareForwardShadowMap(map, *cull, m_Context.shadowMapCache);
    return m_MainShadowLight;
}

void ForwardShaderRenderLoop::CleanupShadowJobHeaders()
{
    ReleaseForwardShadowMapJob(m_MainShadowMap);
    for (ForwardShadowMap& map : m_OtherShadowMaps)
        ReleaseForwardShadowMapJob(map);
}

void ForwardShaderRenderLoop::SetShadowReceiverValues(const ActiveLight& light, const ForwardShadowMap& map,
    bool screenSpaceAllowed, bool softShadows, ShaderPassContext& passContext)
{
    const SharedLightData& data = *light.light;
    SetForwardLightShadowProps(
        *m_Context.camera, data, map.texture, map.worldToShadow, m_ShadowDistance, m_ShadowFadeDistance, passContext);
    SetShadowsKeywords(passContext, data.m_Type, data.m_Shadows.m_Type, screenSpaceAllowed, softShadows);
}

void ForwardShaderRenderLoop::DrawAdditivePass(BatchRenderer& batch, const RenderPassData& record,
    const ForwardLightsBlock& block, bool receivesShadows, bool softShadows, ShaderPassContext& passContext)
{
    const RenderObjectData& object = m_Objects[record.objectIndex];
    const VisibleNode& node = *object.visibleNode;
    LightingServices* services = GetLightingServices();
    GfxDevice& device = GetGfxDevice();
    const bool scissorWasEnabled = device.IsScissorEnabled();
    const RectT<int> savedScissor = device.GetScissorRect();
    for (int j = 0; j < block.addLightCount; ++j)
    {
        const ActiveLight& light = *block.GetLights()[j];
        const SharedLightData& data = *light.light;
        const float fade = j == block.addLightCount - 1 ? block.lastAddLightFade : 1.0f;
        if (services != nullptr)
            services->SetupForwardAddLight(data, fade, passContext);
        const bool directional = data.m_Type == kLightDirectional;
        if (!directional)
            SetAdditiveLightScissor(light.screenRect, m_Context.renderRect, device);
        bool shadowed = false;
        if (receivesShadows && LightCastsShadows(&light))
        {
            const ForwardShadowMap* map = FindForwardShadowMap(&m_MainShadowMap, m_OtherShadowMaps, &light);
            if (map != nullptr && map->texture != nullptr)
            {
                SetShadowReceiverValues(light, *map, directional, softShadows, passContext);
                shadowed = true;
            }
        }
        const ChannelAssigns* channels
            = object.material->SetPassFast(record.pass, passContext, object.shader, object.subShaderIndex, true);
        if (channels != nullptr)
            batch.RenderSingle(*node.renderer, node.transform, object.subsetIndex, channels);
        if (shadowed)
            SetNoShadowsKeywords(passContext);
        if (!directional)
            RestoreScissor(scissorWasEnabled, savedScissor, device);
    }
    m_LastChannels = nullptr;
}

void ForwardShaderRenderLoop::SortPassRecords(bool opaque, bool frontToBack, JobFence& fence)
{
    m_SortJobCount = 0;
    if (opaque)
    {
        RenderObjectSorter<true> sorter { m_Objects.data(), frontToBack };
        qsort_internal::_QSortMT(m_Passes.begin(), m_Passes.end(), sorter, fence, &m_SortJobCount);
    }
    else
    {
        RenderObjectSorter<false> sorter { m_Objects.data(), frontToBack };
        qsort_internal::_QSortMT(m_Passes.begin(), m_Passes.end(), sorter, fence, &m_SortJobCount);
    }
}

void ForwardShaderRenderLoop::PerformRendering(JobFence& sortFence, bool disableDynamicBatching, bool clearFirst,
    bool opaque, ShaderPassContext& passContext, int renderFlags)
{
    Camera& camera = *m_Context.camera;
    GfxDevice& device = GetGfxDevice();
    LightingServices* services = GetLightingServices();
    const CullResults* cull = m_Context.cullResults;
    SetNoShadowsKeywords(passContext);
    const bool softShadows = GetSoftShadowsEnabled();
    const bool anyShadows = m_MainShadowLight != nullptr || !m_OtherShadowMaps.empty();

    if (cull != nullptr)
    {
        Vector4f centerAndType;
        CalculateLightShadowCenterAndType(
            camera, cull->shadowCullData, centerAndType, m_ShadowDistance, m_ShadowFadeDistance);
        device.GetBuiltinParamValues().SetVectorParam(ShadowFadeCenterSlot(), centerAndType);
    }
    ForwardShadowRange range;
    range.worldToCamera = m_Context.worldToCamera;
    range.shadowDistance = m_ShadowDistance;
    range.fadeDistance = m_ShadowFadeDistance;
    if (m_MainShadowLight != nullptr)
        RenderForwardShadowMap(m_MainShadowMap, m_Context.shadowMapCache, camera, range, softShadows, passContext);
    for (ForwardShadowMap& map : m_OtherShadowMaps)
        if (map.cacheEntry != nullptr || map.jobHeader != nullptr)
            RenderForwardShadowMap(map, m_Context.shadowMapCache, camera, range, softShadows, passContext);
    if (anyShadows)
    {
        // The maps drew with the lights' targets and matrices.
        camera.SetupRender(passContext, renderFlags | 2);
        SetNoShadowsKeywords(passContext);
    }

    SetupLightmaps(passContext, m_Context.lightmapDecodeHints);
    device.SetViewMatrix(m_Context.worldToCamera);
    if (clearFirst)
        camera.ClearNoSkybox(false, passContext);
    else
        device.IgnoreNextUnresolveOnCurrentRenderTarget();
    ExecuteCameraCommandBuffers(camera, opaque ? kCameraEventPreOpaque : kCameraEventPreTransparent, passContext);

    SyncFence(sortFence);
    RenderLoopStats stats;
    BatchRenderer batch(stats);
    // The caches start the device from no lightmap, ambient or reflection; with no pass to draw
    // (a camera seeing only its GUI) nothing would hand their collected properties over.
    batch.SetCollectsProperties(!m_Passes.empty());
    LightmapSTCache lightmapST(batch, stats);
    SHConstantCache ambient(batch, stats);
    ReflectionProbeCache reflections(batch, stats);
    batch.SetCollectsProperties(true);
    ReflectionSample defaultReflection;
    ReflectionSample reflection;
    // Only the passes read it.
    if (services != nullptr && !m_Passes.empty())
        services->GetDefaultReflectionSample(defaultReflection);

    // Camera renderables of this list's queue range run before the first object past their queue.
    RenderManager* manager = GetRenderManagerPtr();
    const std::multimap<int, Renderable*>* renderables = manager != nullptr ? &manager->GetRenderables() : nullptr;
    std::multimap<int, Renderable*>::const_iterator nextRenderable;
    if (renderables != nullptr)
        nextRenderable = renderables->lower_bound(m_Context.firstQueue);
    int highestQueue = m_Context.firstQueue;

    PassStateKey previous;
    for (const RenderPassData& record : m_Passes)
    {
        const RenderObjectData& object = m_Objects[record.objectIndex];
        const VisibleNode& node = *object.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        if (object.queue > highestQueue)
        {
            batch.Flush();
            if (renderables != nullptr && !m_Context.renderImmediateObjects)
            {
                while (nextRenderable != renderables->end() && nextRenderable->first <= object.queue)
                {
                    nextRenderable->second->RenderRenderable(camera, cull, passContext);
                    ++nextRenderable;
                }
            }
            highestQueue = object.queue;
        }

        const ForwardLightsBlock* block = GetLightsBlock(record.objectIndex);
        const bool receivesShadows = anyShadows && renderer.GetReceiveShadows() && services != nullptr
            && cull != nullptr && services->IsObjectWithinShadowRange(cull->shadowCullData, node.transform.worldAABB);
        PassStateKey key;
        key.material = object.material;
        key.shader = object.shader;
        key.customPropertiesHash = CustomPropertiesHash(renderer);
        key.subShaderIndex = object.subShaderIndex;
        key.oddNegativeScale = object.oddNegativeScale != 0;
        key.receivesShadows = receivesShadows;
        key.lightmapIndices = object.LightmapIndicesWord();
        key.lodFade = node.lodFade;
        key.pass = record.pass;
        key.lights = block;
        key.valid = true;
        const bool noBatch = object.staticBatchIndex == 0 && (disableDynamicBatching || record.IsMultiPass());
        const int lightMode = record.LightMode();
        const bool additive = lightMode == RavidoDev::kPassForwardAdd;
        const bool unchanged = !additive && key.SameAs(previous);
        if (unchanged)
        {
            if (noBatch || ShaderDisablesBatching(object.shader, node.lodFade))
                batch.Flush();
        }
        else
        {
            batch.Flush();
            previous = additive ? PassStateKey() : key;
            SetupLODFade(device, passContext, node.lodFade);
            SetupOddNegativeScale(device, key.oddNegativeScale);
        }

        lightmapST.Apply(renderer, object.staticBatchIndex);
        ambient.Apply(lightMode == RavidoDev::kPassForwardBase && block != nullptr ? block->sh : ambient.GetZero());
        if (services != nullptr)
            services->GetReflectionSample(renderer, node.transform.worldAABB, defaultReflection, reflection);
        else
            reflection = defaultReflection;
        reflections.Apply(reflection);

        LightmapIndices indices;
        indices.staticIndex = object.lightmapIndices[0];
        indices.realtimeIndex = object.lightmapIndices[1];
        if (additive)
        {
            // Each light is its own draw: additive passes never batch.
            if (block != nullptr)
            {
                SetupObjectLightmaps(indices, passContext);
                DrawAdditivePass(batch, record, *block, receivesShadows, softShadows, passContext);
            }
            continue;
        }

        const ChannelAssigns* channels = nullptr;
        bool shadowKeywordsSet = false;
        if (unchanged)
            channels = m_LastChannels;
        else
        {
            if (lightMode == RavidoDev::kPassAlways)
            {
                if (services != nullptr)
                    services->SetupVertexLights(0, nullptr, passContext);
                SetupObjectLightmaps(indices, passContext);
            }
            else if (lightMode >= RavidoDev::kPassVertex && lightMode <= RavidoDev::kPassVertexLMRGBM)
            {
                device.SetWorldMatrix(Matrix4x4f::identity);
                SetupObjectLightmaps(indices, passContext);
                if (services != nullptr)
                    services->SetupVertexLights(block != nullptr ? block->vertexLightCount : 0,
                        block != nullptr ? block->GetLights() : nullptr, passContext);
            }
            else if (lightMode == RavidoDev::kPassForwardBase)
            {
                if (services != nullptr && block != nullptr)
                    services->SetupForwardBaseLights(*block, passContext);
                SetupObjectLightmaps(indices, passContext);
                if (receivesShadows && block != nullptr && LightCastsShadows(block->mainLight))
                {
                    const ActiveLight& light = *block->mainLight;
                    const ForwardShadowMap* map = FindForwardShadowMap(&m_MainShadowMap, m_OtherShadowMaps, &light);
                    if (map != nullptr && map->texture != nullptr)
                    {
                        const bool screenSpace
                            = &light == m_MainShadowLight || light.light->m_Type == kLightDirectional;
                        SetShadowReceiverValues(light, *map, screenSpace, softShadows, passContext);
                        shadowKeywordsSet = true;
                    }
                }
            }
            else
                SetupObjectLightmaps(indices, passContext);
            channels
                = object.material->SetPassFast(record.pass, passContext, object.shader, object.subShaderIndex, true);
            m_LastChannels = channels;
        }
        if (channels != nullptr)
            batch.Add(renderer, node.transform, object.subsetIndex, channels);
        if (shadowKeywordsSet)
        {
            // The batch keeps the set-up it was opened with; the keywords go off for the next pass.
            SetNoShadowsKeywords(passContext);
        }
    }
    batch.Flush();
    SetNoShadowsKeywords(passContext);
    if (renderables != nullptr && !m_Context.renderImmediateObjects)
    {
        while (nextRenderable != renderables->end() && nextRenderable->first < m_Context.endQueue)
        {
            nextRenderable->second->RenderRenderable(camera, cull, passContext);
            ++nextRenderable;
        }
    }
    device.SetViewMatrix(m_Context.worldToCamera);
    ExecuteCameraCommandBuffers(camera, opaque ? kCameraEventPostOpaque : kCameraEventPostTransparent, passContext);

    ReleaseShadowMapTextures(m_MainShadowMap);
    for (ForwardShadowMap& map : m_OtherShadowMaps)
        ReleaseShadowMapTextures(map);
    CleanupShadowJobHeaders();
}

void DoForwardShaderRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects, bool opaque,
    bool disableDynamicBatching, bool clearFirst, int renderFlags, ShaderPassContext& passContext)
{
    ForwardShaderRenderLoop loop(context, objects);
    loop.BuildPassRecords(opaque);
    loop.PrepareShadowMaps();
    JobFence sortFence;
    loop.SortPassRecords(opaque, CalculateOpaqueFrontToBack(context.camera->GetOpaqueSortMode()), sortFence);
    loop.PerformRendering(sortFence, disableDynamicBatching, clearFirst, opaque, passContext, renderFlags);
}
