#pragma once

#include "Modules/Physics/Collider.h"
#include "Runtime/Core/Math/Vector2.h"

// A capsule along the local axis m_Direction (0 X, 1 Y, 2 Z) of full length m_Height, caps
// included. The kit's capsule lies along its own X axis, so the shape carries a local rotation.
class CapsuleCollider : public Collider
{
    DECLARE_OBJECT_CLASS(CapsuleCollider, Collider)

    CapsuleCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CapsuleCollider() override;

    void Reset() override;
    void SmartReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    AABB GetBounds() const override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void GetPositionAndRotation(const Velto::Transform& transform, Matrix4x4f& out) const override;
    void TransformChanged(int flags) override;
    void FetchPoseFromTransform() override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int GetDirection() const { return m_Direction; }
    void SetDirection(int direction);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    Vector3f GetGlobalCenter() const;
    // The kit radius (x) and cylinder length (y) for the transform's scale times factor.
    Vector2f GetGlobalExtents(const Vector3f& factor) const;
    // The rotation that lays the kit's X-axis capsule along m_Direction.
    Quaternionf GetLocalRotation() const;
    // The shape's world pose (translation and rotation) for the collider's own transform.
    Matrix4x4f CalculateTransform() const;

private:
    // The axis the sizes use: values outside 0..2 count as X, as the rotation treats them.
    int GetAxis() const { return m_Direction >= 0 && m_Direction <= 2 ? m_Direction : 0; }

    float m_Radius;
    float m_Height;
    int m_Direction;
    Vector3f m_Center;
};

void RegisterClass_CapsuleCollider();

template<class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Radius, "m_Radius", 2048);
    transfer.Transfer(m_Height, "m_Height", 2048);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
    transfer.Align();
}
