#include "Modules/AI/NavMeshAgent.h"

#include "Modules/AI/NavMesh/Crowd.h"
#include "Modules/AI/NavMesh/NavMeshGeometry.h"
#include "Modules/AI/NavMesh/NavMeshPath.h"
#include "Modules/AI/NavMeshAreas.h"
#include "Modules/AI/NavMeshManager.h"
#include "Modules/AI/OffMeshLink.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Meshes/Geometry/GameObjectBounds.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)
IMPLEMENT_OBJECT_CLASS(NavMeshAgent)

namespace
{
const float kMinDimension = 1e-5f;
const float kMaxSpeed = 1e15f;
const float kTwoPi = 6.28318530718f;
const float kPi = 3.14159265359f;

float AgentInfinity()
{
    return std::numeric_limits<float>::infinity();
}

Vector3f AgentInfinityVector()
{
    return Vector3f(AgentInfinity(), AgentInfinity(), AgentInfinity());
}

Vector3f ToVector(const float* v)
{
    return Vector3f(v[0], v[1], v[2]);
}

void OnAgentTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(data.GetData<int>());
}

dtCrowd* AgentCrowd()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetCrowd() : nullptr;
}

} // namespace

void RegisterClass_NavMeshAgent()
{
    Object::RegisterInitializeClassCallback(kClassIDNavMeshAgent, &NavMeshAgent::RegisterClass,
        &NavMeshAgent::InitializeClass, nullptr, &NavMeshAgent::CleanupClass);
}

void NavMeshAgent::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDNavMeshAgent, kTransformChanged, &OnAgentTransformChanged, MessageIdentifier::kIntParameter);
}

void NavMeshAgent::CleanupClass() { }

NavMeshAgent::NavMeshAgent(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_AgentHandle(-1)
    , m_ManagerHandle(-1)
    , m_CachedYaw(AgentInfinity())
    , m_InstanceIDOfActivatedLink(0)
    , m_ActivatedLinkRef(0)
{
    SetDefaults();
}

NavMeshAgent::~NavMeshAgent() { }

void NavMeshAgent::SetDefaults()
{
    m_Radius = 0.5f;
    m_Speed = 3.5f;
    m_Acceleration = 8.0f;
    m_AvoidancePriority = 50;
    m_AngularSpeed = 120.0f;
    m_StoppingDistance = 0.0f;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_WalkableMask = 0xffffffffu;
    m_ObstacleAvoidanceType = 4;
    m_UpdateFlags = kUpdatePosition | kUpdateRotation;
}

void NavMeshAgent::Reset()
{
    Super::Reset();
    SetDefaults();
}

void NavMeshAgent::SmartReset()
{
    Super::SmartReset();
    // The agent's cylinder spans the renderer's bounds from their bottom to their top: a capsule
    // centred on its transform is lifted by its half height, so its feet, not its centre, stand on
    // the nav mesh, and a model whose pivot is at its feet keeps it there. The radius reaches the
    // farther side of the bounds along x or z from the agent's axis.
    AABB bounds;
    const Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !CalculateLocalAABB(*gameObject, &bounds))
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
        SetBaseOffset(0.0f);
        return;
    }
    const Vector3f centre = bounds.GetCenter();
    const Vector3f extent = bounds.GetExtent();
    SetRadius(std::max(std::abs(centre.x) + extent.x, std::abs(centre.z) + extent.z));
    SetHeight(2.0f * extent.y);
    SetBaseOffset(extent.y - centre.y);
}

void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    m_AvoidancePriority = std::min(std::max(m_AvoidancePriority, 0), 99);
    m_Speed = std::min(std::max(m_Speed, 0.0f), kMaxSpeed);
    if (!(m_StoppingDistance > 0.0f))
        m_StoppingDistance = 0.0f;
    if (!(m_Acceleration > 0.0f))
        m_Acceleration = 0.0f;
    if (!(m_AngularSpeed > 0.0f))
        m_AngularSpeed = 0.0f;
    if (!(m_Height > kMinDimension))
        m_Height = kMinDimension;
    if (!(m_Radius > kMinDimension))
        m_Radius = kMinDimension;
}

