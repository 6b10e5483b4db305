#include "Modules/AI/NavMeshObstacle.h"

#include "Modules/AI/NavMeshManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Geometry/GameObjectBounds.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <cmath>

IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)
IMPLEMENT_OBJECT_CLASS(NavMeshObstacle)

const Vector3f NavMeshObstacle::s_DefaultBoxExtents(0.5f, 0.5f, 0.5f);
const Vector3f NavMeshObstacle::s_DefaultCylinderExtents(0.5f, 1.0f, 0.5f);

namespace
{
const float kObstacleMinimum = 1e-5f;

// Fitted sizes keep three decimals, so a refit of the same bounds gives the same numbers.
float RoundObstacleValue(float x)
{
    return std::floor(x / 0.001f + 0.5f) * 0.001f;
}

Vector3f RoundObstacleVector(const Vector3f& v)
{
    return Vector3f(RoundObstacleValue(v.x), RoundObstacleValue(v.y), RoundObstacleValue(v.z));
}

void OnObstacleTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<NavMeshObstacle*>(receiver)->OnTransformChanged(data.GetData<int>());
}

void OnObstacleVelocityChanged(void* receiver, int, MessageData& data)
{
    static_cast<NavMeshObstacle*>(receiver)->OnVelocityChanged(*data.GetData<const Vector3f*>());
}

const Velto::Transform* ObstacleTransform(const NavMeshObstacle& obstacle)
{
    const Velto::GameObject* gameObject = obstacle.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}
} // namespace

void RegisterClass_NavMeshObstacle()
{
    Object::RegisterInitializeClassCallback(kClassIDNavMeshObstacle, &NavMeshObstacle::RegisterClass,
        &NavMeshObstacle::InitializeClass, nullptr, &NavMeshObstacle::CleanupClass);
}

void NavMeshObstacle::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDNavMeshObstacle, kTransformChanged, &OnObstacleTransformChanged, MessageIdentifier::kIntParameter);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDNavMeshObstacle, kDidVelocityChange, &OnObstacleVelocityChanged, MessageIdentifier::kVelocityParameter);
}

NavMeshObstacle::NavMeshObstacle(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_ManagerHandle(-1)
    , m_Velocity(0, 0, 0)
    , m_LastPosition(0, 0, 0)
    , m_LastRotation(Quaternionf::identity())
    , m_LastScale(1, 1, 1)
    , m_LastExtentsSqr(0.0f)
    , m_ChangeFlags(kForceUpdate)
    , m_Moving(0)
    , m_StationaryTime(0.0f)
    , m_CarveVersion(0)
{
    Reset();
}

NavMeshObstacle::~NavMeshObstacle() { }

void NavMeshObstacle::Reset()
{
    Super::Reset();
    m_Shape = kObstacleShapeBox;
    m_Extents = Vector3f(0.5f, 1.0f, 0.5f);
    m_MoveThreshold = 0.1f;
    m_Carve = false;
    m_CarveOnlyStationary = true;
    m_Center = Vector3f(0, 0, 0);
    m_TimeToStationary = 0.5f;
}

void NavMeshObstacle::SmartReset()
{
    Super::SmartReset();
    FitExtents();
}

void NavMeshObstacle::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_ChangeFlags |= kForceUpdate;
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Shape != kObstacleShapeBox)
        m_Shape = kObstacleShapeCapsule;
    for (int i = 0; i < 3; ++i)
        m_Extents[i] = m_Extents[i] > kObstacleMinimum ? m_Extents[i] : kObstacleMinimum;
    m_MoveThreshold = m_MoveThreshold > 0.0f ? m_MoveThreshold : 0.0f;
    m_TimeToStationary = m_TimeToStationary > 0.0f ? m_TimeToStationary : 0.0f;
}

void NavMeshObstacle::ReadOldVersion(int version, float radius, float height, const Vector3f& size)
{
    m_CarveOnlyStationary = false;
    if (version == 1)
    {
        m_Shape = kObstacleShapeCapsule;
        m_Center.y = height * 0.5f;
        m_Extents = Vector3f(radius, height * 0.5f, radius);
        return;
    }
    if (m_Shape == kObstacleShapeCapsule)
    {
        m_Extents = Vector3f(size.x, size.y * 0.5f, size.z);
        m_Center.y = size.y * 0.5f;
    }
    else if (m_Shape == kObstacleShapeBox)
    {
        m_Extents = size * 0.5f;
    }
}

