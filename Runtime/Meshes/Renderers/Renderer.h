#pragma once

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Component.h"

#include <cstdint>

class Renderer;
class VeltoStr;
typedef ListNode<Renderer> RendererListNode;

// The component every drawable component derives from. It keeps the renderer's node in the
// renderer scene in step with the component (enabled, visible, active, transform, bounds), owns the
// material list with its static-batch sub-set indices, the sorting key, the lightmap settings and
// the per-renderer property overrides, and forwards visibility changes to scripts.
class Renderer : public Velto::Component, public BaseRenderer
{
    DECLARE_OBJECT_CLASS(Renderer, Velto::Component)

public:
    Renderer(RendererType type, MemLabelIdentifier label, ObjectCreationMode mode);
    ~Renderer() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void SmartReset() override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    // The render face.
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    int GetLayer() const override;
    void UpdateTransformInfo() override;
    int GetMaterialCount() const override { return static_cast<int>(m_Materials.size()); }
    PPtr<Velto::Material> GetMaterial(int index) const override;
    // Entry i of the sub-set list; i itself past the list's end or without a list.
    int GetSubsetIndex(int materialIndex) const override;
    void NotifySceneHandleChange(int handle) override { m_SceneHandle = handle; }
    int GetSceneHandle() const override { return m_SceneHandle; }
    LODGroup* GetLODGroup() const override { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) override { m_LODGroup = group; }

    // Concrete renderers compute their local bounds here.
    virtual void UpdateLocalAABB() { }
    virtual void SetSubsetIndex(int materialIndex, int subsetIndex);
    // Joins or leaves the scene as the enabled, visible and active state says.
    virtual void UpdateRenderer();
    virtual void AddToScene();
    virtual void RemoveFromScene();

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool GetVisible() const { return m_Visible; }
    void SetVisible(bool visible);
    bool IsInScene() const { return m_SceneHandle != -1; }

    // Materials. An index at or past the count grows the list to index + 1; a negative one is
    // refused with an error.
    void SetMaterial(PPtr<Velto::Material> material, int index);
    void SetMaterialCount(int count);
    const dynamic_array<PPtr<Velto::Material>>& GetMaterialArray() const { return m_Materials; }
    const dynamic_array<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    void ClearSubsetIndices();
    void HealSubsetIndices();
    bool IsPartOfStaticBatch() const { return !m_SubsetIndices.empty(); }
    void SetStaticBatchRoot(PPtr<Velto::Transform> root) { m_StaticBatchRoot = root; }
    PPtr<Velto::Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    // The renderer's own copy of material index, made on first request.
    Velto::Material* GetAndAssignInstantiatedMaterial(int index, bool allowInEditMode);

    // Sorting.
    void SetSortingLayerID(int id);
    int GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingLayerName(const char* name);
    VeltoStr GetSortingLayerName() const;
    void SetSortingOrder(int16_t order);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    int16_t GetSortingLayerValue() const { return m_SortingLayerValue; }

    // Lightmaps.
    void SetLightmapIndexInt(int index, LightmapType type);
    void SetLightmapST(const Vector4f& scaleOffset, LightmapType type);

    // The renderer's own property overrides; the caller recomputes the hash after writing.
    ShaderPropertySheet& GetCustomPropertiesRememberToUpdateHash();
    void CopyCustomPropertiesFrom(const ShaderPropertySheet& properties);
    void ClearCustomProperties();

    // The transform the renderer is drawn with: a static batch's root (or the identity) while
    // statically batched, else its own.
    Velto::Transform* GetTransform() const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    static Velto::Transform* GetIdentityTransform();

    // Scene bookkeeping.
    void BoundsChanged();
    void TransformChanged(int changeMask);
    void LayerMaskChanged();
    void UpdateLODGroup();
    void UpdateSceneHandle();

    // The update lists: a renderer waits in one of them for its next UpdateRenderer.
    void UpdateManagerState(bool needsUpdate);
    bool IsInUpdateList() const { return m_UpdateNode.IsInList(); }
    // full: once per frame, the deferred list too; otherwise the pending list alone (a camera's cull).
    static void UpdateAllRenderersInternal(bool full);

protected:
    void SetupSortingOverride();

private:
    int m_SceneHandle;
    dynamic_array<PPtr<Velto::Material>> m_Materials;
    dynamic_array<uint32_t> m_SubsetIndices;
    PPtr<Velto::Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup;
    RendererListNode m_UpdateNode;
    bool m_Enabled;
    bool m_Visible;
    int m_SortingLayerID;
    int16_t m_SortingOrder;
    int16_t m_SortingLayerValue;
};

void RegisterClass_Renderer();

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Align();
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Align();
    transfer.Transfer(m_LightmapIndex[kStaticLightmap], "m_LightmapIndex", 0x800001);
    transfer.Transfer(m_LightmapIndex[kDynamicLightmap], "m_LightmapIndexDynamic", 0x800001);
    transfer.Transfer(m_LightmapST[kStaticLightmap], "m_LightmapTilingOffset", 0x800001);
    transfer.Transfer(m_LightmapST[kDynamicLightmap], "m_LightmapTilingOffsetDynamic", 0x800001);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
    bool useLightProbes = m_UseLightProbes == 1;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    m_UseLightProbes = useLightProbes ? 1 : 0;
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Align();
}