void NavMeshAgent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::AddToManager()
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RegisterAgent(*this, m_ManagerHandle);
    AddToCrowdSystem();
}

void NavMeshAgent::RemoveFromManager()
{
    RemoveFromCrowdSystem();
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnregisterAgent(m_ManagerHandle);
}

void NavMeshAgent::AddToCrowdSystem()
{
    if (!IsWorldPlaying() || !GetEnabled() || IsPlaced())
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    dtCrowd* crowd = AgentCrowd();
    if (manager == nullptr || manager->GetInternalNavMesh() == nullptr || crowd == nullptr)
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    dtCrowdAgentParams params;
    FillAgentParams(params);
    const Vector3f ground = GetGroundPositionFromTransform();
    if (!crowd->addAgent(m_AgentHandle, &ground.x, &params))
    {
        DebugStringToFile("Failed to create agent because it is not close enough to the NavMesh", 0, __FILE__, __LINE__,
            kLogModeWarning, GetInstanceID());
        return;
    }
    m_CachedYaw = AgentInfinity();
    float costs[kNavMeshAreaCount];
    const NavMeshAreas* areas = GetNavMeshAreasPtr();
    for (int area = 0; area < kNavMeshAreaCount; ++area)
        costs[area] = areas != nullptr ? areas->GetAreaCost(area) : 1.0f;
    crowd->initializeAgentFilter(m_AgentHandle, costs, kNavMeshAreaCount);
}

void NavMeshAgent::RemoveFromCrowdSystem()
{
    if (!IsPlaced())
        return;
    if (dtCrowd* crowd = AgentCrowd())
        crowd->removeAgent(m_AgentHandle);
    m_AgentHandle = -1;
}

void NavMeshAgent::OnNavMeshAdded()
{
    if (!IsPlaced())
        AddToCrowdSystem();
}

float NavMeshAgent::CalculateScaledRadius() const
{
    const Velto::Transform* transform = GetGameObject().QueryComponentTransform();
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    return m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
}

float NavMeshAgent::CalculateScaledHeight() const
{
    const Velto::Transform* transform = GetGameObject().QueryComponentTransform();
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    return m_Height * std::fabs(scale.y);
}

void NavMeshAgent::FillAgentParams(dtCrowdAgentParams& params) const
{
    params.radius = std::max(CalculateScaledRadius(), kMinDimension);
    params.height = std::max(CalculateScaledHeight(), kMinDimension);
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    params.stoppingDistance = m_StoppingDistance;
    params.areaMask = m_WalkableMask;
    params.priority = static_cast<unsigned char>(99 - m_AvoidancePriority);
    params.obstacleAvoidanceType = static_cast<unsigned char>(m_ObstacleAvoidanceType);
    params.updateFlags = static_cast<unsigned char>((m_ObstacleAvoidanceType != 0 ? kCrowdObstacleAvoidance : 0)
        | (m_AutoTraverseOffMeshLink ? kCrowdAutoTraverseOffMeshLink : 0) | (m_AutoBraking ? kCrowdAutoBraking : 0)
        | (m_AutoRepath ? kCrowdAutoRepath : 0));
}

void NavMeshAgent::UpdateActiveAgentParameters()
{
    CheckConsistency();
    if (!IsPlaced())
        return;
    dtCrowdAgentParams params;
    FillAgentParams(params);
    AgentCrowd()->updateAgentParameters(m_AgentHandle, &params);
}

bool NavMeshAgent::RequirePlaced(const char* operation) const
{
    if (IsPlaced())
        return true;
    const std::string message
        = std::string("\"") + operation + "\" can only be called on an active agent that has been placed on a NavMesh.";
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeScriptingError, GetInstanceID());
    return false;
}

Vector3f NavMeshAgent::GetGroundPositionFromTransform() const
{
    const Velto::Transform* transform = GetGameObject().QueryComponentTransform();
    return transform != nullptr ? transform->TransformPoint(Vector3f(0, -m_BaseOffset, 0)) : Vector3f(0, 0, 0);
}

void NavMeshAgent::SetTransformFromGroundPosition(const Vector3f& ground)
{
    if (Velto::Transform* transform = GetGameObject().QueryComponentTransform())
        transform->SetPositionWithLocalOffset(ground, Vector3f(0, -m_BaseOffset, 0));
}

