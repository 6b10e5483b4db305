#include "Modules/AI/NavMeshAreas.h"

#include "Modules/AI/NavMeshManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

IMPLEMENT_OBJECT_SERIALIZE(NavMeshAreas)
IMPLEMENT_OBJECT_CLASS(NavMeshAreas)

namespace
{
bool IsAreaInRange(int area)
{
    return area >= 0 && area < kNavMeshAreaCount;
}
} // namespace

NavMeshAreas::NavMeshAreas(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

NavMeshAreas::~NavMeshAreas() { }

void NavMeshAreas::Reset()
{
    Super::Reset();
    m_Areas[0].name = "Walkable";
    m_Areas[1].name = "Not Walkable";
    m_Areas[2].name = "Jump";
    for (NavMeshAreaData& area : m_Areas)
        area.cost = 1.0f;
    m_Areas[2].cost = 2.0f;
}

void NavMeshAreas::SetAreaCost(int area, float cost)
{
    if (!IsAreaInRange(area))
    {
        ErrorString("Index out of bounds");
        return;
    }
    m_Areas[area].cost = cost;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UpdateAllNavMeshAgentCosts(area, cost);
}

float NavMeshAreas::GetAreaCost(int area) const
{
    if (!IsAreaInRange(area))
    {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return m_Areas[area].cost;
}

int NavMeshAreas::GetAreaFromName(const VeltoStr& name) const
{
    for (int area = 0; area < kNavMeshAreaCount; ++area)
        if (m_Areas[area].name == name)
            return area;
    if (name.compare("Default") == 0)
    {
        WarningString("The area name 'Default' is obsolete, please use 'Walkable' instead.");
        return 0;
    }
    return -1;
}

std::vector<VeltoStr> NavMeshAreas::GetAreaNames() const
{
    std::vector<VeltoStr> names;
    for (const NavMeshAreaData& area : m_Areas)
        if (!area.name.empty())
            names.push_back(area.name);
    return names;
}

NavMeshAreas* GetNavMeshAreasPtr()
{
    Object* manager = GetManagerFromContext(kNavMeshAreas);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDNavMeshAreas) ? static_cast<NavMeshAreas*>(manager)
                                                                              : nullptr;
}

void RegisterClass_NavMeshAreas()
{
    Object::RegisterInitializeClassCallback(
        kClassIDNavMeshAreas, &NavMeshAreas::RegisterClass, nullptr, nullptr, nullptr);
}