void NavMeshObstacle::AddToManager()
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RegisterObstacle(*this, m_ManagerHandle);
    m_ChangeFlags |= kForceUpdate;
}

void NavMeshObstacle::RemoveFromManager()
{
    if (m_ManagerHandle < 0)
        return;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnregisterObstacle(m_ManagerHandle);
}

void NavMeshObstacle::SetCarving(bool carve)
{
    if (carve == m_Carve)
        return;
    m_Carve = carve;
    m_ChangeFlags |= kForceUpdate;
}

void NavMeshObstacle::SetCarveOnlyStationary(bool onlyStationary)
{
    if (onlyStationary == m_CarveOnlyStationary)
        return;
    m_CarveOnlyStationary = onlyStationary;
    m_ChangeFlags |= kForceUpdate;
}

void NavMeshObstacle::SetCenter(const Vector3f& center)
{
    m_Center = center;
    m_ChangeFlags |= kForceUpdate;
}

void NavMeshObstacle::SetExtents(const Vector3f& extents)
{
    m_Extents = extents;
    m_ChangeFlags |= kForceUpdate;
}

void NavMeshObstacle::SetRadius(float radius)
{
    const float v = radius > kObstacleMinimum ? radius : kObstacleMinimum;
    SetExtents(Vector3f(v, m_Extents.y, v));
}

void NavMeshObstacle::SetHeight(float height)
{
    const float v = height > kObstacleMinimum ? height : kObstacleMinimum;
    SetExtents(Vector3f(m_Extents.x, v * 0.5f, m_Extents.z));
}

void NavMeshObstacle::SetShape(NavMeshObstacleShape shape)
{
    if (shape == m_Shape)
        return;
    m_Shape = shape;
    FitExtents();
    m_ChangeFlags |= kForceUpdate;
}

