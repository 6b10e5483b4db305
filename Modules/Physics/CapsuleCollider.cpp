#include "Modules/Physics/CapsuleCollider.h"

#include "Modules/Physics/PhysicsActorUtility.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PrimitiveColliderUtility.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(CapsuleCollider)
IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

void RegisterClass_CapsuleCollider()
{
    Object::RegisterInitializeClassCallback(
        kClassIDCapsuleCollider, &CapsuleCollider::RegisterClass, nullptr, nullptr, nullptr);
}

CapsuleCollider::CapsuleCollider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Radius(0.5f)
    , m_Height(1.0f)
    , m_Direction(1)
    , m_Center(Vector3f::zero)
{
}

CapsuleCollider::~CapsuleCollider() = default;

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f::zero;
}

void CapsuleCollider::SmartReset()
{
    Super::SmartReset();
    const UprightCapsule fit = FitUprightCapsule(*this, 1.0f);
    SetRadius(fit.radius);
    SetHeight(fit.height);
    SetCenter(fit.centre);
    SetDirection(1);
}

Vector2f CapsuleCollider::GetGlobalExtents(const Vector3f& factor) const
{
    const Vector3f axes = ScaledColliderAxes(*this, factor);
    const int axis = GetAxis();
    float axial = std::abs(m_Height * axes[axis]);
    if (axial < kMinPrimitiveSize)
        axial = kMinPrimitiveSize;
    const float radius = std::max(std::abs(axes[(axis + 1) % 3]), std::abs(axes[(axis + 2) % 3])) * m_Radius;
    float length = axial - 2.0f * radius;
    if (length < kMinPrimitiveSize)
        length = kMinPrimitiveSize;
    return Vector2f(radius < kMinPrimitiveSize ? kMinPrimitiveSize : radius, length);
}

Quaternionf CapsuleCollider::GetLocalRotation() const
{
    const float kHalfSqrt2 = 0.70710677f;
    if (m_Direction == 1)
        return Quaternionf(0.0f, 0.0f, -kHalfSqrt2, kHalfSqrt2);
    if (m_Direction == 2)
        return Quaternionf(0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2);
    return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

Vector3f CapsuleCollider::GetGlobalCenter() const
{
    return ColliderCenterToWorld(*this, m_Center);
}

void CapsuleCollider::GetPositionAndRotation(const Velto::Transform& transform, Matrix4x4f& out) const
{
    out.SetTR(transform.TransformPoint(m_Center), transform.GetRotation() * GetLocalRotation());
}

Matrix4x4f CapsuleCollider::CalculateTransform() const
{
    Matrix4x4f pose;
    pose.SetIdentity();
    if (const Velto::Transform* transform = TransformOfComponent(*this))
        GetPositionAndRotation(*transform, pose);
    return pose;
}

void CapsuleCollider::FetchPoseFromTransform()
{
    Velto::Transform* transform = TransformOfComponent(*this);
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr || transform == nullptr)
        return;
    m_Shape->getActor()->setGlobalPose(
        ToPxTransform(transform->TransformPoint(m_Center), transform->GetRotation() * GetLocalRotation()), true);
}

void CapsuleCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    const Vector2f extents = GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f));
    physx::PxCapsuleGeometry geometry(extents.x, extents.y * 0.5f);
    FinalizeCreate(geometry, ignoreRigidbody);
}

void CapsuleCollider::ScaleChanged()
{
    physx::PxCapsuleGeometry geometry;
    if (m_Shape == nullptr || !m_Shape->getCapsuleGeometry(geometry))
        return;
    const Vector2f extents = GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f));
    geometry.radius = extents.x;
    geometry.halfHeight = extents.y * 0.5f;
    m_Shape->setGeometry(geometry);
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    physx::PxCapsuleGeometry geometry;
    if (m_Shape == nullptr || !m_Shape->getCapsuleGeometry(geometry))
        return;
    // The half height stays as the kit has it until the next height, scale or load update.
    geometry.radius = GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f)).x;
    m_Shape->setGeometry(geometry);
    RigidbodyMassDistributionChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height != m_Height)
        m_Height = height;
    physx::PxCapsuleGeometry geometry;
    if (m_Shape == nullptr || !m_Shape->getCapsuleGeometry(geometry))
        return;
    geometry.halfHeight = GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f)).y * 0.5f;
    m_Shape->setGeometry(geometry);
    RigidbodyMassDistributionChanged();
}

void CapsuleCollider::SetDirection(int direction)
{
    if (direction != m_Direction)
        m_Direction = direction;
    TransformChanged(kColliderChangedItself);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kColliderChangedItself | Velto::kPositionChanged | Velto::kRotationChanged);
}

void CapsuleCollider::TransformChanged(int flags)
{
    Collider::TransformChanged(flags);
    UpdatePrimitiveAfterTransformChange(*this, flags);
}

AABB CapsuleCollider::GetBounds() const
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const Vector2f extents = GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f));
    Vector3f axis = Vector3f::zero;
    axis[GetAxis()] = extents.y * 0.5f;
    const Velto::Transform* transform = TransformOfComponent(*this);
    const Vector3f world = transform != nullptr ? transform->TransformDirection(axis) : axis;
    return AABB(GetGlobalCenter(),
        Vector3f(std::abs(world.x) + extents.x, std::abs(world.y) + extents.x, std::abs(world.z) + extents.x));
}

void CapsuleCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        SetDirection(m_Direction);
    }
    Super::AwakeFromLoad(mode);
}
