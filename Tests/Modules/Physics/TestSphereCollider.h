#pragma once

#include "Modules/Physics/Collider.h"

// A sphere collider for the tests of the collider base: radius and centre, the radius scaled by
// the largest axis of the transform's lossy scale. It stands in for the sphere collider class.
class TestSphereCollider : public Collider
{
public:
    TestSphereCollider(MemLabelIdentifier label, ObjectCreationMode mode)
        : Collider(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDSphereCollider; }
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override { ReCreate(); }
    void GetPositionAndRotation(const Velto::Transform& transform, Matrix4x4f& out) const override
    {
        GetPositionAndRotationUtility(transform, m_Center, out);
    }
    void FetchPoseFromTransform() override { FetchPoseFromTransformUtility(m_Center); }
    void TransformChanged(int flags) override;

    float m_Radius = 0.5f;
    Vector3f m_Center = Vector3f::zero;
};

// Registers the stand-in under the sphere collider's class id, for programs whose registry has no
// class there (benchmarks); call before the registry initialises its classes.
void RegisterClass_TestSphereCollider();

// An active game object with its transform at the position, made through the class registry,
// for programs without the tests' scene factory.
Velto::GameObject& MakeActiveGameObject(const Vector3f& position);