void NavMeshObstacle::FitExtents()
{
    if (m_Shape != kObstacleShapeBox && m_Shape != kObstacleShapeCapsule)
    {
        DebugStringToFile("Unknown NavMeshObstacle shape", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    AABB bounds;
    const Velto::GameObject* gameObject = GetGameObjectPtr();
    const bool hasBounds = gameObject != nullptr && CalculateLocalAABB(*gameObject, &bounds);
    if (m_Shape == kObstacleShapeBox)
    {
        SetCenter(hasBounds ? RoundObstacleVector(bounds.GetCenter()) : Vector3f(0, 0, 0));
        SetExtents(hasBounds ? RoundObstacleVector(bounds.GetExtent()) : s_DefaultBoxExtents);
        return;
    }
    if (!hasBounds)
    {
        SetCenter(Vector3f(0, 0, 0));
        SetExtents(s_DefaultCylinderExtents);
        return;
    }
    const Vector3f e = RoundObstacleVector(bounds.GetExtent());
    const float r = RoundObstacleValue(e.x > e.z ? e.x : e.z);
    const float y = RoundObstacleValue(e.y);
    SetCenter(RoundObstacleVector(bounds.GetCenter()));
    SetExtents(Vector3f(r, y, r));
}

Vector3f NavMeshObstacle::GetWorldCenter() const
{
    const Velto::Transform* transform = ObstacleTransform(*this);
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

Vector3f NavMeshObstacle::GetWorldExtents() const
{
    const Velto::Transform* transform = ObstacleTransform(*this);
    const Vector3f s = transform != nullptr ? Abs(transform->GetWorldScaleLossy()) : Vector3f(1, 1, 1);
    if (m_Shape == kObstacleShapeCapsule)
    {
        const float r = m_Extents.x * (s.x > s.z ? s.x : s.z);
        return Vector3f(r, m_Extents.y * s.y, r);
    }
    return Scale(m_Extents, s);
}

void NavMeshObstacle::GetWorldCenterAndAxes(Vector3f& center, Vector3f& xAxis, Vector3f& yAxis, Vector3f& zAxis) const
{
    center = GetWorldCenter();
    const Velto::Transform* transform = ObstacleTransform(*this);
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
    xAxis = RotateVectorByQuat(rotation, Vector3f(1, 0, 0));
    yAxis = RotateVectorByQuat(rotation, Vector3f(0, 1, 0));
    zAxis = RotateVectorByQuat(rotation, Vector3f(0, 0, 1));
}

void NavMeshObstacle::GetCarveData(NavMeshCarveData& data) const
{
    data.shape = m_Shape;
    data.extents = GetWorldExtents();
    GetWorldCenterAndAxes(data.center, data.xAxis, data.yAxis, data.zAxis);
    float half[3];
    if (m_Shape == kObstacleShapeBox)
        CalcBoxWorldExtents(half, data.extents.GetPtr(), data.xAxis.GetPtr(), data.yAxis.GetPtr(), data.zAxis.GetPtr());
    else
        CalcCapsuleWorldExtents(
            half, data.extents.GetPtr(), data.xAxis.GetPtr(), data.yAxis.GetPtr(), data.zAxis.GetPtr());
    const Vector3f h(half[0], half[1], half[2]);
    data.bounds = MinMaxAABB(data.center - h, data.center + h);
}

void NavMeshObstacle::OnTransformChanged(int mask)
{
    if (mask & 1)
        m_ChangeFlags |= kChangedPosition;
    if (mask & 2)
        m_ChangeFlags |= kChangedRotation;
    if (mask & 8)
        m_ChangeFlags |= kChangedScale;
}

void NavMeshObstacle::SnapshotTransform()
{
    if (const Velto::Transform* transform = ObstacleTransform(*this))
    {
        m_LastPosition = transform->GetPosition();
        m_LastRotation = transform->GetRotation();
        m_LastScale = transform->GetWorldScaleLossy();
    }
    m_LastExtentsSqr = SqrMagnitude(GetWorldExtents());
    m_ChangeFlags = 0;
}

bool NavMeshObstacle::HasMoved(float threshold) const
{
    if (m_ChangeFlags == 0)
        return false;
    if (m_ChangeFlags & kForceUpdate)
        return true;
    const Velto::Transform* transform = ObstacleTransform(*this);
    if (transform == nullptr)
        return false;
    const float limit = threshold * threshold;
    if ((m_ChangeFlags & kChangedPosition) && SqrMagnitude(m_LastPosition - transform->GetPosition()) > limit)
        return true;
    if (m_ChangeFlags & kChangedRotation)
    {
        const float angle = AngularDistance(m_LastRotation, transform->GetRotation());
        if (angle * angle * SqrMagnitude(m_LastScale) * m_LastExtentsSqr > limit)
            return true;
    }
    if ((m_ChangeFlags & kChangedScale)
        && m_LastExtentsSqr * SqrMagnitude(m_LastScale - transform->GetWorldScaleLossy()) > limit)
        return true;
    return false;
}

void NavMeshObstacle::UpdateState()
{
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (m_ChangeFlags & kForceUpdate)
    {
        ++m_CarveVersion;
        SnapshotTransform();
    }
    const float threshold = m_MoveThreshold > kObstacleMinimum ? m_MoveThreshold : kObstacleMinimum;
    const float stillThreshold = 0.1f * m_MoveThreshold > kObstacleMinimum ? 0.1f * m_MoveThreshold : kObstacleMinimum;
    if (!m_CarveOnlyStationary)
    {
        if (HasMoved(threshold))
        {
            ++m_CarveVersion;
            SnapshotTransform();
        }
        m_Moving = 0;
        m_StationaryTime = 0.0f;
        return;
    }
    if (m_Moving == 0)
    {
        if (HasMoved(threshold))
        {
            m_Moving = 1;
            m_StationaryTime = 0.0f;
            ++m_CarveVersion;
            SnapshotTransform();
        }
        return;
    }
    if (HasMoved(stillThreshold))
    {
        m_StationaryTime = 0.0f;
        SnapshotTransform();
        return;
    }
    m_StationaryTime += dt;
    if (m_StationaryTime > m_TimeToStationary)
    {
        m_Moving = 0;
        ++m_CarveVersion;
    }
}
