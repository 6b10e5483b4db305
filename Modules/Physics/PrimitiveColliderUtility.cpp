#include "Modules/Physics/PrimitiveColliderUtility.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsActorUtility.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Meshes/Geometry/GameObjectBounds.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>

Vector3f ScaledColliderAxes(const Collider& collider, const Vector3f& factor)
{
    const Velto::Transform* transform = TransformOfComponent(collider);
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    return Scale(scale, factor);
}

bool ColliderFitBounds(const Velto::Component& collider, AABB& bounds)
{
    bounds = AABB::zero;
    const Velto::GameObject* gameObject = collider.GetGameObjectPtr();
    return gameObject != nullptr && CalculateLocalAABB(*gameObject, &bounds);
}

UprightCapsule FitUprightCapsule(const Velto::Component& collider, float defaultHeight)
{
    AABB bounds;
    if (!ColliderFitBounds(collider, bounds))
        return UprightCapsule { 0.5f, defaultHeight, Vector3f::zero };
    const Vector3f& extent = bounds.GetExtent();
    return UprightCapsule { std::max(extent.x, extent.z), 2.0f * extent.y, bounds.GetCenter() };
}

Vector3f ColliderCenterToWorld(const Collider& collider, const Vector3f& center)
{
    const Velto::Transform* transform = TransformOfComponent(collider);
    return transform != nullptr ? transform->TransformPoint(center) : center;
}

void UpdatePrimitiveAfterTransformChange(Collider& collider, int flags)
{
    physx::PxShape* shape = collider.GetShape();
    if (shape == nullptr)
        return;
    if ((flags & Velto::kScaleChanged) != 0)
        collider.ScaleChanged();
    physx::PxRigidActor* actor = shape->getActor();
    Rigidbody* body = actor != nullptr ? static_cast<Rigidbody*>(actor->userData) : nullptr;
    if (body == nullptr)
    {
        collider.FetchPoseFromTransform();
        return;
    }
    Matrix4x4f relative;
    if (Velto::Transform* bodyTransform = TransformOfComponent(*body))
        if (collider.GetRelativePositionAndRotation(*bodyTransform, relative))
            SetShapeLocalPoseAndWakeUpActor(shape, actor, relative);
    const bool selfCaused = (flags & kColliderChangedItself) != 0;
    if (body->GetGameObjectPtr() != collider.GetGameObjectPtr() || selfCaused || (flags & Velto::kScaleChanged) != 0)
        collider.RigidbodyMassDistributionChanged();
}
