#include "Modules/AI/OffMeshLink.h"

#include "Modules/AI/NavMeshManager.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <cmath>
#include <limits>

IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)
IMPLEMENT_OBJECT_CLASS(OffMeshLink)

namespace
{
// The area named "Not Walkable" by default: no connection is made in it.
const unsigned kNotWalkableArea = 1;

Vector3f LinkInfinityVector()
{
    const float infinity = std::numeric_limits<float>::infinity();
    return Vector3f(infinity, infinity, infinity);
}
} // namespace

void RegisterClass_OffMeshLink()
{
    Object::RegisterInitializeClassCallback(
        kClassIDOffMeshLink, &OffMeshLink::RegisterClass, nullptr, nullptr, nullptr);
}

OffMeshLink::OffMeshLink(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_AreaIndex(0)
    , m_CostOverride(-1.0f)
    , m_BiDirectional(true)
    , m_Activated(true)
    , m_AutoUpdatePositions(false)
    , m_ConnectionRef(0)
    , m_ConnectedStart(LinkInfinityVector())
    , m_ConnectedEnd(LinkInfinityVector())
    , m_PositionTolerance(0.5f)
    , m_ManagerHandle(-1)
    , m_ShouldUpdatePositions(false)
{
}

OffMeshLink::~OffMeshLink() { }

void OffMeshLink::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdatePositions();
}

void OffMeshLink::AddToManager()
{
    if (m_ManagerHandle >= 0)
        return;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RegisterOffMeshLink(*this, m_ManagerHandle);
    m_ShouldUpdatePositions = true;
}

void OffMeshLink::RemoveFromManager()
{
    RemoveConnection();
    if (m_ManagerHandle < 0)
        return;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnregisterOffMeshLink(m_ManagerHandle);
}

void OffMeshLink::UpdatePositions()
{
    if (!IsActive() || !GetEnabled())
        return;
    RemoveConnection();
    AddConnection();
    m_ShouldUpdatePositions = false;
}

void OffMeshLink::UpdateMovedPositions()
{
    if (m_ShouldUpdatePositions || (m_AutoUpdatePositions && HasEndpointsMoved()))
        UpdatePositions();
}

bool OffMeshLink::HasEndpointsMoved() const
{
    const Velto::Transform* start = m_Start;
    const Velto::Transform* end = m_End;
    if (start == nullptr || end == nullptr)
        return false;
    return !CompareApproximately(start->GetPosition(), m_ConnectedStart, m_PositionTolerance)
        || !CompareApproximately(end->GetPosition(), m_ConnectedEnd, m_PositionTolerance);
}

void OffMeshLink::AddConnection()
{
    const Velto::Transform* start = m_Start;
    const Velto::Transform* end = m_End;
    if (start == nullptr || end == nullptr || m_AreaIndex == kNotWalkableArea)
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    m_ConnectionRef = manager->AddOffMeshConnection(
        start->GetPosition(), end->GetPosition(), unsigned(GetInstanceID()), m_BiDirectional, int(m_AreaIndex));
    if (m_ConnectionRef == 0)
    {
        m_ConnectedStart = start->GetPosition();
        m_ConnectedEnd = end->GetPosition();
        return;
    }
    manager->SetOffMeshConnectionCostOverride(m_ConnectionRef, m_CostOverride);
    manager->SetOffMeshConnectionActive(m_ConnectionRef, m_Activated);
    manager->GetOffMeshConnection(m_ConnectionRef, &m_ConnectedStart, &m_ConnectedEnd, &m_PositionTolerance);
}

void OffMeshLink::RemoveConnection()
{
    if (m_ConnectionRef == 0)
        return;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RemoveOffMeshConnection(m_ConnectionRef);
    m_ConnectionRef = 0;
}

void OffMeshLink::SetCostOverride(float cost)
{
    if (cost == m_CostOverride)
        return;
    m_CostOverride = cost;
    if (m_ConnectionRef != 0)
        GetNavMeshManager().SetOffMeshConnectionCostOverride(m_ConnectionRef, cost);
}

void OffMeshLink::SetActivated(bool activated)
{
    if (activated == m_Activated)
        return;
    m_Activated = activated;
    if (m_ConnectionRef != 0)
        GetNavMeshManager().SetOffMeshConnectionActive(m_ConnectionRef, activated);
}

void OffMeshLink::SetArea(unsigned area)
{
    if (area == m_AreaIndex)
        return;
    m_AreaIndex = area;
    UpdatePositions();
}

bool OffMeshLink::GetOccupied() const
{
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    return m_ConnectionRef != 0 && manager != nullptr && manager->IsOffMeshConnectionOccupied(m_ConnectionRef);
}
