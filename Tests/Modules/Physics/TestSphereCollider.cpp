#include "Tests/Modules/Physics/TestSphereCollider.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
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

namespace
{
void RegisterTestSphereColliderClass()
{
    if (Object::ClassIDToRTTI(kClassIDSphereCollider) == nullptr)
        Object::RegisterClass(kClassIDSphereCollider, kClassIDCollider, "SphereCollider",
            static_cast<int>(sizeof(TestSphereCollider)), &ProduceObjectOfClass<TestSphereCollider>, false, true);
}
} // namespace

void RegisterClass_TestSphereCollider()
{
    Object::RegisterInitializeClassCallback(
        kClassIDSphereCollider, &RegisterTestSphereColliderClass, nullptr, nullptr, nullptr);
}

Velto::GameObject& MakeActiveGameObject(const Vector3f& position)
{
    Velto::GameObject* gameObject
        = static_cast<Velto::GameObject*>(Object::Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->Reset();
    Velto::Transform* transform
        = static_cast<Velto::Transform*>(Object::Produce(kClassIDTransform, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(transform);
    transform->Reset();
    transform->SetPosition(position);
    gameObject->Activate();
    return *gameObject;
}
