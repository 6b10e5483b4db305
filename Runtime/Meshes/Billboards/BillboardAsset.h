#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Meshes/Billboards/SharedBillboardData.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/ObjectModel/UserList.h"

namespace Velto
{
class Material;
}
struct MessageIdentifier;

// A flat, camera-facing stand-in for a distant object: a small 2D shape, images of the object
// from several yaw angles in one texture, a size and a material. The shader orients it.
class BillboardAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(BillboardAsset, NamedObject)

public:
    BillboardAsset(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BillboardAsset() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass() { }
    static void CleanupClass() { }

    float GetWidth() const { return m_Data->width; }
    float GetHeight() const { return m_Data->height; }
    float GetBottom() const { return m_Data->bottom; }
    int GetNumImages() const { return int(m_Data->imageTexCoords.size()); }
    int GetNumVertices() const { return int(m_Data->vertices.size()); }
    int GetNumIndices() const { return int(m_Data->indices.size()); }
    // Centred bottom + height / 2 above the origin, as wide in depth as across.
    AABB GetBounds() const;

    // Each tells the users when the value changes.
    void SetWidth(float width);
    void SetHeight(float height);
    void SetBottom(float bottom);
    void SetImageTexCoords(const Vector4f* coords, unsigned count);
    void SetVertices(const Vector2f* vertices, unsigned count);
    void SetIndices(const uint16_t* indices, unsigned count);

    const SharedBillboardData& GetData() const { return *m_Data; }
    // The shared data with one more reference for the caller, who releases it.
    SharedBillboardData* AcquireData() const;
    // Copies the shared data first when another holder shares it.
    void UnshareData();

    PPtr<Velto::Material> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<Velto::Material> material) { m_Material = material; }
    UserList& GetObjectUsers() { return m_ObjectUsers; }
    // The message, with the asset as its argument, to every user in list order.
    void NotifyObjectUsers(const MessageIdentifier& message);

private:
    // Indices that name no vertex (from a file) leave the asset without a shape.
    void DropBadLoadedGeometry();

    SharedBillboardData* m_Data;
    PPtr<Velto::Material> m_Material;
    UserList m_ObjectUsers;
};

void RegisterClass_BillboardAsset();

template<class TransferFunction>
void BillboardAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        if (transfer.IsWriting() && m_Data->GetRefCount() != 1)
            UnshareData();
        if (transfer.IsReading())
            UnshareData();
        m_Data->Transfer(transfer);
        if (transfer.IsOldVersion(1))
        {
            // Older data flagged rotated images separately; they are now marked by negative sizes.
            dynamic_array<bool> rotated(kMemTempAlloc);
            transfer.Transfer(rotated, "rotated");
            transfer.Align();
            for (size_t i = 0; i < rotated.size() && i < m_Data->imageTexCoords.size(); ++i)
            {
                if (rotated[i])
                {
                    m_Data->imageTexCoords[i].z = -m_Data->imageTexCoords[i].z;
                    m_Data->imageTexCoords[i].w = -m_Data->imageTexCoords[i].w;
                }
            }
        }
    }
    transfer.Transfer(m_Material, "material");
}
