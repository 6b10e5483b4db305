#pragma once

#include "Runtime/Camera/Scene/IntermediateRenderer.h"

#include <cstddef>
#include <vector>

class BillboardAsset;
class Mesh;
class MeshRenderer;
class TreeRenderer;
class TreeRendererAllocator;

// The light-weight renderer a terrain makes for one tree instance instead of a game object; the
// scene culling and the render loop treat it like any renderer. Its memory comes from the tree
// renderer's allocator, which the tree renderer installs only around making and destroying them.
class TreeIntermediateRenderer : public IntermediateRenderer
{
public:
    enum Kind
    {
        kLegacy = 0,
        kLODMesh = 1,
        kBillboard = 2
    };

    TreeIntermediateRenderer(int kind, TreeRenderer* treeRenderer, int treeIndex, Mesh* mesh);

    // The tree renderer's layer.
    int GetLayer() const override;
    // The layer taken as a byte: the tree renderer's initial -1 reaches no layer.
    unsigned GetLayerMask() const override;
    Mesh* GetMesh() const { return m_Mesh; }
    void SetMesh(Mesh* mesh) { m_Mesh = mesh; }
    int GetKind() const { return m_Kind; }
    int GetTreeIndex() const { return m_TreeIndex; }
    // The memory goes back with the allocator's reset, not one by one.
    void Dispose() override { this->~TreeIntermediateRenderer(); }
    void OnAssetDeleted() { }

    // Places the renderer; returns the world bounds.
    AABB UpdateTransform(const Matrix4x4f& matrix, const AABB& localBounds);

    // Null without an installed allocator or memory; the new-expression then yields null.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void*) { }
    // Installed by the tree renderer around each construction and each batch of destructions.
    static TreeRendererAllocator* s_Allocator;

protected:
    // Draws one subset of the mesh with the renderer's sheet handed over first.
    void RenderMeshSubset(int subset, const ChannelAssigns& channels, bool sharedSheet);
    int AddMeshNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId);

    int m_Kind;
    TreeRenderer* m_TreeRenderer;
    int m_TreeIndex;
    Mesh* m_Mesh;
};

// A near tree of a legacy mesh prototype, drawn with its prototype's material copies and the
// per-frame sheet the tree renderer writes (colour, scale, bending, squashing).
class LegacyTreeInstanceRenderer : public TreeIntermediateRenderer
{
public:
    LegacyTreeInstanceRenderer(TreeRenderer* treeRenderer, int treeIndex, Mesh* mesh,
        const std::vector<Velto::Material*>& materials, const Matrix4x4f& matrix, const AABB& localBounds);

    void Render(int subset, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId) override;
    bool AllowsBatching() const override { return m_Mesh != nullptr; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    int GetMaterialCount() const override { return static_cast<int>(m_Materials->size()); }
    PPtr<Velto::Material> GetMaterial(int index) const override;
    int GetSubsetIndex(int index) const override { return index; }
    // Casts and receives shadows only when asked.
    void Update(bool shadows);

private:
    const std::vector<Velto::Material*>* m_Materials;
};

// One mesh renderer of a LOD-group tree's prefab, placed at the instance.
class LODTreeInstanceRenderer : public TreeIntermediateRenderer
{
public:
    LODTreeInstanceRenderer(
        TreeRenderer* treeRenderer, int treeIndex, MeshRenderer& source, const Matrix4x4f& matrix, int lodDataIndex);

    void Render(int subset, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId) override;
    bool AllowsBatching() const override { return false; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    int GetMaterialCount() const override;
    PPtr<Velto::Material> GetMaterial(int index) const override;
    int GetSubsetIndex(int index) const override { return index; }
    int GetLODDataIndex() const { return m_LODDataIndex; }
    bool GetNoWind() const { return m_NoWind; }
    bool GetWindEnabled() const { return m_WindEnabled; }
    // Takes the tree's shared full wind sheet (none without wind) as its property sheet.
    void UpdateWind();

private:
    PPtr<MeshRenderer> m_Source;
    int m_LODDataIndex;
    bool m_WindEnabled;
    bool m_NoWind;
};

// The billboard level of a LOD-group tree, drawn by the billboard batches with the instance's
// scale, yaw and first wind clock.
class BillboardTreeInstanceRenderer : public TreeIntermediateRenderer
{
public:
    BillboardTreeInstanceRenderer(TreeRenderer* treeRenderer, int treeIndex, int lodDataIndex, bool useLightProbes,
        float width, float height, float rotation);

    void Render(int subset, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    void SetBillboardAsset(BillboardAsset* asset) { m_BillboardAsset = asset; }
    BillboardAsset* GetBillboardAsset() const { return m_BillboardAsset; }
    int GetLODDataIndex() const { return m_LODDataIndex; }
    float GetWindTime() const { return m_WindTime; }
    bool GetNoWind() const { return m_NoWind; }
    // Takes the tree's shared global-only wind sheet and its first clock; the material may have
    // changed, so whether it wants wind is asked again each time.
    void UpdateWind();

private:
    void DrawSingle(const ChannelAssigns& channels) const;

    BillboardAsset* m_BillboardAsset;
    int m_LODDataIndex;
    float m_Width;
    float m_Height;
    float m_Rotation;
    float m_WindTime;
    bool m_NoWind;
};

// True when the material stores a float "_WindQuality" other than 0: the wind model draws it.
bool MaterialWantsTreeWind(const Velto::Material* material);
