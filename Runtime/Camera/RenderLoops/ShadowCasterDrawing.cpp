#include "Runtime/Camera/RenderLoops/ShadowCasterDrawing.h"

#include "Runtime/Camera/Batching/BatchRenderer.h"
#include "Runtime/Camera/Batching/BuiltinInstanceParams.h"
#include "Runtime/Camera/Batching/PerObjectSetup.h"
#include "Runtime/Camera/Batching/RenderLoopStats.h"
#include "Runtime/Camera/RenderLoops/QSortMT.h"
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/RendererType.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Camera/Shadows/ShadowMapRendering.h"
#include "Runtime/Camera/Shadows/ShadowReceivers.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <algorithm>
#include <functional>

namespace
{
// One part to draw: the high word groups by two-sidedness and material state, the low one by
// mesh and then depth. Materials of equal state still differ in their values, so the material
// itself is a key between the two.
struct CompactCasterSortData
{
    uint32_t keyLow;
    uint32_t keyHigh;
    const SharedMaterialData* material;
    int casterIndex;
    int partIndex;
};

struct CompactShadowCasterKeySorter
{
    bool operator()(const CompactCasterSortData& a, const CompactCasterSortData& b) const
    {
        if (a.keyHigh != b.keyHigh)
            return a.keyHigh < b.keyHigh;
        if (a.material != b.material)
            return std::less<const SharedMaterialData*>()(a.material, b.material);
        if (a.keyLow != b.keyLow)
            return a.keyLow < b.keyLow;
        return a.partIndex < b.partIndex;
    }
};

uint32_t CasterDepthBits(const Matrix4x4f& worldToClip, const Vector3f& center)
{
    float z = 0.0f, w = 0.0f;
    for (int column = 0; column < 3; ++column)
    {
        z += worldToClip.Get(2, column) * center[column];
        w += worldToClip.Get(3, column) * center[column];
    }
    z += worldToClip.Get(2, 3);
    w += worldToClip.Get(3, 3);
    const float depth = std::min(std::max(w != 0.0f ? z / w : 0.0f, 0.0f), 1.0f);
    return static_cast<uint32_t>(depth * 16383.0f) & 0x3FFFu;
}
// Particles, trails and lines are flat sheets facing the camera: pushed along their normal they
// would drift off their own shadows, so their pass is set up without the normal bias.
bool CastsWithoutNormalBias(int rendererType)
{
    return rendererType >= kRendererLegacyParticle && rendererType <= kRendererParticleSystem;
}

// A renderer moved between the map's preparation and its drawing (its transform is dirty again)
// casts from where it is now: its transform is brought up to date and the node takes it over.
void RefreshMovedCaster(RenderNodeQueue::Node& node)
{
    if (node.renderer == nullptr || !node.renderer->IsTransformDirty())
        return;
    const TransformInfo& info = node.renderer->GetTransformInfo();
    node.worldMatrix = info.worldMatrix;
    node.transformType = info.transformType;
    node.worldAABB = info.worldAABB;
}

const ChannelAssigns* ApplyCasterPass(RavidoDev::Pass& pass, const ShadowCasterPartData& part,
    const RenderNodeQueue::Node& node, ShaderPassContext& context)
{
    const SharedMaterialData& material = *static_cast<const SharedMaterialData*>(part.sharedMaterialData);
    if (!CastsWithoutNormalBias(node.rendererType))
        return ApplyRenderNodePass(pass, material, part.shader, part.subShaderIndex, context);
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const Vector4f bias = values.GetVectorParam(kInstanceVecLightShadowBias);
    values.SetVectorParam(kInstanceVecLightShadowBias, Vector4f(bias.x, bias.y, 0.0f, bias.w));
    const ChannelAssigns* channels = ApplyRenderNodePass(pass, material, part.shader, part.subShaderIndex, context);
    values.SetVectorParam(kInstanceVecLightShadowBias, bias);
    return channels;
}
} // namespace

