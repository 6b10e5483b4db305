#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include "Runtime/Camera/Batching/BatchRenderer.h"
#include "Runtime/Camera/Batching/PassSelection.h"
#include "Runtime/Camera/Batching/PerObjectCaches.h"
#include "Runtime/Camera/Batching/PerObjectSetup.h"
#include "Runtime/Camera/Batching/RenderLoopStats.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/QSortMT.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/Shader.h"

#include <cmath>
#include <cstring>

namespace
{
const uint16_t kLightmapNoneButBakedIndex = 0xFFFE;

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
    bool valid = false;

    bool SameAs(const PassStateKey& other) const
    {
        return valid && other.valid && material == other.material && shader == other.shader
            && customPropertiesHash == other.customPropertiesHash && subShaderIndex == other.subShaderIndex
            && oddNegativeScale == other.oddNegativeScale && receivesShadows == other.receivesShadows
            && lightmapIndices == other.lightmapIndices && LODFadesShareState(lodFade, other.lodFade)
            && pass == other.pass;
    }
};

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
    , m_LastChannels(nullptr)
    , m_SortJobCount(0)
{
}

void ForwardShaderRenderLoop::BuildPassRecords(bool opaque)
{
    (void)opaque;
    const CullResults* cull = m_Context.cullResults;
    const bool vertexLitPath = cull != nullptr && cull->sceneCullParameters.renderingPath == kRenderingPathVertexLit;
    const bool rgbmLightmaps = false;
    const int renderOptions = GetCurrentRenderOptions();
    m_Passes.reserve(m_Objects.size());
    for (size_t objectIndex = 0; objectIndex < m_Objects.size(); ++objectIndex)
    {
        RenderObjectData& object = m_Objects[objectIndex];
        const bool lightmapped = object.lightmapIndices[0] < kLightmapNoneButBakedIndex;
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
        // Without the lighting layer no object is lit by an additive light.
        const bool hasAddLights = false;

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

void ForwardShaderRenderLoop::PerformRendering(
    JobFence& sortFence, bool disableDynamicBatching, bool clearFirst, bool opaque, ShaderPassContext& passContext)
{
    Camera& camera = *m_Context.camera;
    GfxDevice& device = GetGfxDevice();
    SetupLightmaps(passContext);
    device.SetViewMatrix(m_Context.worldToCamera);
    if (clearFirst)
        camera.ClearNoSkybox(false, passContext);
    else
        device.IgnoreNextUnresolveOnCurrentRenderTarget();
    ExecuteCameraCommandBuffers(camera, opaque ? kCameraEventPreOpaque : kCameraEventPreTransparent, passContext);

    SyncFence(sortFence);
    RenderLoopStats stats;
    BatchRenderer batch(stats);
    LightmapSTCache lightmapST(batch, stats);
    SHConstantCache ambient(batch, stats);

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
                    nextRenderable->second->RenderRenderable(camera);
                    ++nextRenderable;
                }
            }
            highestQueue = object.queue;
        }

        PassStateKey key;
        key.material = object.material;
        key.shader = object.shader;
        key.customPropertiesHash = CustomPropertiesHash(renderer);
        key.subShaderIndex = object.subShaderIndex;
        key.oddNegativeScale = object.oddNegativeScale != 0;
        key.lightmapIndices = object.LightmapIndicesWord();
        key.lodFade = node.lodFade;
        key.pass = record.pass;
        key.valid = true;
        const bool noBatch = object.staticBatchIndex == 0 && (disableDynamicBatching || record.IsMultiPass());
        const int lightMode = record.LightMode();
        const bool unchanged = lightMode != RavidoDev::kPassForwardAdd && key.SameAs(previous);
        if (unchanged)
        {
            if (noBatch || ShaderDisablesBatching(object.shader, node.lodFade))
                batch.Flush();
        }
        else
        {
            batch.Flush();
            previous = key;
            SetupLODFade(device, passContext, node.lodFade);
            SetupOddNegativeScale(device, key.oddNegativeScale);
        }

        lightmapST.Apply(renderer, object.staticBatchIndex);
        ambient.Apply(ambient.GetZero());

        const ChannelAssigns* channels = nullptr;
        if (unchanged)
            channels = m_LastChannels;
        else
        {
            LightmapIndices indices;
            indices.staticIndex = object.lightmapIndices[0];
            indices.realtimeIndex = object.lightmapIndices[1];
            if (lightMode >= RavidoDev::kPassVertex && lightMode <= RavidoDev::kPassVertexLMRGBM)
                device.SetWorldMatrix(Matrix4x4f::identity);
            SetupObjectLightmaps(indices, passContext);
            channels
                = object.material->SetPassFast(record.pass, passContext, object.shader, object.subShaderIndex, true);
            m_LastChannels = channels;
        }
        if (channels != nullptr)
            batch.Add(renderer, node.transform, object.subsetIndex, channels);
    }
    batch.Flush();
    if (renderables != nullptr && !m_Context.renderImmediateObjects)
    {
        while (nextRenderable != renderables->end() && nextRenderable->first < m_Context.endQueue)
        {
            nextRenderable->second->RenderRenderable(camera);
            ++nextRenderable;
        }
    }
    device.SetViewMatrix(m_Context.worldToCamera);
    ExecuteCameraCommandBuffers(camera, opaque ? kCameraEventPostOpaque : kCameraEventPostTransparent, passContext);
}

void DoForwardShaderRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects, bool opaque,
    bool disableDynamicBatching, bool clearFirst, int renderFlags, ShaderPassContext& passContext)
{
    (void)renderFlags;
    ForwardShaderRenderLoop loop(context, objects);
    loop.BuildPassRecords(opaque);
    JobFence sortFence;
    loop.SortPassRecords(opaque, CalculateOpaqueFrontToBack(context.camera->GetOpaqueSortMode()), sortFence);
    loop.PerformRendering(sortFence, disableDynamicBatching, clearFirst, opaque, passContext);
}
