#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"

#include "Runtime/Camera/Batching/BatchRenderer.h"
#include "Runtime/Camera/Batching/PassSelection.h"
#include "Runtime/Camera/Batching/PerObjectSetup.h"
#include "Runtime/Camera/Batching/RenderLoopStats.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/VisibleNode.h"
#include "Runtime/Camera/RenderLoops/QSortMT.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/ScopedContextKeywords.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <cmath>
#include <cstring>
#include <map>

namespace
{
const int kOpaqueQueueLast = 2500;

struct RODataReplacement
{
    uint32_t sortKey;
    int32_t nodeIndex;
    int32_t subShaderIndex;
    Shader* shader;
    int32_t materialIndex;
    float lodFade;
    uint32_t layeringData;
    int16_t distanceSortPriority;
};

struct RODataDepthPass
{
    uint32_t sortKey;
    int32_t nodeIndex;
    int32_t subShaderIndex;
    Shader* shader;
    int32_t materialIndex;
    float lodFade;
};

// Coarse state first: subshader, static batch, distance, then material bits.
uint32_t ReplacementSortKey(const Velto::Material& material, float distance, int staticBatchIndex, int subShaderIndex)
{
    uint32_t distanceBits;
    std::memcpy(&distanceBits, &distance, sizeof(distanceBits));
    const uint32_t materialBits = (static_cast<uint32_t>(material.GetInstanceID()) >> 1) & 0x1F;
    return materialBits << 4 | (distanceBits >> 22) << 9 | (static_cast<uint32_t>(staticBatchIndex) & 0xFF) << 19
        | (static_cast<uint32_t>(subShaderIndex) & 0x1F) << 27;
}

struct ROSorterReplacement
{
    bool operator()(const RODataReplacement& a, const RODataReplacement& b) const
    {
        if (a.layeringData != b.layeringData)
            return a.layeringData < b.layeringData;
        if (a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey;
        return static_cast<uint16_t>(a.distanceSortPriority) > static_cast<uint16_t>(b.distanceSortPriority);
    }
};

struct ROSorterDepthPass
{
    bool operator()(const RODataDepthPass& a, const RODataDepthPass& b) const { return a.sortKey < b.sortKey; }
};

// What both passes share: the nodes of the renderers used (one per renderer), a copy of the
// caller's context and the camera's view. Reference counted: the device may run the drawing on
// its own thread after the caller has gone on.
template<class Record>
struct ScenePass : public GfxDeviceAsyncCommand::Arg
{
    RenderNodeQueue queue;
    ShaderPassContext context;
    dynamic_array<Record> records { kMemTempJobAlloc };
    Matrix4x4f worldToCamera;
    JobFence doneFence;
    std::map<BaseRenderer*, unsigned> nodeOfRenderer;

