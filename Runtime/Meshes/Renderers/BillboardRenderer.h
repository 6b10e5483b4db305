#pragma once

#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/ObjectModel/UserList.h"

class BillboardAsset;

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
