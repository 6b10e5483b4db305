#include "Modules/Physics/SphereCollider.h"

#include "Modules/Physics/PhysicsActorUtility.h"
#include "Modules/Physics/PrimitiveColliderUtility.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(SphereCollider)
IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

void RegisterClass_SphereCollider()
{
    Object::RegisterInitializeClassCallback(
        kClassIDSphereCollider, &SphereCollider::RegisterClass, nullptr, nullptr, nullptr);
}

SphereCollider::SphereCollider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Radius(0.5f)
    , m_Center(Vector3f::zero)
{
}

SphereCollider::~SphereCollider() = default;

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f::zero;
}

void SphereCollider::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    const bool fits = ColliderFitBounds(*this, bounds);
    const Vector3f extent = bounds.GetExtent();
    SetRadius(fits ? std::max(std::max(extent.x, extent.y), extent.z) : 0.5f);
    SetCenter(fits ? bounds.GetCenter() : Vector3f::zero);
}

float SphereCollider::GetScaledRadius(const Vector3f& factor) const
{
    const Vector3f axes = ScaledColliderAxes(*this, factor);
    const float largest = std::max(std::max(std::abs(axes.x), std::abs(axes.y)), std::abs(axes.z));
    const float radius = std::abs(largest * m_Radius);
    return radius < kMinPrimitiveSize ? kMinPrimitiveSize : radius;
}

Vector3f SphereCollider::GetGlobalCenter() const
{
    return ColliderCenterToWorld(*this, m_Center);
}

void SphereCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    physx::PxSphereGeometry geometry(GetScaledRadius(Vector3f(1.0f, 1.0f, 1.0f)));
    FinalizeCreate(geometry, ignoreRigidbody);
}

void SphereCollider::ScaleChanged()
{
    physx::PxSphereGeometry geometry;
    if (m_Shape == nullptr || !m_Shape->getSphereGeometry(geometry))
        return;
    geometry.radius = GetScaledRadius(Vector3f(1.0f, 1.0f, 1.0f));
    m_Shape->setGeometry(geometry);
}

void SphereCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    RigidbodyMassDistributionChanged();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kColliderChangedItself | Velto::kPositionChanged | Velto::kRotationChanged);
}

void SphereCollider::GetPositionAndRotation(const Velto::Transform& transform, Matrix4x4f& out) const
{
    GetPositionAndRotationUtility(transform, m_Center, out);
}

void SphereCollider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(m_Center);
}

void SphereCollider::TransformChanged(int flags)
{
    Collider::TransformChanged(flags);
    UpdatePrimitiveAfterTransformChange(*this, flags);
}

AABB SphereCollider::GetBounds() const
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const float radius = GetScaledRadius(Vector3f(1.0f, 1.0f, 1.0f));
    return AABB(GetGlobalCenter(), Vector3f(radius, radius, radius));
}

void SphereCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::AwakeFromLoad(mode);
}