    // The renderer's node, made on first use; -1 when the renderer has nothing to draw.
    int NodeFor(const VisibleNode& visible, int tagId)
    {
        std::map<BaseRenderer*, unsigned>::const_iterator found = nodeOfRenderer.find(visible.renderer);
        if (found != nodeOfRenderer.end())
            return static_cast<int>(found->second);
        const int index = visible.renderer->AddAsRenderNode(queue, -1, -1, tagId);
        if (index < 0)
            return -1;
        RenderNodeQueue::Node& node = queue.GetNode(index);
        node.worldMatrix = visible.transform.worldMatrix;
        node.transformType = visible.transform.transformType;
        nodeOfRenderer[visible.renderer] = static_cast<unsigned>(index);
        return index;
    }
};

typedef ScenePass<RODataReplacement> ReplacementPass;
typedef ScenePass<RODataDepthPass> DepthPass;

Matrix4x4f CurrentCameraView()
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    return camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f::identity;
}

Velto::Material* SlotMaterial(const BaseRenderer& renderer, int slot)
{
    const PPtr<Velto::Material> reference = renderer.GetMaterial(slot);
    return reference.IsNull() ? nullptr : static_cast<Velto::Material*>(reference);
}

// Keywords of the material on top of the context's while a pass is applied.
void RenderReplacementCallback(void* argument)
{
    ReplacementPass& pass = *static_cast<ReplacementPass*>(argument);
    GfxDevice& device = GetGfxDevice();
    RenderLoopStats stats;
    {
        BatchRenderer batch(stats, &pass.queue);
        device.SetViewMatrix(pass.worldToCamera);
        for (const RODataReplacement& record : pass.records)
        {
            const RenderNodeQueue::Node& node = pass.queue.GetNode(record.nodeIndex);
            const RenderNodeMaterial& slot = pass.queue.GetMaterials(node)[record.materialIndex];
            const int subset = pass.queue.GetSubsetIndices(node)[record.materialIndex];
            const RavidoDev::IntShader* runtime = record.shader->GetRuntimeShader();
            if (runtime == nullptr || slot.sharedMaterialData == nullptr
                || record.subShaderIndex >= runtime->GetSubShaderCount())
                continue;
            SetupLODFade(device, pass.context, record.lodFade);
            SetupOddNegativeScale(device, (node.transformType & kOddNegativeScaleTransform) != 0);
            const RavidoDev::SubShader& subShader = runtime->GetSubShader(record.subShaderIndex);
            for (int index = 0; index < subShader.GetPassCount(); ++index)
                if (const ChannelAssigns* channels = ApplyRenderNodePass(*subShader.GetPass(index),
                        *slot.sharedMaterialData, record.shader, record.subShaderIndex, pass.context))
                    batch.RenderSingle(static_cast<unsigned>(record.nodeIndex), subset, channels);
        }
        batch.Flush();
    }
    pass.queue.Cleanup();
}

void RenderDepthCallback(void* argument)
{
    DepthPass& pass = *static_cast<DepthPass*>(argument);
    GfxDevice& device = GetGfxDevice();
    RenderLoopStats stats;
    {
        BatchRenderer batch(stats, &pass.queue);
        device.SetViewMatrix(pass.worldToCamera);
        device.GetBuiltinParamValues().SetVectorParam(kInstanceVecLightShadowBias, Vector4f(0, 0, 0, 0));
        const RODataDepthPass* previous = nullptr;
        const SharedMaterialData* previousMaterial = nullptr;
        uint32_t previousHash = 0;
        const ChannelAssigns* channels = nullptr;
        for (const RODataDepthPass& record : pass.records)
        {
            const RenderNodeQueue::Node& node = pass.queue.GetNode(record.nodeIndex);
            const RenderNodeMaterial& slot = pass.queue.GetMaterials(node)[record.materialIndex];
            const int subset = pass.queue.GetSubsetIndices(node)[record.materialIndex];
            const RavidoDev::IntShader* runtime = record.shader->GetRuntimeShader();
            if (runtime == nullptr || slot.sharedMaterialData == nullptr)
                continue;
            const bool unchanged = previous != nullptr && previousMaterial == slot.sharedMaterialData
                && previous->shader == record.shader && previous->subShaderIndex == record.subShaderIndex
                && LODFadesShareState(previous->lodFade, record.lodFade) && previousHash == node.customPropertiesHash;
            if (!unchanged)
            {
                batch.Flush();
                SetupLODFade(device, pass.context, record.lodFade);
                SetupOddNegativeScale(device, (node.transformType & kOddNegativeScaleTransform) != 0);
                const RavidoDev::SubShader& subShader = runtime->GetSubShader(record.subShaderIndex);
                const int casterIndex = subShader.GetShadowCasterPassIndex();
                channels = casterIndex >= 0 ? ApplyRenderNodePass(*subShader.GetPass(casterIndex),
                               *slot.sharedMaterialData, record.shader, record.subShaderIndex, pass.context)
                                            : nullptr;
            }
            previous = &record;
            previousMaterial = slot.sharedMaterialData;
            previousHash = node.customPropertiesHash;
            if (channels != nullptr)
                batch.Add(static_cast<unsigned>(record.nodeIndex), subset, channels);
        }
        batch.Flush();
    }
    pass.queue.Cleanup();
}

template<class Pass, class Sorter>
void SortAndDraw(Pass* pass, const Sorter& sorter, void (*callback)(void*), ShaderPassContext& context)
{
    pass->context.CopyFrom(context);
    qsort_internal::_QSortMT(pass->records.begin(), pass->records.end(), sorter, pass->doneFence);
    GfxDevice& device = GetGfxDevice();
    device.ExecuteAsync(callback, pass, pass->doneFence);
    device.ReleaseAsyncCommandHeader(pass);
}
} // namespace

void RenderSceneShaderReplacement(
    const dynamic_array<VisibleNode>& nodes, Shader* replacement, const std::string& tag, ShaderPassContext& context)
{
    ShaderReplaceData data;
    data.replacementShader = replacement;
    data.replacementTagID = tag.empty() ? -1 : shadertag::GetShaderTagID(tag);
    RenderSceneShaderReplacement(nodes, data, context);
}