int NavMeshAgent::UpdateTransformGetMessageMask(float dt, Velto::Transform*& transform)
{
    transform = nullptr;
    if (!IsPlaced())
        return 0;
    transform = GetGameObject().QueryComponentTransform();
    if (transform == nullptr)
        return 0;
    int mask = 0;
    if (GetUpdatePosition())
    {
        const Vector3f ground = ToVector(AgentCrowd()->getAgent(m_AgentHandle)->npos);
        const Vector3f origin = transform->GetPosition();
        const Vector3f offsetOrigin = transform->TransformPoint(Vector3f(0, -m_BaseOffset, 0));
        // The origin sits where the local offset, carried by the transform, lifts the ground point.
        transform->SetPositionWithoutNotification(ground + (origin - offsetOrigin));
        mask |= Velto::kPositionChanged;
    }
    if (GetUpdateRotation())
    {
        UpdateRotation(*transform, dt);
        mask |= Velto::kRotationChanged;
    }
    return mask;
}

void NavMeshAgent::UpdateRotation(Velto::Transform& transform, float dt)
{
    if (std::isinf(m_CachedYaw))
        m_CachedYaw = QuaternionToEuler(transform.GetRotation(), math::kOrderZXY).y;
    const float* v = AgentCrowd()->getAgent(m_AgentHandle)->nvel;
    const float speedSqr = v[0] * v[0] + v[2] * v[2];
    if (speedSqr > 0.001f)
    {
        const float target = std::atan2(v[0], v[2]);
        float d = target - m_CachedYaw;
        d -= kTwoPi * std::floor(d / kTwoPi);
        if (d > kPi)
            d -= kTwoPi;
        const float maxTurn = m_AngularSpeed / 360.0f * kTwoPi;
        const float step = std::min(maxTurn, (std::sqrt(speedSqr) + 1.0f) * std::fabs(d)) * dt;
        m_CachedYaw += std::copysign(std::min(step, std::fabs(d)), d);
    }
    transform.SetRotationWithoutNotification(AxisAngleToQuaternion(Vector3f(0, 1, 0), m_CachedYaw));
}

void NavMeshAgent::OnTransformChanged(int flags)
{
    if (!IsPlaced())
        return;
    if ((flags & Velto::kPositionChanged) && GetUpdatePosition())
    {
        const Vector3f ground = GetGroundPositionFromTransform();
        AgentCrowd()->updateAgentPosition(m_AgentHandle, &ground.x);
    }
    if ((flags & Velto::kRotationChanged) && GetUpdateRotation())
        m_CachedYaw = AgentInfinity();
    if (flags & Velto::kScaleChanged)
        UpdateActiveAgentParameters();
}

bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    if (!RequirePlaced("SetDestination"))
        return false;
    return AgentCrowd()->requestMoveTarget(m_AgentHandle, &target.x);
}

Vector3f NavMeshAgent::GetDestination() const
{
    if (!IsPlaced())
        return AgentInfinityVector();
    Vector3f target;
    AgentCrowd()->getMoveTarget(m_AgentHandle, &target.x);
    return target;
}

bool NavMeshAgent::SetPath(const NavMeshPath* path)
{
    if (!RequirePlaced("SetPath"))
        return false;
    if (path == nullptr || path->m_Status == kPathInvalid || path->GetPolygonCount() == 0)
    {
        ResetPath();
        return false;
    }
    dtCrowd* crowd = AgentCrowd();
    const int count = path->GetPolygonCount();
    crowd->setAgentPath(m_AgentHandle, &path->m_SourcePosition.x, &path->m_TargetPosition.x, path->GetPolygons(), count,
        path->m_Status == kPathPartial);
    return crowd->getAgent(m_AgentHandle)->corridor.getLastPoly() == path->GetPolygons()[count - 1];
}

