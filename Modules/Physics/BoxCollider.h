#pragma once

#include "Modules/Physics/Collider.h"

// A box of full edge lengths m_Size around m_Center, in the game object's local space.
class BoxCollider : public Collider
{
    DECLARE_OBJECT_CLASS(BoxCollider, Collider)

    BoxCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BoxCollider() override;

    void Reset() override;
    void SmartReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void GetPositionAndRotation(const Velto::Transform& transform, Matrix4x4f& out) const override;
    void TransformChanged(int flags) override;
    void FetchPoseFromTransform() override;

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    Vector3f GetGlobalCenter() const;
    // The kit half extents for the transform's scale times factor.
    Vector3f GetGlobalExtents(const Vector3f& factor) const;

private:
    Vector3f m_Center;
    Vector3f m_Size;
};

void RegisterClass_BoxCollider();

template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // Older data kept half the size.
        Vector3f extents = m_Size * 0.5f;
        transfer.Transfer(extents, "m_Extents");
        m_Size = extents * 2.0f;
    }
    else
        transfer.Transfer(m_Size, "m_Size", 2048);
    transfer.Transfer(m_Center, "m_Center");
    transfer.Align();
}