void DrawShadowCastersOfCascade(const ShadowMapJobHeader& header, int cascade, ShaderPassContext& context)
{
    const RenderNodeQueue& queue = header.renderNodes;
    dynamic_array<CompactCasterSortData> keys(kMemTempAlloc);
    const uint32_t cascadeBit = 1u << cascade;
    for (size_t casterIndex = 0; casterIndex < header.casters.size(); ++casterIndex)
    {
        const ShadowCasterData& caster = header.casters[casterIndex];
        if ((caster.visibleCascades & cascadeBit) == 0 || caster.nodeIndex < 0
            || caster.nodeIndex >= queue.GetNodeCount())
            continue;
        const RenderNodeQueue::Node& node = queue.GetNode(caster.nodeIndex);
        const uint32_t depth = CasterDepthBits(header.shadowCullData.cullingWorldToClip, caster.worldAABB->GetCenter());
        const uint32_t twoSided = (node.flags & RenderNodeQueue::kNodeTwoSidedShadows) != 0 ? 0x80000000u : 0u;
        for (int partIndex = caster.partsStart; partIndex < caster.partsEnd; ++partIndex)
        {
            const ShadowCasterPartData& part = header.casterParts[partIndex];
            const SharedMaterialData* material = static_cast<const SharedMaterialData*>(part.sharedMaterialData);
            CompactCasterSortData& key = keys.push_back();
            key.keyLow = (static_cast<uint32_t>(node.meshID) & 0xFFFFu) << 16 | depth;
            key.keyHigh = twoSided | (material->stateKey & 0x7FFFFFFFu);
            key.material = material;
            key.casterIndex = static_cast<int>(casterIndex);
            key.partIndex = partIndex;
        }
    }
    if (keys.empty())
        return;
    JobFence sorted;
    qsort_internal::_QSortMT(keys.begin(), keys.end(), CompactShadowCasterKeySorter(), sorted);
    SyncFence(sorted);

    GfxDevice& device = GetGfxDevice();
    device.GetFrameStats().AddShadowCasters(static_cast<int>(keys.size()));
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const CullMode savedCull = device.GetForcedCullMode();
    // A slope-scaled push away from the light on top of the casters' own bias.
    device.SetGlobalDepthBias(1.0f, 1.0f);
    SetupLODFade(device, context, 0.0f);
    RenderLoopStats stats;
    {
        BatchRenderer batch(stats, &queue);
        const CompactCasterSortData* previous = nullptr;
        const ChannelAssigns* channels = nullptr;
        CullMode cull = savedCull;
        for (const CompactCasterSortData& key : keys)
        {
            const ShadowCasterData& caster = header.casters[key.casterIndex];
            const ShadowCasterPartData& part = header.casterParts[key.partIndex];
            // The header's own copy of the nodes, drawn by one thread at a time.
            RenderNodeQueue::Node& node = const_cast<RenderNodeQueue&>(queue).GetNode(caster.nodeIndex);
            RefreshMovedCaster(node);
            const ShadowCasterData* previousCaster
                = previous != nullptr ? &header.casters[previous->casterIndex] : nullptr;
            const bool changed = previous == nullptr || previous->keyHigh != key.keyHigh
                || previous->material != key.material
                || queue.GetNode(previousCaster->nodeIndex).customPropertiesHash != node.customPropertiesHash
                || !LodFadeEqual(previousCaster->lodFade, caster.lodFade);
            if (changed)
            {
                batch.Flush();
                SetupLODFade(device, context, caster.lodFade);
                const CullMode wanted = (key.keyHigh & 0x80000000u) != 0 ? kCullOff : savedCull;
                if (wanted != cull)
                {
                    device.SetForceCullMode(wanted);
                    cull = wanted;
                }
                channels = nullptr;
                const RavidoDev::IntShader* runtime
                    = part.shader != nullptr ? part.shader->GetRuntimeShader() : nullptr;
                if (runtime != nullptr && part.subShaderIndex < runtime->GetSubShaderCount())
                {
                    const RavidoDev::SubShader& subShader = runtime->GetSubShader(part.subShaderIndex);
                    const int passIndex = subShader.GetShadowCasterPassIndex();
                    if (passIndex >= 0)
                        channels = ApplyCasterPass(*subShader.GetPass(passIndex), part, node, context);
                }
            }
            else
            {
                const RavidoDev::IntShader* runtime = part.shader->GetRuntimeShader();
                const int mode = runtime != nullptr ? runtime->GetDisableBatchingMode() : 0;
                if (mode == RavidoDev::IntShader::kDisableBatchingAlways
                    || (mode == RavidoDev::IntShader::kDisableBatchingWhenLODFading && caster.lodFade != 0.0f))
                    batch.Flush();
            }
            previous = &key;
            if (channels != nullptr)
                batch.Add(static_cast<unsigned>(caster.nodeIndex), part.subMeshIndex, channels);
        }
        batch.Flush();
        if (cull != savedCull)
            device.SetForceCullMode(savedCull);
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetGlobalDepthBias(0.0f, 0.0f);
}

void InstallShadowCasterDrawing()
{
    SetShadowCasterDrawFunction(&DrawShadowCastersOfCascade);
}

void UninstallShadowCasterDrawing()
{
    SetShadowCasterDrawFunction(nullptr);
}
