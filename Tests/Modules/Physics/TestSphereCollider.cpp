#include "Tests/Modules/Physics/TestSphereCollider.h"

#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>

void TestSphereCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    const Vector3f scale = transform != nullptr ? Abs(transform->GetWorldScaleLossy()) : Vector3f(1.0f, 1.0f, 1.0f);
    physx::PxSphereGeometry geometry(std::max(std::max(scale.x, scale.y), scale.z) * m_Radius);
    FinalizeCreate(geometry, ignoreRigidbody);
}

void TestSphereCollider::TransformChanged(int flags)
{
    Collider::TransformChanged(flags);
    if (m_Shape == nullptr || (flags & (Velto::kPositionChanged | Velto::kRotationChanged)) == 0)
        return;
    if (GetRigidbody() == nullptr)
        FetchPoseFromTransform();
}
