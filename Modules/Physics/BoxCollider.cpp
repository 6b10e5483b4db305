#include "Modules/Physics/BoxCollider.h"

#include "Modules/Physics/PhysicsActorUtility.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PrimitiveColliderUtility.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(BoxCollider)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

void RegisterClass_BoxCollider()
{
    Object::RegisterInitializeClassCallback(
        kClassIDBoxCollider, &BoxCollider::RegisterClass, nullptr, nullptr, nullptr);
}

BoxCollider::BoxCollider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Center(Vector3f::zero)
    , m_Size(1.0f, 1.0f, 1.0f)
{
}

BoxCollider::~BoxCollider() = default;

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

void BoxCollider::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    const bool fits = ColliderFitBounds(*this, bounds);
    SetSize(fits ? bounds.GetExtent() * 2.0f : Vector3f(1.0f, 1.0f, 1.0f));
    SetCenter(fits ? bounds.GetCenter() : Vector3f::zero);
}

Vector3f BoxCollider::GetGlobalExtents(const Vector3f& factor) const
{
    const Vector3f axes = ScaledColliderAxes(*this, factor);
    Vector3f half;
    for (int i = 0; i < 3; ++i)
    {
        const float extent = std::abs(axes[i] * m_Size[i] * 0.5f);
        half[i] = extent <= kMinBoxHalfExtent ? kMinBoxHalfExtent : extent;
    }
    return half;
}

Vector3f BoxCollider::GetGlobalCenter() const
{
    return ColliderCenterToWorld(*this, m_Center);
}

void BoxCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    physx::PxBoxGeometry geometry(ToPxVec3(GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f))));
    FinalizeCreate(geometry, ignoreRigidbody);
}

void BoxCollider::ScaleChanged()
{
    physx::PxBoxGeometry geometry;
    if (m_Shape == nullptr || !m_Shape->getBoxGeometry(geometry))
        return;
    geometry.halfExtents = ToPxVec3(GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f)));
    m_Shape->setGeometry(geometry);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size != m_Size)
        m_Size = size;
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    RigidbodyMassDistributionChanged();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kColliderChangedItself | Velto::kPositionChanged | Velto::kRotationChanged);
}

void BoxCollider::GetPositionAndRotation(const Velto::Transform& transform, Matrix4x4f& out) const
{
    GetPositionAndRotationUtility(transform, m_Center, out);
}

void BoxCollider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(m_Center);
}

void BoxCollider::TransformChanged(int flags)
{
    Collider::TransformChanged(flags);
    UpdatePrimitiveAfterTransformChange(*this, flags);
}

void BoxCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::AwakeFromLoad(mode);
}