void NavMeshAgent::CopyPath(NavMeshPath* path) const
{
    if (!IsPlaced())
    {
        path->GetPolygonsForWriting(0);
        path->m_Status = kPathInvalid;
        return;
    }
    const dtPathCorridor& corridor = AgentCrowd()->getAgent(m_AgentHandle)->corridor;
    const int count = corridor.getPathCount();
    dtRef* polygons = path->GetPolygonsForWriting(count);
    if (count > 0)
        std::memcpy(polygons, corridor.getPath(), sizeof(dtRef) * size_t(count));
    path->m_TargetPosition = ToVector(corridor.getTarget());
    path->m_SourcePosition = ToVector(corridor.getPos());
    path->m_Status = NavMeshPathStatus(GetPathStatus());
}

void NavMeshAgent::ResetPath()
{
    if (RequirePlaced("ResetPath"))
        AgentCrowd()->resetAgentPath(m_AgentHandle);
}

void NavMeshAgent::Stop()
{
    if (RequirePlaced("Stop"))
        AgentCrowd()->stopExplicit(m_AgentHandle, true);
}

void NavMeshAgent::Resume()
{
    if (RequirePlaced("Resume"))
        AgentCrowd()->stopExplicit(m_AgentHandle, false);
}

bool NavMeshAgent::HasPath() const
{
    return IsPlaced() && AgentCrowd()->hasPath(m_AgentHandle);
}

bool NavMeshAgent::PathPending() const
{
    return IsPlaced() && (AgentCrowd()->getAgent(m_AgentHandle)->flags & kCrowdAgentMoveRequestPending);
}

bool NavMeshAgent::IsPathStale() const
{
    return IsPlaced() && AgentCrowd()->getAgent(m_AgentHandle)->corridor.isPathStale();
}

bool NavMeshAgent::IsPathPartial() const
{
    return IsPlaced() && AgentCrowd()->getAgent(m_AgentHandle)->corridor.isPathPartial();
}

bool NavMeshAgent::IsPathValid() const
{
    return IsPlaced() && AgentCrowd()->getAgent(m_AgentHandle)->corridor.isPathValid();
}

int NavMeshAgent::GetPathStatus() const
{
    if (!IsPlaced())
        return kPathInvalid;
    const dtPathCorridor& corridor = AgentCrowd()->getAgent(m_AgentHandle)->corridor;
    if (!corridor.isPathValid())
        return kPathInvalid;
    return corridor.isPathPartial() ? kPathPartial : kPathComplete;
}

float NavMeshAgent::GetRemainingDistance() const
{
    if (!RequirePlaced("GetRemainingDistance"))
        return AgentInfinity();
    return AgentCrowd()->CalculateRemainingPath(m_AgentHandle);
}

Vector3f NavMeshAgent::GetEndPositionOfCurrentPath() const
{
    // Unplaced there is no crowd record to read: the agent's own position, as for the steering target.
    if (!IsPlaced())
        return GetGameObject().QueryComponentTransform()->GetPosition();
    return ToVector(AgentCrowd()->getAgent(m_AgentHandle)->corridor.getTarget());
}

Vector3f NavMeshAgent::GetSteeringTarget() const
{
    if (!IsPlaced())
        return GetGameObject().QueryComponentTransform()->GetPosition();
    Vector3f target;
    AgentCrowd()->getSteerTarget(m_AgentHandle, &target.x);
    return target;
}

Vector3f NavMeshAgent::GetVelocity() const
{
    return IsPlaced() ? ToVector(AgentCrowd()->getAgent(m_AgentHandle)->ppos) : Vector3f(0, 0, 0);
}

void NavMeshAgent::SetVelocity(const Vector3f& velocity)
{
    if (IsPlaced())
        AgentCrowd()->updateAgentVelocity(m_AgentHandle, &velocity.x);
}

Vector3f NavMeshAgent::GetDesiredVelocity() const
{
    return IsPlaced() ? ToVector(AgentCrowd()->getAgent(m_AgentHandle)->vel) : Vector3f(0, 0, 0);
}

Vector3f NavMeshAgent::GetGroundPosition() const
{
    return IsPlaced() ? ToVector(AgentCrowd()->getAgent(m_AgentHandle)->npos) : GetGroundPositionFromTransform();
}

Vector3f NavMeshAgent::GetPosition() const
{
    const Velto::Transform* transform = GetGameObject().QueryComponentTransform();
    if (!IsPlaced())
        return transform->GetPosition();
    const Vector3f lift = transform->GetPosition() - transform->TransformPoint(Vector3f(0, -m_BaseOffset, 0));
    return ToVector(AgentCrowd()->getAgent(m_AgentHandle)->npos) + lift;
}