void RenderSceneShaderReplacement(
    const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data, ShaderPassContext& context)
{
    if (data.replacementShader == nullptr)
        return;
    ReplacementPass* pass = VELTO_NEW(ReplacementPass, kMemTempJobAlloc)();
    pass->worldToCamera = CurrentCameraView();
    pass->records.reserve(nodes.size() / 4 + 1);
    for (const VisibleNode& visible : nodes)
    {
        BaseRenderer& renderer = *visible.renderer;
        const float z = pass->worldToCamera.MultiplyPoint3(visible.transform.worldAABB.GetCenter()).z;
        for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        {
            Velto::Material* material = SlotMaterial(renderer, slot);
            int tagValue = -1;
            if (material == nullptr)
                material = Velto::Material::GetDefault();
            else
                tagValue = material->GetOverrideTag(data.replacementTagID);
            if (material == nullptr)
                continue;
            const int subShaderIndex = CalculateSubShaderIndexToUse(
                material->GetShader(), data.replacementShader, data.replacementTagID, tagValue);
            if (subShaderIndex < 0)
                continue;
            const int nodeIndex = pass->NodeFor(visible, data.replacementTagID);
            if (nodeIndex < 0)
                continue;
            RODataReplacement& record = pass->records.push_back();
            record.sortKey = ReplacementSortKey(*material, z, renderer.GetStaticBatchIndex(), subShaderIndex);
            record.nodeIndex = nodeIndex;
            record.subShaderIndex = subShaderIndex;
            record.shader = data.replacementShader;
            record.materialIndex = slot;
            record.lodFade = visible.lodFade;
            record.layeringData = renderer.GetSortingKey();
            record.distanceSortPriority = static_cast<int16_t>(renderer.GetDistanceSortPriority());
        }
    }
    SortAndDraw(pass, ROSorterReplacement(), &RenderReplacementCallback, context);
}

void RenderSceneDepthPass(
    const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data, ShaderPassContext& context)
{
    DepthPass* pass = VELTO_NEW(DepthPass, kMemTempJobAlloc)();
    pass->worldToCamera = CurrentCameraView();
    pass->records.reserve(nodes.size() / 2 + 1);
    for (const VisibleNode& visible : nodes)
    {
        BaseRenderer& renderer = *visible.renderer;
        if (renderer.GetShadowCastingMode() == kShadowCastingShadowsOnly)
            continue;
        const float z = pass->worldToCamera.MultiplyPoint3(visible.transform.worldAABB.GetCenter()).z;
        for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        {
            Velto::Material* material = SlotMaterial(renderer, slot);
            if (material == nullptr || material->GetActualRenderQueue() > kOpaqueQueueLast)
                continue;
            Shader* shader = data.replacementShader != nullptr ? data.replacementShader : material->GetShader();
            const int subShaderIndex = CalculateSubShaderIndexToUse(material->GetShader(), data.replacementShader,
                data.replacementTagID, material->GetOverrideTag(data.replacementTagID));
            const RavidoDev::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
            if (subShaderIndex < 0 || runtime == nullptr || subShaderIndex >= runtime->GetSubShaderCount()
                || runtime->GetSubShader(subShaderIndex).GetShadowCasterPassIndex() < 0)
                continue;
            const int nodeIndex = pass->NodeFor(visible, data.replacementTagID);
            if (nodeIndex < 0)
                continue;
            RODataDepthPass& record = pass->records.push_back();
            record.sortKey = ReplacementSortKey(*material, z, renderer.GetStaticBatchIndex(), subShaderIndex);
            record.nodeIndex = nodeIndex;
            record.subShaderIndex = subShaderIndex;
            record.shader = shader;
            record.materialIndex = slot;
            record.lodFade = visible.lodFade;
        }
    }
    SortAndDraw(pass, ROSorterDepthPass(), &RenderDepthCallback, context);
}

const ChannelAssigns* ApplyRenderNodePass(RavidoDev::Pass& pass, const SharedMaterialData& material, Shader* shader,
    int subShaderIndex, ShaderPassContext& context)
{
    ScopedContextKeywords keywords(context, material.keywords);
    return pass.ApplyPass(material.stateKey, &material.properties, context, shader, subShaderIndex);
}
