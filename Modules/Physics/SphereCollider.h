#pragma once

#include "Modules/Physics/Collider.h"

// A sphere of m_Radius around m_Center, scaled by the largest axis of the transform's scale.
class SphereCollider : public Collider
{
    DECLARE_OBJECT_CLASS(SphereCollider, Collider)

    SphereCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SphereCollider() override;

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
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    Vector3f GetGlobalCenter() const;
    // The kit radius for the transform's scale times factor.
    float GetScaledRadius(const Vector3f& factor) const;

private:
    float m_Radius;
    Vector3f m_Center;
};

void RegisterClass_SphereCollider();

template<class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius", 2048);
    transfer.Transfer(m_Center, "m_Center");
    transfer.Align();
}