void NavMeshAgent::SetPosition(const Vector3f& position)
{
    if (!IsPlaced())
        return;
    const Velto::Transform* transform = GetGameObject().QueryComponentTransform();
    const Vector3f lift = transform->GetPosition() - transform->TransformPoint(Vector3f(0, -m_BaseOffset, 0));
    const Vector3f ground = position - lift;
    AgentCrowd()->moveAgent(m_AgentHandle, &ground.x);
    if (GetUpdatePosition())
        SetTransformFromGroundPosition(ToVector(AgentCrowd()->getAgent(m_AgentHandle)->npos));
}

void NavMeshAgent::Move(const Vector3f& offset)
{
    if (!RequirePlaced("Move"))
        return;
    const Vector3f target = ToVector(AgentCrowd()->getAgent(m_AgentHandle)->npos) + offset;
    AgentCrowd()->moveAgent(m_AgentHandle, &target.x);
    if (GetUpdatePosition())
        SetTransformFromGroundPosition(ToVector(AgentCrowd()->getAgent(m_AgentHandle)->npos));
}

bool NavMeshAgent::Warp(const Vector3f& position)
{
    RemoveFromCrowdSystem();
    GetGameObject().QueryComponentTransform()->SetPosition(position);
    AddToCrowdSystem();
    return IsPlaced();
}

void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    if (GetUpdatePosition() && IsPlaced())
        SetTransformFromGroundPosition(ToVector(AgentCrowd()->getAgent(m_AgentHandle)->npos));
}

void NavMeshAgent::SetAreaCost(unsigned area, float cost)
{
    if (!RequirePlaced("SetAreaCost"))
        return;
    if (area >= unsigned(kNavMeshAreaCount))
    {
        ErrorString("Area index out of bounds");
        return;
    }
    AgentCrowd()->updateAgentFilterCost(m_AgentHandle, int(area), cost);
}

float NavMeshAgent::GetAreaCost(unsigned area) const
{
    if (!RequirePlaced("GetAreaCost"))
        return 0.0f;
    if (area >= unsigned(kNavMeshAreaCount))
    {
        ErrorString("Area index out of bounds");
        return 0.0f;
    }
    return AgentCrowd()->getAgentFilter(m_AgentHandle)->getAreaCost(int(area));
}

const dtQueryFilter* NavMeshAgent::GetFilter() const
{
    return AgentCrowd()->getAgentFilter(m_AgentHandle);
}

bool NavMeshAgent::Raycast(const Vector3f& target, NavMeshHit* hit)
{
    if (!RequirePlaced("Raycast"))
        return false;
    const Vector3f start = ToVector(AgentCrowd()->getAgent(m_AgentHandle)->corridor.getPos());
    return GetNavMeshManager().Raycast(hit, start, target, *GetFilter());
}

bool NavMeshAgent::DistanceToEdge(NavMeshHit* hit)
{
    if (!RequirePlaced("DistanceToEdge"))
        return false;
    const Vector3f start = ToVector(AgentCrowd()->getAgent(m_AgentHandle)->corridor.getPos());
    return GetNavMeshManager().DistanceToEdge(hit, start, *GetFilter());
}

bool NavMeshAgent::CalculatePolygonPath(const Vector3f& target, NavMeshPath* path)
{
    if (!RequirePlaced("CalculatePolygonPath"))
        return false;
    if (!IsFinite(target))
        return false;
    const Vector3f start = ToVector(AgentCrowd()->getAgent(m_AgentHandle)->corridor.getPos());
    return GetNavMeshManager().CalculatePolygonPath(path, start, target, *GetFilter()) > 0;
}

