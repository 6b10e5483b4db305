#include "Runtime/Camera/Scene/RenderNodeQueue.h"

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Interfaces/ITerrainManager.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <cstring>

namespace
{
BatchConvertRenderersFunction s_BatchConverters[kRendererTypeCount] = {};
FindProbeFromAnchorFunction s_FindProbeFromAnchor = nullptr;

size_t RoundUpToNodeDataAlignment(size_t bytes)
{
    const size_t alignment = RenderNodeQueue::kExtraDataAlignment;
    return (bytes + alignment - 1) & ~(alignment - 1);
}

// Probes are sampled at the anchor: the anchor's own reflection probe when it has one, else the
// node's bounds move to the anchor (onto a terrain's bounds when the anchor is a terrain's).
void ApplyProbeAnchor(RenderNodeQueue::Node& node, const BaseRenderer& renderer)
{
    node.anchorProbeIndex = -1;
    node.anchorProbeImportance = -1;
    Velto::Transform* anchor = renderer.GetProbeAnchor().Resolve();
    if (anchor == nullptr)
        return;
    int probeIndex = -1;
    int importance = -1;
    if (s_FindProbeFromAnchor != nullptr && s_FindProbeFromAnchor(*anchor, probeIndex, importance) && probeIndex != -1)
    {
        node.anchorProbeIndex = probeIndex;
        node.anchorProbeImportance = importance;
        return;
    }
    Velto::GameObject* gameObject = anchor->GetGameObjectPtr();
    ITerrainManager* terrains = GetITerrainManager();
    Velto::Component* terrain = gameObject != nullptr && terrains != nullptr
        ? gameObject->QueryComponentImplementation(kClassIDTerrain)
        : nullptr;
    if (terrain != nullptr)
    {
        node.worldAABB = terrains->GetWorldAABB(terrain);
        return;
    }
    node.worldAABB.m_Center = anchor->GetPosition();
}
} // namespace

RenderNodeQueue::RenderNodeQueue()
    : m_Nodes(kMemTempJobAlloc)
    , m_ExtraData(nullptr)
    , m_ExtraDataSize(0)
    , m_ExtraDataCapacity(0)
{
}

RenderNodeQueue::~RenderNodeQueue()
{
    Cleanup();
}

int RenderNodeQueue::AddNode()
{
    const int index = static_cast<int>(m_Nodes.size());
    if (m_Nodes.size() == m_Nodes.capacity())
        m_Nodes.reserve(m_Nodes.capacity() == 0 ? 1 : m_Nodes.capacity() * 2);
    m_Nodes.resize_uninitialized(m_Nodes.size() + 1);
    std::memset(&m_Nodes[index], 0, sizeof(Node));
    return index;
}

int RenderNodeQueue::ReserveAdditionalData(unsigned bytes)
{
    const size_t offset = m_ExtraDataSize;
    const size_t size = offset + RoundUpToNodeDataAlignment(bytes);
    if (size > m_ExtraDataCapacity)
    {
        size_t capacity = m_ExtraDataCapacity * 2;
        if (capacity < size)
            capacity = size;
        m_ExtraData = static_cast<uint8_t*>(
            VELTO_REALLOC_ALIGNED(kMemTempJobAlloc, m_ExtraData, capacity, kExtraDataAlignment));
        m_ExtraDataCapacity = capacity;
    }
    m_ExtraDataSize = size;
    return static_cast<int>(offset);
}

void RenderNodeQueue::Cleanup()
{
    for (int index = 0; index < GetNodeCount(); ++index)
    {
        Node& node = m_Nodes[index];
        if (node.cleanupCallback != nullptr)
            node.cleanupCallback(*this, index);
        if (node.customProperties != nullptr)
            node.customProperties->Release();
        node.customProperties = nullptr;
        RenderNodeMaterial* materials = GetMaterials(node);
        for (int slot = 0; slot < node.materialCount; ++slot)
        {
            if (materials[slot].sharedMaterialData != nullptr)
                materials[slot].sharedMaterialData->Release();
            materials[slot].sharedMaterialData = nullptr;
        }
        node.materialCount = 0;
    }
    m_Nodes.clear();
    if (m_ExtraData != nullptr)
        VELTO_FREE(kMemTempJobAlloc, m_ExtraData);
    m_ExtraData = nullptr;
    m_ExtraDataSize = 0;
    m_ExtraDataCapacity = 0;
}

