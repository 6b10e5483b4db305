#pragma once

#include "Runtime/Camera/Scene/RendererType.h"
#include "Runtime/Camera/Scene/TransformInfo.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>

class ChannelAssigns;
class LODGroup;
class RenderNodeQueue;
class ShaderPropertySheet;
struct RenderMultipleMeshData;
namespace Velto
{
class Material;
class Transform;
} // namespace Velto

// The render face of anything drawable: renderer components, one-frame intermediate renderers and
// terrain tree renderers. Culling and the render loops see only this face; a render pass asks each
// chosen renderer to flatten itself into render nodes and then draws from the nodes alone.
class BaseRenderer
{
public:
    enum
    {
        kNoLightmap = 0xFFFF,
        kSortingHalfBias = 0x8000
    };

    explicit BaseRenderer(RendererType type);
    virtual ~BaseRenderer();

    virtual void Render(int subsetIndex, const ChannelAssigns& channels) = 0;
    // The index of the new node, or -1 when there is nothing to draw.
    virtual int AddAsRenderNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId);
    virtual bool AllowsBatching() const { return false; }
    virtual void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) { }
    virtual void RendererBecameVisible() { m_IsVisibleInScene = true; }
    virtual void RendererBecameInvisible() { m_IsVisibleInScene = false; }
    virtual int GetLayer() const = 0;
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    virtual PPtr<Velto::Material> GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int materialIndex) const { return materialIndex; }
    virtual int GetStaticBatchIndex() const { return 0; }
    virtual int GetMeshIDSmall() const { return 0; }
    virtual int GetDistanceSortPriority() const { return 0; }
    // Refreshes m_TransformInfo from the renderer's source; the caller clears the dirty flags.
    virtual void UpdateTransformInfo() = 0;

    // The component face as the scene layer needs it; a renderer component answers these, other
    // drawables keep the defaults (never in the renderer scene, never in a LOD group).
    // The renderer scene moved this renderer's node to another index.
    virtual void NotifySceneHandleChange(int handle) { }
    // The index of this renderer's node in the renderer scene, -1 when it has none.
    virtual int GetSceneHandle() const { return -1; }
    // The LOD group that lists this renderer; set and cleared by the group.
    virtual LODGroup* GetLODGroup() const { return nullptr; }
    virtual void SetLODGroup(LODGroup* group) { }

    // Appends one node built from this renderer's cached state; the default of AddAsRenderNode.
    static int FlattenToRenderQueue(
        RenderNodeQueue& queue, BaseRenderer& renderer, int sourceList, int sourceIndex, int overrideTagId);

    const TransformInfo& GetTransformInfo();
    void GetWorldAABB(AABB& result);
    void GetLocalAABB(AABB& result);

    RendererType GetRendererType() const { return m_RendererType; }
    // The renderer's record in its kind's compact batch data, which a batch reads in place of the
    // renderer; -1 when its kind keeps none.
    int32_t GetBatchRecord() const { return m_BatchRecord; }
    // -1 when the renderer has no lightmap of the type.
    int GetLightmapIndexInt(LightmapType type) const;
    uint16_t GetLightmapIndexRaw(LightmapType type) const { return m_LightmapIndex[type]; }
    // -1 stores none; 0 to 65,535 store as they are; anything else stores none with an error.
    void SetLightmapIndexIntNoDirty(int index, LightmapType type);
    const Vector4f& GetLightmapST(LightmapType type) const { return m_LightmapST[type]; }
    void SetLightmapSTNoDirty(const Vector4f& scaleOffset, LightmapType type) { m_LightmapST[type] = scaleOffset; }

    ShadowCastingMode GetShadowCastingMode() const { return static_cast<ShadowCastingMode>(m_CastShadows); }
    void SetShadowCastingMode(ShadowCastingMode mode) { m_CastShadows = static_cast<uint8_t>(mode); }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }
    int GetReflectionProbeUsage() const { return m_ReflectionProbeUsage; }
    void SetReflectionProbeUsage(int usage) { m_ReflectionProbeUsage = usage; }
    int GetUseLightProbes() const { return m_UseLightProbes; }
    void SetUseLightProbes(int use) { m_UseLightProbes = use; }
    uint32_t GetSortingKey() const { return m_SortingKey; }
    void SetSortingKey(uint32_t key) { m_SortingKey = key; }
    const PPtr<Velto::Transform>& GetProbeAnchor() const { return m_ProbeAnchor; }
    void SetProbeAnchor(const PPtr<Velto::Transform>& anchor) { m_ProbeAnchor = anchor; }
    // The tetrahedron the renderer's last light-probe look-up ended in, where the next starts (a
    // renderer that takes one probe as it is names it here); -1 for none.
    int GetLightProbeIndex() const { return m_LightProbeIndex; }
    void SetLightProbeIndex(int index) { m_LightProbeIndex = index; }

    // The per-renderer property overrides, shared and counted; null when there are none.
    ShaderPropertySheet* GetCustomProperties() const { return m_CustomProperties; }
    // Takes one reference on the new sheet and drops the one held on the old.
    void SetCustomProperties(ShaderPropertySheet* properties);

    bool IsTransformDirty() const { return m_TransformDirty; }
    bool AreBoundsDirty() const { return m_BoundsDirty; }
    void SetTransformDirty() { m_TransformDirty = true; }
    void SetBoundsDirty() { m_BoundsDirty = true; }

    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

protected:
    // Index kStaticLightmap the baked lightmap, kDynamicLightmap the realtime one.
    Vector4f m_LightmapST[kLightmapTypeCount];
    uint16_t m_LightmapIndex[kLightmapTypeCount];
    RendererType m_RendererType;
    uint8_t m_CastShadows;
    bool m_ReceiveShadows;
    bool m_IsVisibleInScene;
    int32_t m_ReflectionProbeUsage;
    bool m_TransformDirty;
    bool m_BoundsDirty;
    TransformInfo m_TransformInfo;
    ShaderPropertySheet* m_CustomProperties;
    // (sorting layer value + 0x8000) << 16 | (sorting order + 0x8000).
    uint32_t m_SortingKey;
    int32_t m_UseLightProbes;
    int32_t m_LightProbeIndex;
    PPtr<Velto::Transform> m_ProbeAnchor;
    int32_t m_BatchRecord = -1;
};