bool NavMeshAgent::SamplePathPosition(int areaMask, float maxDistance, NavMeshHit* hit)
{
    if (!RequirePlaced("SamplePathPosition"))
        return false;
    const dtCrowdAgent& agent = *AgentCrowd()->getAgent(m_AgentHandle);
    if (agent.ncorners == 0 || maxDistance <= 0.0f)
    {
        hit->position = ToVector(agent.npos);
        hit->normal = Vector3f(0, 0, 0);
        hit->distance = 0.0f;
        hit->mask = int(GetCurrentPolygonMask());
        hit->hit = false;
        return false;
    }
    dtQueryFilter filter = *GetFilter();
    filter.setIncludeFlags(filter.getIncludeFlags() & unsigned(areaMask));
    const NavMeshManager& manager = GetNavMeshManager();
    const dtPathCorridor& corridor = agent.corridor;
    if (!filter.passFilter(manager.GetInternalNavMesh()->getPolyFlags(corridor.getFirstPoly())))
    {
        hit->position = ToVector(corridor.getPos());
        hit->normal = Vector3f(0, 0, 0);
        hit->distance = 0.0f;
        hit->mask = int(GetCurrentPolygonMask());
        hit->hit = true;
        return true;
    }
    Vector3f from = ToVector(corridor.getPos());
    float travelled = 0.0f;
    for (int i = 0; i < agent.ncorners; ++i)
    {
        Vector3f to = ToVector(agent.cornerVerts + i * 3);
        const float length = Magnitude(to - from);
        const bool cut = length >= maxDistance - travelled;
        if (cut && length > 0.0f)
            to = from + (to - from) * ((maxDistance - travelled) / length);
        if (manager.Raycast(hit, from, to, filter))
        {
            hit->distance += travelled;
            return true;
        }
        if (cut)
        {
            hit->distance = maxDistance;
            return false;
        }
        from = to;
        travelled += length;
    }
    return false;
}

bool NavMeshAgent::IsOnOffMeshLink() const
{
    return IsPlaced() && AgentCrowd()->getAgent(m_AgentHandle)->state == kCrowdAgentStateOffMesh;
}

namespace
{
bool FillLinkRecord(OffMeshLinkData* data, const dtNavMesh* mesh, dtRef ref)
{
    const dtOffMeshConnection* connection = mesh != nullptr ? mesh->getOffMeshConnection(ref) : nullptr;
    if (connection == nullptr)
        return false;
    data->activated = connection->flags != 0 ? 1 : 0;
    data->linkType = connection->linkType;
    data->instanceID = int(connection->userId);
    data->valid = 1;
    return true;
}
} // namespace

bool NavMeshAgent::GetCurrentOffMeshLinkData(OffMeshLinkData* data) const
{
    std::memset(data, 0, sizeof(*data));
    if (!IsOnOffMeshLink())
        return false;
    const dtCrowdAgentAnimation& anim = *AgentCrowd()->getAgentAnimation(m_AgentHandle);
    if (!FillLinkRecord(data, GetNavMeshManager().GetInternalNavMesh(), anim.polyRef))
    {
        std::memset(data, 0, sizeof(*data));
        return false;
    }
    data->startPos = ToVector(anim.startPos);
    data->endPos = ToVector(anim.endPos);
    return true;
}

bool NavMeshAgent::GetNextOffMeshLinkData(OffMeshLinkData* data) const
{
    std::memset(data, 0, sizeof(*data));
    if (!IsPlaced())
        return false;
    const dtPathCorridor& corridor = AgentCrowd()->getAgent(m_AgentHandle)->corridor;
    if (!corridor.isPathValid())
        return false;
    const dtNavMesh* mesh = GetNavMeshManager().GetInternalNavMesh();
    const dtRef* path = corridor.getPath();
    for (int i = 1; i < corridor.getPathCount(); ++i)
    {
        if (dtDecodeRefType(path[i]) != kPolyTypeOffMeshConnection)
            continue;
        float start[3], end[3];
        if (!FillLinkRecord(data, mesh, path[i])
            || dtStatusFailed(mesh->getOffMeshConnectionEndPoints(path[i - 1], path[i], start, end)))
        {
            std::memset(data, 0, sizeof(*data));
            return false;
        }
        data->startPos = ToVector(start);
        data->endPos = ToVector(end);
        return true;
    }
    return false;
}

void NavMeshAgent::CompleteOffMeshLink()
{
    if (RequirePlaced("CompleteOffMeshLink"))
        AgentCrowd()->completeOffMeshLink(m_AgentHandle, true);
}