int BaseRenderer::FlattenToRenderQueue(
    RenderNodeQueue& queue, BaseRenderer& renderer, int sourceList, int sourceIndex, int overrideTagId)
{
    const int index = queue.AddNode();
    const TransformInfo& info = renderer.GetTransformInfo();
    const int materialCount = renderer.GetMaterialCount();
    {
        RenderNodeQueue::Node& node = queue.GetNode(index);
        node.sourceList = sourceList;
        node.sourceIndex = sourceIndex;
        node.worldMatrix = info.worldMatrix;
        node.transformType = info.transformType;
        node.worldAABB = info.worldAABB;
        node.materialCount = materialCount;
        node.customPropertiesHash = renderer.m_CustomProperties != nullptr ? renderer.m_CustomProperties->GetHash() : 0;
        node.lightmapST[0] = renderer.m_LightmapST[0];
        node.lightmapST[1] = renderer.m_LightmapST[1];
        node.lightmapIndices[0] = renderer.m_LightmapIndex[0];
        node.lightmapIndices[1] = renderer.m_LightmapIndex[1];
        node.reflectionProbeUsage = renderer.m_ReflectionProbeUsage;
        node.rendererType = renderer.m_RendererType;
        node.renderer = &renderer;
        node.isRenderable = 0;
        ApplyProbeAnchor(node, renderer);
        node.flags = static_cast<uint8_t>((renderer.AllowsBatching() ? RenderNodeQueue::kNodeAllowsBatching : 0)
            | (renderer.m_CastShadows == kShadowCastingTwoSided ? RenderNodeQueue::kNodeTwoSidedShadows : 0)
            | (renderer.m_ReceiveShadows ? RenderNodeQueue::kNodeReceiveShadows : 0));
        node.rendererDataOffset = -1;
    }
    // The reservations may move the extra data, never the node array: offsets first, fill after.
    const int materialsOffset = queue.ReserveAdditionalData(sizeof(RenderNodeMaterial) * materialCount);
    const int subsetsOffset = queue.ReserveAdditionalData(sizeof(int32_t) * materialCount);
    RenderNodeQueue::Node& node = queue.GetNode(index);
    node.materialsOffset = materialsOffset;
    node.subsetIndicesOffset = subsetsOffset;
    RenderNodeMaterial* materials = queue.GetMaterials(node);
    int32_t* subsets = queue.GetSubsetIndices(node);
    for (int slot = 0; slot < materialCount; ++slot)
    {
        Velto::Material* material = dynamic_pptr_cast<Velto::Material>(renderer.GetMaterial(slot));
        Velto::Material* drawn = material != nullptr ? material : Velto::Material::GetDefault();
        materials[slot].sharedMaterialData = drawn != nullptr ? drawn->AcquireSharedMaterialData() : nullptr;
        materials[slot].overrideTag = material != nullptr ? material->GetOverrideTag(overrideTagId) : -1;
        subsets[slot] = renderer.GetSubsetIndex(slot);
    }
    node.drawCallback = nullptr;
    node.renderMultipleCallback = nullptr;
    node.cleanupCallback = nullptr;
    node.customProperties = renderer.m_CustomProperties;
    if (node.customProperties != nullptr)
    {
        node.customProperties->AddRef();
        node.customPropertiesHash = node.customProperties->GetHash();
    }
    return index;
}

void BatchConvertRenderers(RenderNodeQueue& queue, RendererType type, unsigned begin, unsigned end,
    BaseRenderer** renderers, int* sourceLists, int* sourceIndices, int* overrideTags)
{
    if (static_cast<int>(type) < static_cast<int>(kRendererTypeCount) && s_BatchConverters[type] != nullptr)
    {
        s_BatchConverters[type](queue, begin, end, renderers, sourceLists, sourceIndices, overrideTags);
        return;
    }
    for (unsigned index = begin; index < end; ++index)
    {
        renderers[index]->AddAsRenderNode(queue, sourceLists != nullptr ? sourceLists[index] : -1,
            sourceIndices != nullptr ? sourceIndices[index] : -1, overrideTags != nullptr ? overrideTags[index] : -1);
    }
}

void SetBatchConvertRenderersFunction(RendererType type, BatchConvertRenderersFunction function)
{
    if (static_cast<int>(type) < static_cast<int>(kRendererTypeCount))
        s_BatchConverters[type] = function;
}

void SetFindProbeFromAnchorFunction(FindProbeFromAnchorFunction function)
{
    s_FindProbeFromAnchor = function;
}
