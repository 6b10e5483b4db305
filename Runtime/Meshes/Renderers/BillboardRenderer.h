#pragma once

#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/ObjectModel/UserList.h"

class BillboardAsset;
class SharedBillboardData;

// What one renderer of a run draws: its billboard's shape (none skips it) and its instance values.
struct BillboardDrawing
{
    const SharedBillboardData* data = nullptr;
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    float yaw = 0.0f;
    float extra = 0.0f;
};
// Asked per renderer; batched tells whether the scales go into the instance or are in the matrix.
typedef BillboardDrawing (*BillboardDrawingFunction)(const BaseRenderer& renderer, bool batched);
// A run of billboard renderers of one kind: the first one's sheet goes to the device, shared, and
// the billboards are batched when the run allows it, else drawn one by one under their matrices.
void RenderMultipleBillboards(
    const RenderMultipleMeshData& data, const ChannelAssigns& channels, BillboardDrawingFunction drawing);

// Places one billboard of an asset at its game object: the shader turns it to the camera, so the
// renderer only hands over where it stands, its scale and its yaw.
class BillboardRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(BillboardRenderer, Renderer)

public:
    BillboardRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BillboardRenderer() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass() { }

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return m_CachedBillboard != nullptr; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    // The asset's material alone: the renderer's own list is not used.
    int GetMaterialCount() const override;
    PPtr<Velto::Material> GetMaterial(int index) const override;

    void SetBillboard(PPtr<BillboardAsset> billboard);
    PPtr<BillboardAsset> GetBillboard() const { return m_Billboard; }
    BillboardAsset* GetCachedBillboard() const { return m_CachedBillboard; }
    float GetWidthScale() const { return m_WidthScale; }
    float GetHeightScale() const { return m_HeightScale; }
    float GetYaw() const { return m_Yaw; }
    // The per-instance value the billboard shader receives: a tree's first wind clock.
    float GetWindTime() const { return m_ExtraValue; }
    void SetWindTime(float time) { m_ExtraValue = time; }

    void DidDeleteBillboard();
    void DidModifyBillboardBounds();

private:
    void UpdateCachedBillboard();
    void RenderInstance(const ChannelAssigns& channels);

    PPtr<BillboardAsset> m_Billboard;
    UserListNode m_UserNode;
    BillboardAsset* m_CachedBillboard;
    PPtr<Velto::Material> m_Material;
    float m_WidthScale;
    float m_HeightScale;
    float m_Yaw;
    float m_ExtraValue;
};

void RegisterClass_BillboardRenderer();

template<class TransferFunction>
void BillboardRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Billboard, "m_Billboard");
}