void NavMeshAgent::ActivateCurrentOffMeshLink(bool activated)
{
    if (!IsOnOffMeshLink())
        return;
    NavMeshManager& manager = GetNavMeshManager();
    if (!activated)
    {
        m_ActivatedLinkRef = AgentCrowd()->getAgentAnimation(m_AgentHandle)->polyRef;
        unsigned owner = 0;
        if (manager.GetInternalNavMesh() != nullptr)
            manager.GetInternalNavMesh()->getOffMeshConnectionUserId(m_ActivatedLinkRef, &owner);
        m_InstanceIDOfActivatedLink = int(owner);
    }
    Object* owner = m_InstanceIDOfActivatedLink != 0 ? Object::IDToPointer(m_InstanceIDOfActivatedLink) : nullptr;
    if (owner != nullptr && owner->GetClassID() == kClassIDOffMeshLink)
        static_cast<OffMeshLink*>(owner)->SetActivated(activated);
    else
        manager.SetOffMeshConnectionActive(m_ActivatedLinkRef, activated);
    if (activated)
    {
        m_InstanceIDOfActivatedLink = 0;
        m_ActivatedLinkRef = 0;
    }
}

unsigned NavMeshAgent::GetCurrentPolygonMask() const
{
    if (!IsPlaced())
        return 0;
    const NavMeshManager& manager = GetNavMeshManager();
    if (manager.GetInternalNavMesh() == nullptr)
        return 0;
    const dtRef ref = IsOnOffMeshLink() ? AgentCrowd()->getAgentAnimation(m_AgentHandle)->polyRef
                                        : AgentCrowd()->getAgent(m_AgentHandle)->corridor.getFirstPoly();
    return ref != 0 ? manager.GetInternalNavMesh()->getPolyFlags(ref) : 0;
}

void NavMeshAgent::SetInternalAnimationPolyRef(dtRef ref)
{
    if (IsPlaced())
        AgentCrowd()->setAgentAnimationPolyRef(m_AgentHandle, ref);
}

dtRef NavMeshAgent::GetInternalAnimationPolyRef() const
{
    return IsPlaced() ? AgentCrowd()->getAgentAnimation(m_AgentHandle)->polyRef : 0;
}

void NavMeshAgent::SetUpdatePosition(bool update)
{
    m_UpdateFlags = update ? (m_UpdateFlags | kUpdatePosition) : (m_UpdateFlags & ~kUpdatePosition);
}

void NavMeshAgent::SetUpdateRotation(bool update)
{
    if (update == GetUpdateRotation())
        return;
    m_UpdateFlags = update ? (m_UpdateFlags | kUpdateRotation) : (m_UpdateFlags & ~kUpdateRotation);
    if (update)
        m_CachedYaw = AgentInfinity();
}

#define NAVMESHAGENT_SETTER(Name, Type, Member)                                                                        \
    void NavMeshAgent::Set##Name(Type value)                                                                           \
    {                                                                                                                  \
        Member = value;                                                                                                \
        UpdateActiveAgentParameters();                                                                                 \
    }
NAVMESHAGENT_SETTER(Speed, float, m_Speed)
NAVMESHAGENT_SETTER(Acceleration, float, m_Acceleration)
NAVMESHAGENT_SETTER(AngularSpeed, float, m_AngularSpeed)
NAVMESHAGENT_SETTER(StoppingDistance, float, m_StoppingDistance)
NAVMESHAGENT_SETTER(Radius, float, m_Radius)
NAVMESHAGENT_SETTER(Height, float, m_Height)
NAVMESHAGENT_SETTER(AvoidancePriority, int, m_AvoidancePriority)
NAVMESHAGENT_SETTER(AreaMask, unsigned, m_WalkableMask)
NAVMESHAGENT_SETTER(ObstacleAvoidanceType, int, m_ObstacleAvoidanceType)
NAVMESHAGENT_SETTER(AutoTraverseOffMeshLink, bool, m_AutoTraverseOffMeshLink)
NAVMESHAGENT_SETTER(AutoBraking, bool, m_AutoBraking)
NAVMESHAGENT_SETTER(AutoRepath, bool, m_AutoRepath)
#undef NAVMESHAGENT_SETTER
