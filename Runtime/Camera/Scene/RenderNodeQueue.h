#pragma once

#include "Runtime/Camera/Scene/RendererType.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstddef>
#include <cstdint>

class BaseRenderer;
class ChannelAssigns;
class RenderNodeQueue;
class ShaderPropertySheet;
class SharedMaterialData;
struct RenderMultipleMeshData;
namespace Velto
{
class Transform;
} // namespace Velto

// One material slot of a node in the queue's extra data: the shared material data (one
// reference held until the queue's clean-up) and the override tag value, -1 for none.
struct RenderNodeMaterial
{
    SharedMaterialData* sharedMaterialData;
    int32_t overrideTag;
};

typedef void (*RenderNodeDrawCallback)(
    const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns& channels, int subMeshIndex);
typedef void (*RenderNodeMultipleCallback)(
    const RenderNodeQueue& queue, const RenderMultipleMeshData& data, const ChannelAssigns& channels, bool flag);
typedef void (*RenderNodeCleanupCallback)(RenderNodeQueue& queue, int nodeIndex);

// Everything a pass needs to draw a renderer without asking the renderer again, as flat records
// plus one byte buffer for the variable-length parts (materials, sub-mesh indices, renderer data),
// which nodes reach by offset so the buffer may grow under them.
class RenderNodeQueue
{
public:
    enum NodeFlags
    {
        kNodeAllowsBatching = 1 << 0,
        kNodeTwoSidedShadows = 1 << 1,
        kNodeReceiveShadows = 1 << 2
    };
    // Reservations are rounded to this so pointer-holding records stay aligned.
    enum
    {
        kExtraDataAlignment = 16
    };

    struct Node
    {
        int32_t sourceList;
        int32_t sourceIndex;
        Matrix4x4f worldMatrix;
        int32_t transformType;
        int32_t materialCount;
        uint32_t customPropertiesHash;
        int32_t meshID;
        int32_t staticBatchIndex;
        Vector4f lightmapST[2];
        uint16_t lightmapIndices[2];
        int32_t reflectionProbeUsage;
        int32_t anchorProbeIndex;
        int32_t anchorProbeImportance;
        AABB worldAABB;
        int32_t materialsOffset;
        int32_t subsetIndicesOffset;
        int32_t rendererDataOffset;
        RenderNodeDrawCallback drawCallback;
        RenderNodeMultipleCallback renderMultipleCallback;
        RenderNodeCleanupCallback cleanupCallback;
        uint8_t flags;
        int32_t rendererType;
        int32_t isRenderable;
        BaseRenderer* renderer;
        ShaderPropertySheet* customProperties;
    };

    RenderNodeQueue();
    ~RenderNodeQueue();

    // Appends a zeroed node (the array doubles when full) and returns its index.
    int AddNode();
    // Grows the extra data by bytes (rounded up to the alignment) and returns the new region's offset.
    int ReserveAdditionalData(unsigned bytes);
    // Runs each node's clean-up, drops the references nodes hold, and empties the queue.
    void Cleanup();

    int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }
    Node& GetNode(int index) { return m_Nodes[index]; }
    const Node& GetNode(int index) const { return m_Nodes[index]; }
    Node* GetNodes() { return m_Nodes.data(); }
    const Node* GetNodes() const { return m_Nodes.data(); }

    uint8_t* GetExtraData(int offset) { return m_ExtraData + offset; }
    const uint8_t* GetExtraData(int offset) const { return m_ExtraData + offset; }
    int GetExtraDataSize() const { return static_cast<int>(m_ExtraDataSize); }
    RenderNodeMaterial* GetMaterials(const Node& node)
    {
        return reinterpret_cast<RenderNodeMaterial*>(GetExtraData(node.materialsOffset));
    }
    const RenderNodeMaterial* GetMaterials(const Node& node) const
    {
        return reinterpret_cast<const RenderNodeMaterial*>(GetExtraData(node.materialsOffset));
    }
    int32_t* GetSubsetIndices(const Node& node)
    {
        return reinterpret_cast<int32_t*>(GetExtraData(node.subsetIndicesOffset));
    }
    const int32_t* GetSubsetIndices(const Node& node) const
    {
        return reinterpret_cast<const int32_t*>(GetExtraData(node.subsetIndicesOffset));
    }

    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

private:
    dynamic_array<Node> m_Nodes;
    uint8_t* m_ExtraData;
    size_t m_ExtraDataSize;
    size_t m_ExtraDataCapacity;
};

// Converts renderers [begin, end) of one type into nodes; a missing argument array means -1 for
// each renderer. Mesh renderers go through the converter their layer installs, when it did.
void BatchConvertRenderers(RenderNodeQueue& queue, RendererType type, unsigned begin, unsigned end,
    BaseRenderer** renderers, int* sourceLists, int* sourceIndices, int* overrideTags);

typedef void (*BatchConvertRenderersFunction)(RenderNodeQueue& queue, unsigned begin, unsigned end,
    BaseRenderer** renderers, int* sourceLists, int* sourceIndices, int* overrideTags);
// Installed by the layer of a renderer kind that converts its renderers together; null removes it.
void SetBatchConvertRenderersFunction(RendererType type, BatchConvertRenderersFunction function);

// What the reflection-probe code answers for a probe anchor: the index and importance of the
// anchor's probe, false when the anchor holds none. Installed by the lighting layer.
typedef bool (*FindProbeFromAnchorFunction)(const Velto::Transform& anchor, int& probeIndex, int& importance);
void SetFindProbeFromAnchorFunction(FindProbeFromAnchorFunction function);
